#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <utility>

namespace dataset {
class DataSet;
}

/// A read-only copy of the records of a case, for the printed report and the text builders.
///
/// Each table is a list of rows in the order of the index the case file gets when it is loaded
/// (subjects by "TIPO;COGNOME-RAGSOC;NOME;IDUNICO", the other lists in physical order). Building
/// a snapshot copies the records: the datasets it was built from keep their cursor, range,
/// filter and index, so printing never moves what the case window shows. Field names are looked
/// up ignoring case; a field a table lacks reads as null.

/// One record of a snapshot table.
class SnapshotRow
{
public:
    SnapshotRow() = default;
    SnapshotRow(std::shared_ptr<const QHash<QString, int>> fields, QVariantList values);

    /// The value of \a field; null when the field is absent or null.
    QVariant value(const QString& field) const;
    /// The value as text (empty for null).
    QString text(const QString& field) const;
    /// The date; null for a null value and for the zero date of the stored files (30/12/1899).
    QDate date(const QString& field) const;
    bool flag(const QString& field) const;
    double number(const QString& field) const;
    int integer(const QString& field) const;
    QByteArray bytes(const QString& field) const;
    bool hasField(const QString& field) const;

    /// A copy with \a field set to \a value (added when absent): fixtures and tests.
    SnapshotRow with(const QString& field, const QVariant& value) const;

private:
    std::shared_ptr<const QHash<QString, int>> m_fields;
    QVariantList m_values;
};

using SnapshotTable = QVector<SnapshotRow>;

/// The tables of one case, by name ("DATI", "SOGGETTI", "ALLEGATI", ...).
class CaseSnapshot
{
public:
    /// Copies each dataset (it must be open; a pending edit is left out) under its name.
    /// A name of a case file ("SOGGETTI") orders the rows as that file is ordered when loaded.
    static CaseSnapshot fromDataSets(const QList<std::pair<QString, const dataset::DataSet*>>& sets);
    /// Reads the case files of \a folder (names found ignoring case). A case file that is absent
    /// gives an empty table; one that cannot be read makes the whole read fail with the reason in
    /// \a error (Italian, naming the file).
    static bool fromFolder(const QString& folder, CaseSnapshot& snapshot, QString* error = nullptr);

    /// Reads the one case file \a fileName of \a folder ("ALLEGATI.XML", name found ignoring
    /// case) into the table of its name, replacing it; an absent file gives an empty table.
    /// False, with the reason in \a error and the snapshot unchanged, when it cannot be read.
    bool readTable(const QString& folder, const QString& fileName, QString* error = nullptr);

    /// The rows of table \a name (empty for an unknown table).
    const SnapshotTable& table(const QString& name) const;
    /// The first row of table \a name, or an empty row (every field null).
    SnapshotRow record(const QString& name) const;
    /// Sets (or replaces) table \a name.
    void setTable(const QString& name, SnapshotTable rows);
    bool hasTable(const QString& name) const;

private:
    QHash<QString, SnapshotTable> m_tables;
};

/// Builds snapshot rows from field names and values, for fixtures and the report's own tables:
/// `SnapshotRows({"NOME", "COGNOME-RAGSOC"}).add({"Mario", "ROSSI"}).rows()`.
class SnapshotRows
{
public:
    explicit SnapshotRows(const QStringList& fields);
    SnapshotRows& add(const QVariantList& values);
    const SnapshotTable& rows() const { return m_rows; }

private:
    std::shared_ptr<const QHash<QString, int>> m_fields;
    int m_count = 0;
    SnapshotTable m_rows;
};
