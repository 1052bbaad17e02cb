#pragma once

#include "platform/dataset/DataSet.h"

#include <QList>
#include <QString>

/// The regularisation costs of one analysis of a case: the rows of REGOLARIZZAZIONI.XML (every
/// analysis in one file, IDANALISI 1 to 8) restricted to one IDANALISI, in the order
/// "IDANALISI;ORDINE;IDUNICO". Appending, inserting, duplicating and moving follow the lists'
/// order rules (recordediting): appended and duplicated rows go to the end, an inserted row
/// stands above the current one, moves swap ORDINE with the neighbour inside the analysis.
class CostiRegolarizzazione
{
public:
    /// \a folder: the case's work folder; \a idAnalisi: the analysis shown.
    CostiRegolarizzazione(const QString& folder, int idAnalisi);

    /// Reads the file (a missing file gives an empty list). False with an Italian message.
    bool load(QString* error);
    /// Writes every analysis's rows back to the file. False with an Italian message.
    bool save(QString* error);

    /// The rows, ranged to the analysis.
    dataset::DataSet& dataSet() { return m_data; }

    void appendi();
    void inserisci();
    bool duplica();
    bool sposta(bool up);
    /// Deletes \a rows (the current one when none is valid); returns how many went.
    int elimina(const QList<dataset::Bookmark>& rows);

    /// The sum of TOTALE over the analysis's rows (nulls count 0), in cents.
    qint64 totaleCentesimi() const;
    double totale() const { return double(totaleCentesimi()) / 100.0; }

private:
    QString m_folder;
    QString m_path;
    int m_idAnalisi;
    dataset::DataSet m_data;
};
