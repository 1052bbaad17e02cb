#pragma once

#include "CaseDocumentCopy.h"

#include <QPair>
#include <QVariant>
#include <memory>

namespace dataset {
class Field;
}

/// The pieces the copy from another case document and the sibling imports share (see
/// CaseDocumentCopy.h for the rules they follow).
namespace casecopy {

/// The unpacked document folder.
class SourceFolder
{
public:
    explicit SourceFolder(QString folder)
        : m_folder(std::move(folder))
    {
    }
    const QString& path() const { return m_folder; }
    /// The dataset file \a fileName ("ATTI.XML", found ignoring case) of the folder, loaded.
    /// Throws dataset::DataSetError (File) when the document lacks it or it cannot be read.
    std::unique_ptr<dataset::DataSet> load(const QString& fileName) const;

private:
    QString m_folder;
};

/// Orders \a dataSet by \a fields (";"-separated) when it has every one of them; otherwise it
/// stays in file order.
void orderBy(dataset::DataSet& dataSet, const QString& fields);

/// A value for a field of the copy, set after the same-named fields.
using Values = QList<QPair<QString, QVariant>>;

/// A list section of the case: its combo, its file, its attachment prefix.
struct Section
{
    QString combo; ///< key of Modes
    QString file; ///< base name of the file and of the case dataset, "ATTI"
    QString label; ///< the combo's label without its colon, for messages
    QString prefix; ///< attachment owner prefix, "$ATT$"; empty for none
    int analysis = 0; ///< analysis number of its regularisation costs, 0 for none
    QString costField; ///< the analysis's cost total in DATI, "COSTILEGALE"
};

/// The list sections of a case in the order they are copied.
const QList<Section>& caseSections();

/// The general-data fields copied with the section of combo \a combo from another case document.
QStringList generalFieldsOf(const QString& combo);

/// One pass of a copy into the destination: in the check pass it only records what the apply
/// pass would cut or fail to convert.
class Copier
{
public:
    Copier(Pass pass, Destination& destination, CopyOutcome& outcome)
        : m_pass(pass)
        , m_destination(destination)
        , m_outcome(outcome)
    {
    }

    bool checking() const { return m_pass == Pass::Check; }
    Destination& destination() const { return m_destination; }
    CopyOutcome& outcome() const { return m_outcome; }
    /// The case dataset of file \a key, or null.
    dataset::DataSet* target(const QString& key) const { return m_destination.dataSets.value(key); }
    void advance() const;
    /// The destination's property handlers; none in the check pass.
    const std::function<void(bool)>& propertyHandlers() const
    {
        static const std::function<void(bool)> none;
        return checking() ? none : m_destination.propertyHandlers;
    }

    /// Posts a pending edit of \a target and drops a range on it, so every row is reached.
    void prepare(dataset::DataSet& target) const;
    /// Deletes every row of \a target, one by one (apply pass).
    void emptyList(dataset::DataSet& target) const;
    /// Appends to \a target a copy of the current record of \a source (every field but the
    /// auto-increment ones), then \a values, and posts it; without \a keepOrder the row takes its
    /// new IDUNICO as ORDINE. Returns the new IDUNICO (0 in the check pass).
    qint64 appendCopy(const dataset::DataSet& source, dataset::DataSet& target, const QString& where,
        bool keepOrder, const Values& values = {});
    /// Gives the field \a name of \a target's current record (in edit state) \a value; nothing
    /// when \a target lacks it.
    void assign(dataset::DataSet& target, const QString& name, const QVariant& value, const QString& where);
    /// Cancels the record being appended after a failure.
    void abandon();

    /// Deletes the case's files of owner prefix \a prefix (apply pass).
    void deleteAttachments(const QString& prefix) const;
    /// Copies the files of \a source with owner prefix \a prefix of the copied rows (old id, new
    /// id) into the case folder under the new ids (apply pass).
    void copyAttachments(
        const SourceFolder& source, const QString& prefix, const QList<QPair<qint64, qint64>>& ids) const;

private:
    void check(const dataset::Field& target, const dataset::Field* source, const QVariant& value,
        const QString& where);

    Pass m_pass;
    Destination& m_destination;
    CopyOutcome& m_outcome;
    dataset::DataSet* m_appending = nullptr;
};

/// Copies the section \a section of \a source (its file ".XML") into the case dataset of the
/// same name with \a mode, its attachments following. With \a restrictField set, only the rows
/// whose \a restrictField equals \a restrictValue come across. The progress moves once.
void copySection(Copier& copier, const SourceFolder& source, const Section& section, CopyMode mode,
    const QString& restrictField = {}, const QVariant& restrictValue = {});

/// Appends the rows of \a source (current order; only those whose \a restrictField equals
/// \a restrictValue when it is set) to \a target (emptied first with Overwrite), then \a values.
/// Returns the (old, new) IDUNICO of every copied row.
QList<QPair<qint64, qint64>> copyRows(Copier& copier, dataset::DataSet& source, dataset::DataSet& target,
    CopyMode mode, const QString& label, const Values& values = {}, const QString& restrictField = {},
    const QVariant& restrictValue = {});

/// A test on the current record of a dataset; an empty test passes every record.
using RowTest = std::function<bool(const dataset::DataSet&)>;

/// Appends the rows of \a source that pass \a copyRow (current order) to the case file
/// \a fileName ("SUPERFICI.XML") of the case folder, each taking its new IDUNICO as ORDINE; with
/// Overwrite the file's rows that pass \a overwriteRow are deleted first. The file is saved back
/// at once (apply pass). Returns the sum of \a sumField over the copied rows; \a totalAfter, when
/// given, receives its sum over the file's rows that pass \a overwriteRow after the copy.
double copyIntoCaseFile(Copier& copier, dataset::DataSet& source, const QString& fileName,
    const QString& indexFields, CopyMode mode, const QString& label, const RowTest& copyRow,
    const RowTest& overwriteRow, const QString& sumField = {}, double* totalAfter = nullptr);

/// A change of the case's general data (DATI): the change handlers of its rules (leased
/// property, case-level quotas, analysis states and judgements) are detached and the record is
/// put in edit state for the life of the object (apply pass); finish() posts what changed. At the
/// end the handlers are put back and the destination's field rules run once, also after a failure.
class GeneralDataCopy
{
public:
    GeneralDataCopy(Copier& copier, dataset::DataSet& dati);
    ~GeneralDataCopy();
    GeneralDataCopy(const GeneralDataCopy&) = delete;
    GeneralDataCopy& operator=(const GeneralDataCopy&) = delete;

    /// Copies every field of \a fields that the current record of \a source and DATI both have.
    void copy(const dataset::DataSet& source, const QStringList& fields, const QString& where);
    void assign(const QString& name, const QVariant& value, const QString& where);
    void finish();

private:
    Copier& m_copier;
    dataset::DataSet& m_dati;
    QList<QPair<dataset::Field*, std::function<void(dataset::Field&)>>> m_saved;
};

/// The mode of \a combo in \a modes (Skip when absent).
inline CopyMode modeOf(const Modes& modes, const QString& combo)
{
    return modes.value(combo, CopyMode::Skip);
}

} // namespace casecopy
