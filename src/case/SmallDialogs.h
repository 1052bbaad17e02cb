#pragma once

#include "case/ModificaQuote.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace dataset {
class DataSet;
}

/// The one way the case window opens its small dialogs (quotas, usufructuary age, joined
/// parcels, regularisation costs, identity document, picture viewer, scanner choice), so that tests answer
/// them instead of a person. The base class shows the real dialogs modally; a test derives from it, overrides
/// what it answers and installs itself with setInstance().
class SmallDialogSeam
{
public:
    virtual ~SmallDialogSeam();

    virtual bool modificaQuote(
        QString& cQuote, QString& cQuoteTesto, const QuoteSources& sources, QWidget* parent);
    virtual int calcolaEta(QWidget* parent);
    virtual bool particelleGraffate(QString& cGraffati, QWidget* parent);
    virtual void viewImg(const QImage& picture, QWidget* parent);
    virtual int scanner(const QStringList& sources, QWidget* parent);
    virtual bool regolarizzazioni(const QString& folder, int nIDAnalisi, double& nTotale,
        const std::function<void()>& modified, QWidget* parent);
    virtual void dettaglioDoc(dataset::DataSet& DataSet, bool lDocumentoTecnico, QWidget* parent);

    static SmallDialogSeam& instance();
    /// Installs \a seam (not owned; nullptr puts the real dialogs back); returns the previous one.
    static SmallDialogSeam* setInstance(SmallDialogSeam* seam);
};

/// The regularisation costs of analysis \a nIDAnalisi in \a folder; on OK \a nTotale becomes
/// their total and true comes back. \a modified is called at every post and delete.
bool MostraRegolarizzazioni(const QString& folder, int nIDAnalisi, double& nTotale,
    const std::function<void()>& modified, QWidget* parent = nullptr);
/// The identity document of \a DataSet's current record, edited in place.
void MostraDettaglioDoc(dataset::DataSet& DataSet, bool lDocumentoTecnico, QWidget* parent = nullptr);
/// The usufructuary's age in completed years; 0 when cancelled.
int MostraCalcolaEta(QWidget* parent = nullptr);
/// The joined parcels of \a cGraffati (changed only on OK); true on OK.
bool MostraParticelleGraffate(QString& cGraffati, QWidget* parent = nullptr);
/// Shows \a picture.
void MostraViewImg(const QImage& picture, QWidget* parent = nullptr);
/// The index of the scanner chosen among \a sources; -1 when cancelled.
int MostraScanner(const QStringList& sources, QWidget* parent = nullptr);
