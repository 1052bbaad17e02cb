#pragma once

#include "report/core/ReportSession.h"

#include <QString>
#include <memory>

namespace dataset {
class DataSet;
}

/// The global options table OPZIONI.CDS as the report dialog edits it.
///
/// The table is loaded whole into a dataset; the dialog's controls write into its one record
/// at once, and save() writes the whole table back (every field and record, those the report
/// does not know included) as a binary data packet, atomically. A table that was not loaded is
/// never written. A null Boolean reads as false.
class OpzioniRelazione
{
public:
    OpzioniRelazione();
    ~OpzioniRelazione();

    /// Loads "OPZIONI.CDS" of \a systemPath (name found ignoring case). False, with an Italian
    /// message in \a error, when the file is missing, unreadable or holds no record.
    bool load(const QString& systemPath, QString* error = nullptr);
    bool isLoaded() const;
    /// Writes the table back over the file it was loaded from. False with \a error on failure,
    /// and always when nothing was loaded.
    bool save(QString* error = nullptr) const;

    /// The options of the record (the print date is left null).
    ReportPrintOptions options() const;

    void setFontName(const QString& name);
    void setAllegati(bool on);
    void setDivisori(bool on);
    void setFirmaFrontespizio(bool on);
    void setFirmaFrontespizioAllegati(bool on);

    /// The dataset (tests and bindings); null before load().
    dataset::DataSet* dataSet() const { return m_table.get(); }

private:
    void setField(const char* field, const QVariant& value);

    std::unique_ptr<dataset::DataSet> m_table;
    QString m_path;
};
