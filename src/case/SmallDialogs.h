#pragma once

#include "case/ModificaQuote.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace dataset {
class DataSet;
}

/// \file
/// The entry routines of the case window's small dialogs: each makes its form, runs it through
/// DialogSeam (so tests work the form instead of a person) and hands back the outcome.

/// The quota dialog on \a cQuote; both texts come back (unchanged when cancelled). True on OK.
bool MostraModificaQuote(QString& cQuote, QString& cQuoteTesto, const QuoteSources& sources, QWidget* parent);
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
