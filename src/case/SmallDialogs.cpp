/*
 * Each routine builds its form on the stack, hands it to DialogSeam to run, and reads the outcome
 * from the form's public fields before the form goes out of scope. Values that may change travel
 * as references: they are copied into the form and written back after the run.
 */
#include "case/SmallDialogs.h"

#include "case/CalcolaEta.h"
#include "case/DettaglioDoc.h"
#include "case/ParticelleGraffate.h"
#include "case/Regolarizzazioni.h"
#include "case/Scanner.h"
#include "case/ViewImg.h"
#include "frame/DialogSeam.h"

#include <QApplication>

namespace {

// Falls back to the application's active window, which may itself be null; the form then has no
// parent.
QWidget* owner(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

} // namespace

bool MostraModificaQuote(QString& cQuote, QString& cQuoteTesto, const QuoteSources& sources, QWidget* parent)
{
    TModificaQuoteForm form(cQuote, sources, owner(parent));
    form.cQuoteTesto = cQuoteTesto;
    DialogSeam::instance().exec(form);
    // Copied back without looking at lResult, so the form must leave both texts as they were when
    // it is cancelled.
    cQuote = form.cQuote;
    cQuoteTesto = form.cQuoteTesto;
    return form.lResult;
}

bool MostraRegolarizzazioni(const QString& folder, int nIDAnalisi, double& nTotale,
    const std::function<void()>& modified, QWidget* parent)
{
    TRegolarizzazioniForm form(folder, nIDAnalisi, modified, owner(parent));
    DialogSeam::instance().exec(form);
    // The caller's total is left alone unless the form reports success.
    if (form.lResult)
        nTotale = form.nTotale;
    return form.lResult;
}

void MostraDettaglioDoc(dataset::DataSet& DataSet, bool lDocumentoTecnico, QWidget* parent)
{
    TDettaglioDocForm form(DataSet, lDocumentoTecnico, owner(parent));
    DialogSeam::instance().exec(form);
}

int MostraCalcolaEta(QWidget* parent)
{
    TCalcolaEtaForm form(owner(parent));
    DialogSeam::instance().exec(form);
    return form.nResult;
}

bool MostraParticelleGraffate(QString& cGraffati, QWidget* parent)
{
    TParticelleGraffateForm form(cGraffati, owner(parent));
    DialogSeam::instance().exec(form);
    if (form.lResult)
        cGraffati = form.cGraffati;
    return form.lResult;
}

void MostraViewImg(const QImage& picture, QWidget* parent)
{
    TViewImgForm form(picture, owner(parent));
    DialogSeam::instance().exec(form);
}

int MostraScanner(const QStringList& sources, QWidget* parent)
{
    TScannerForm form(sources, owner(parent));
    DialogSeam::instance().exec(form);
    return form.nResult;
}
