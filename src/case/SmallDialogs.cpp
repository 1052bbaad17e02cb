#include "case/SmallDialogs.h"

#include "case/CalcolaEta.h"
#include "case/DettaglioDoc.h"
#include "case/ParticelleGraffate.h"
#include "case/Regolarizzazioni.h"
#include "case/Scanner.h"
#include "case/ViewImg.h"

#include <QApplication>

namespace {

QWidget* owner(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

SmallDialogSeam g_real;
SmallDialogSeam* g_seam = nullptr;

} // namespace

SmallDialogSeam::~SmallDialogSeam() = default;

bool SmallDialogSeam::modificaQuote(
    QString& cQuote, QString& cQuoteTesto, const QuoteSources& sources, QWidget* parent)
{
    TModificaQuoteForm form(cQuote, sources, owner(parent));
    form.cQuoteTesto = cQuoteTesto;
    form.exec();
    cQuote = form.cQuote;
    cQuoteTesto = form.cQuoteTesto;
    return form.lResult;
}

int SmallDialogSeam::calcolaEta(QWidget* parent)
{
    TCalcolaEtaForm form(owner(parent));
    form.exec();
    return form.nResult;
}

bool SmallDialogSeam::particelleGraffate(QString& cGraffati, QWidget* parent)
{
    TParticelleGraffateForm form(cGraffati, owner(parent));
    form.exec();
    if (form.lResult)
        cGraffati = form.cGraffati;
    return form.lResult;
}

void SmallDialogSeam::viewImg(const QImage& picture, QWidget* parent)
{
    TViewImgForm form(picture, owner(parent));
    form.exec();
}

int SmallDialogSeam::scanner(const QStringList& sources, QWidget* parent)
{
    TScannerForm form(sources, owner(parent));
    form.exec();
    return form.nResult;
}

bool SmallDialogSeam::regolarizzazioni(const QString& folder, int nIDAnalisi, double& nTotale,
    const std::function<void()>& modified, QWidget* parent)
{
    TRegolarizzazioniForm form(folder, nIDAnalisi, modified, owner(parent));
    form.exec();
    if (form.lResult)
        nTotale = form.nTotale;
    return form.lResult;
}

void SmallDialogSeam::dettaglioDoc(dataset::DataSet& DataSet, bool lDocumentoTecnico, QWidget* parent)
{
    TDettaglioDocForm form(DataSet, lDocumentoTecnico, owner(parent));
    form.exec();
}

SmallDialogSeam& SmallDialogSeam::instance() { return g_seam ? *g_seam : g_real; }

SmallDialogSeam* SmallDialogSeam::setInstance(SmallDialogSeam* seam)
{
    SmallDialogSeam* previous = g_seam;
    g_seam = seam;
    return previous;
}

bool MostraModificaQuote(QString& cQuote, QString& cQuoteTesto, const QuoteSources& sources, QWidget* parent)
{
    return SmallDialogSeam::instance().modificaQuote(cQuote, cQuoteTesto, sources, parent);
}

int MostraCalcolaEta(QWidget* parent) { return SmallDialogSeam::instance().calcolaEta(parent); }

bool MostraParticelleGraffate(QString& cGraffati, QWidget* parent)
{
    return SmallDialogSeam::instance().particelleGraffate(cGraffati, parent);
}

void MostraViewImg(const QImage& picture, QWidget* parent)
{
    SmallDialogSeam::instance().viewImg(picture, parent);
}

int MostraScanner(const QStringList& sources, QWidget* parent)
{
    return SmallDialogSeam::instance().scanner(sources, parent);
}

bool MostraRegolarizzazioni(const QString& folder, int nIDAnalisi, double& nTotale,
    const std::function<void()>& modified, QWidget* parent)
{
    return SmallDialogSeam::instance().regolarizzazioni(folder, nIDAnalisi, nTotale, modified, parent);
}

void MostraDettaglioDoc(dataset::DataSet& DataSet, bool lDocumentoTecnico, QWidget* parent)
{
    SmallDialogSeam::instance().dettaglioDoc(DataSet, lDocumentoTecnico, parent);
}
