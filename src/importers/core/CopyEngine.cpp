/*
 * Moves rows, field values and attachment files from an unpacked source folder into the open case.
 * The work goes through a Copier, whose pass decides whether a call only records values that would
 * be cut or fail to convert, or really writes. For a list section the source file is loaded and
 * ordered, the target emptied if asked, the rows appended, and the resulting pairs of old and new
 * ids then drive the renaming of attachments. Surface and cost rows go into a file on disk
 * instead, and the general data are edited as one record inside a guard object. Dataset errors
 * pass through as exceptions, after which the caller must call abandon().
 */
#include "CopyEngine.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/RoutineDataset.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>

namespace casecopy {

namespace {

    const QString kIdUnico = QStringLiteral("IDUNICO");
    const QString kOrdine = QStringLiteral("ORDINE");

    // Pads with zeros to match the id part of attachment names: 4 gives "004" and 17 gives "017".
    // A longer number is not shortened.
    QString ownerId(qint64 id) { return QString::number(id).rightJustified(3, QLatin1Char('0')); }

    // Yields 0 both when the dataset has no IDUNICO and when it is null, so 0 stands for "no id".
    qint64 idOf(const dataset::DataSet& dataSet)
    {
        const dataset::Field* f = dataSet.findField(kIdUnico);
        return f && !f->isNull() ? f->asLargeInt() : 0;
    }

    /// \a values set the field \a name, so the source's value of it is not copied.
    bool overridden(const Values& values, const QString& name)
    {
        return std::any_of(values.begin(), values.end(),
            [&name](const auto& value) { return value.first.compare(name, Qt::CaseInsensitive) == 0; });
    }

    bool passes(const RowTest& test, const dataset::DataSet& dataSet) { return !test || test(dataSet); }

    /// Deletes the rows of \a dataSet that pass \a test.
    void deleteRows(dataset::DataSet& dataSet, const RowTest& test)
    {
        // The matching rows are marked first and deleted in a second loop, because deleting during
        // the scan would move the cursor and could skip rows.
        QList<dataset::Bookmark> marks;
        for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
            if (passes(test, dataSet))
                marks << dataSet.bookmark();
        }
        for (const dataset::Bookmark& mark : std::as_const(marks)) {
            dataSet.gotoBookmark(mark);
            dataSet.deleteRecord();
        }
    }

    // Hands back in path the place to save to. An existing file keeps its own spelling, so saving
    // replaces it rather than adding a second file that differs only in case.
    std::unique_ptr<dataset::DataSet> loadCaseFile(
        const QString& caseFolder, const QString& fileName, const QString& indexFields, QString& path)
    {
        auto file = std::make_unique<dataset::DataSet>();
        path = casefolder::findFileIgnoringCase(caseFolder, fileName);
        if (!path.isEmpty()) {
            file->loadFromFile(path);
        } else {
            // With no file in the folder yet, an empty one is built from the schema. The schema
            // must know fileName, as the lookup result is used without a null test.
            file->setFieldDefs(caseschema::findCaseFile(fileName)->fields);
            file->createDataSet();
            path = QDir(caseFolder).filePath(fileName);
        }
        file->setLogChanges(false);
        orderBy(*file, indexFields);
        return file;
    }

} // namespace

std::unique_ptr<dataset::DataSet> SourceFolder::load(const QString& fileName) const
{
    const QString path = casefolder::findFileIgnoringCase(m_folder, fileName);
    // A directory that happens to have the right name counts as missing too.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw dataset::DataSetError(dataset::DataSetError::Kind::File,
            QStringLiteral("Il documento scelto non contiene il file %1").arg(fileName));
    auto dataSet = std::make_unique<dataset::DataSet>();
    dataSet->loadFromFile(path);
    return dataSet;
}

// All or nothing: with "ORDINE;IDUNICO" and no ORDINE in the file, the rows are not sorted by
// IDUNICO either. Both ways out leave the cursor on the first record.
void orderBy(dataset::DataSet& dataSet, const QString& fields)
{
    for (const QString& name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!dataSet.findField(name)) {
            dataSet.first();
            return;
        }
    }
    dataSet.setIndexFieldNames(fields);
    dataSet.first();
}

void Copier::advance() const
{
    if (!checking() && m_destination.advance)
        m_destination.advance();
}

void Copier::prepare(dataset::DataSet& target) const
{
    if (checking())
        return;
    Routine::RegistraModifiche(target);
    // A range hides the rows outside it, so emptyList would find the dataset empty while those
    // rows were still there.
    if (target.hasRange())
        target.cancelRange();
}

void Copier::emptyList(dataset::DataSet& target) const
{
    if (checking())
        return;
    prepare(target);
    while (!target.isEmpty()) {
        target.first();
        target.deleteRecord();
    }
}

// The loops run over the target's fields, which is how source fields unknown to the case drop out.
// The check branch visits the same fields as the apply branch, so a change to the selection in one
// must be made in the other, or the check would no longer foretell the copy.
qint64 Copier::appendCopy(const dataset::DataSet& source, dataset::DataSet& target, const QString& where,
    bool keepOrder, const Values& values)
{
    if (checking()) {
        for (int i = 0; i < target.fieldCount(); ++i) {
            const dataset::Field* f = target.field(i);
            if (f->isAutoInc() || overridden(values, f->name()))
                continue;
            if (const dataset::Field* s = source.findField(f->name()))
                check(*f, s, s->value(), where);
        }
        for (const auto& [name, value] : values) {
            if (const dataset::Field* f = target.findField(name))
                check(*f, nullptr, value, where);
        }
        return 0;
    }
    target.append();
    // Set only between append and post. If a setValue or the post throws, the pointer stays set
    // and abandon() can cancel the half-filled record.
    m_appending = &target;
    for (int i = 0; i < target.fieldCount(); ++i) {
        dataset::Field* f = target.field(i);
        if (f->isAutoInc() || overridden(values, f->name()))
            continue;
        if (const dataset::Field* s = source.findField(f->name()))
            f->setValue(s->value());
    }
    for (const auto& [name, value] : values) {
        if (dataset::Field* f = target.findField(name))
            f->setValue(value);
    }
    target.post();
    m_appending = nullptr;
    // Runs after the post, on the row just added. A row that received IDUNICO 17 gets ORDINE 17,
    // even with keepOrder when the source has no ORDINE to keep.
    if ((!keepOrder || !source.findField(kOrdine)) && target.findField(kOrdine) && target.findField(kIdUnico))
        Routine::CopiaValoreCampo(target, kIdUnico, kOrdine);
    return idOf(target);
}

void Copier::assign(
    dataset::DataSet& target, const QString& name, const QVariant& value, const QString& where)
{
    dataset::Field* f = target.findField(name);
    if (!f)
        return;
    if (checking())
        check(*f, nullptr, value, where);
    else
        f->setValue(value);
}

// May be called after any failure: with no append under way it does nothing.
void Copier::abandon()
{
    if (m_appending)
        m_appending->cancel();
    m_appending = nullptr;
}

void Copier::check(
    const dataset::Field& target, const dataset::Field* source, const QVariant& value, const QString& where)
{
    if (!value.isValid())
        return;
    QVariant stored;
    try {
        // Converting gives the value as the field would hold it without storing it, so the check
        // can compare the two and leave the target alone.
        stored = target.convert(value);
    } catch (const dataset::DataSetError&) {
        m_outcome.unconvertible << QStringLiteral("%1, %2: %3").arg(where, target.name(), value.toString());
        return;
    }
    // Only text going into a text field can be reported as cut. A number or date may be spelled
    // differently as text without losing anything, so a difference there proves nothing. Without a
    // source field the type of the value decides.
    const bool textValue = source ? source->isText() : value.typeId() == QMetaType::QString;
    if (!target.isText() || !textValue)
        return;
    const QString whole = value.toString();
    if (stored.toString() != whole)
        m_outcome.cut.append({ where, target.name(), whole, target.size() });
}

void Copier::deleteAttachments(const QString& prefix) const
{
    // Every file name starts with an empty prefix, so without this return a section that has no
    // attachments would delete all the files in the case folder.
    if (checking() || prefix.isEmpty())
        return;
    const QDir folder(m_destination.caseFolder);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.startsWith(prefix, Qt::CaseInsensitive) && QFile::remove(folder.filePath(name)))
            m_outcome.filesChanged = true;
    }
}

void Copier::copyAttachments(
    const SourceFolder& source, const QString& prefix, const QList<QPair<qint64, qint64>>& ids) const
{
    if (checking() || prefix.isEmpty() || ids.isEmpty())
        return;
    // Keyed by the three-digit text found in file names, so each file needs one lookup. If two
    // copied rows share an old id, the later pair replaces the earlier.
    QHash<QString, QPair<qint64, qint64>> byOwner;
    for (const auto& pair : ids)
        byOwner.insert(ownerId(pair.first), pair);
    const QDir from(source.path());
    const QDir to(m_destination.caseFolder);
    const QStringList names = from.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // For "$ATT$004-contratto.pdf" the prefix has five characters, so the next three are
        // "004". Files whose owner row was not copied find no pair and stay behind.
        const auto pair = byOwner.constFind(name.mid(prefix.size(), 3));
        if (pair == byOwner.constEnd())
            continue;
        const QString target = renamedAttachment(name, prefix, pair->first, pair->second);
        if (target.isEmpty() || !casefolder::findFileIgnoringCase(to.path(), target).isEmpty())
            continue; // an existing file is never overwritten
        QFile file(from.filePath(name));
        if (file.copy(to.filePath(target)))
            m_outcome.filesChanged = true;
        else
            m_outcome.attachmentsNotCopied << name + QStringLiteral(": ") + file.errorString();
    }
}

// The pairs come back in copying order. In the check pass each new id is 0, so they are of no use
// for naming files.
QList<QPair<qint64, qint64>> copyRows(Copier& copier, dataset::DataSet& source, dataset::DataSet& target,
    CopyMode mode, const QString& label, const Values& values, const QString& restrictField,
    const QVariant& restrictValue)
{
    copier.prepare(target);
    // The views of the list are told once, at the end, rather than row by row.
    std::optional<dataset::ControlsDisabler> quiet;
    if (!copier.checking())
        quiet.emplace(target);
    if (mode == CopyMode::Overwrite)
        copier.emptyList(target);
    QList<QPair<qint64, qint64>> ids;
    const dataset::Field* restrict = restrictField.isEmpty() ? nullptr : source.findField(restrictField);
    // A restriction on a field the source lacks can match no row, so nothing is copied, rather
    // than everything.
    if (!restrictField.isEmpty() && !restrict)
        return ids;
    int row = 0;
    for (source.first(); !source.eof(); source.next()) {
        // The field pointer follows the cursor, so it reads the current record each time. A null
        // never matches, not even a restriction value of 0.
        if (restrict && (restrict->isNull() || restrict->asLargeInt() != restrictValue.toLongLong()))
            continue;
        // Counts copied rows only: "riga 2" in a message is the second row that came across, not
        // the second in the file.
        ++row;
        const qint64 oldId = idOf(source);
        const qint64 newId = copier.appendCopy(source, target,
            QStringLiteral("%1, riga %2").arg(label).arg(row), mode == CopyMode::Overwrite, values);
        ids.append({ oldId, newId });
    }
    return ids;
}

void copySection(Copier& copier, const SourceFolder& source, const Section& section, CopyMode mode,
    const QString& restrictField, const QVariant& restrictValue)
{
    dataset::DataSet* target = copier.target(section.file);
    if (mode == CopyMode::Skip || !target) {
        // A skipped section still moves the progress, so the number of steps does not depend on
        // the chosen modes.
        copier.advance();
        return;
    }
    const QString fileName = section.file + QStringLiteral(".XML");
    const std::unique_ptr<dataset::DataSet> rows = source.load(fileName);
    const caseschema::CaseFileSchema* schema = caseschema::findCaseFile(fileName);
    // The order set here is the order of appending, and with Append it also decides the new ORDINE
    // values.
    orderBy(*rows,
        schema && !schema->indexes.isEmpty() ? schema->indexes.first().fields
                                             : QStringLiteral("ORDINE;IDUNICO"));
    // Placed after the load, so a missing source file throws before any attachment is deleted, and
    // before the copy, so old files do not occupy the names the new ones need.
    if (mode == CopyMode::Overwrite)
        copier.deleteAttachments(section.prefix);
    const QList<QPair<qint64, qint64>> ids
        = copyRows(copier, *rows, *target, mode, section.label, {}, restrictField, restrictValue);
    copier.copyAttachments(source, section.prefix, ids);
    copier.advance();
}

double copyIntoCaseFile(Copier& copier, dataset::DataSet& source, const QString& fileName,
    const QString& indexFields, CopyMode mode, const QString& label, const RowTest& copyRow,
    const RowTest& overwriteRow, const QString& sumField, double* totalAfter)
{
    QString path;
    const std::unique_ptr<dataset::DataSet> file
        = loadCaseFile(copier.destination().caseFolder, fileName, indexFields, path);
    // An empty overwriteRow passes every record, so Overwrite then clears the whole file.
    if (!copier.checking() && mode == CopyMode::Overwrite)
        deleteRows(*file, overwriteRow);
    double sum = 0;
    int row = 0;
    for (source.first(); !source.eof(); source.next()) {
        if (!passes(copyRow, source))
            continue;
        ++row;
        copier.appendCopy(source, *file, QStringLiteral("%1, riga %2").arg(label).arg(row), false);
        // Summed from the source values in both passes, so the check pass can also test the total
        // that the caller stores later. A null counts as 0.
        if (const dataset::Field* f = sumField.isEmpty() ? nullptr : source.findField(sumField))
            sum += f->isNull() ? 0.0 : f->asDouble();
    }
    // In the check pass nothing was deleted or appended, so this is the total of the file as it
    // stands. It is 0 when the file lacks sumField.
    if (totalAfter) {
        double total = 0;
        const dataset::Field* f = file->findField(sumField);
        for (file->first(); f && !file->eof(); file->next()) {
            if (passes(overwriteRow, *file) && !f->isNull())
                total += f->asDouble();
        }
        *totalAfter = dataset::roundDecimal(total, 2);
    }
    if (!copier.checking()) {
        file->mergeChangeLog();
        // Written at once, so a failure in a later step does not take these rows back.
        file->saveToFile(path, dataset::PacketFormat::XmlPlain);
        copier.outcome().filesChanged = true;
    }
    return dataset::roundDecimal(sum, 2);
}

GeneralDataCopy::GeneralDataCopy(Copier& copier, dataset::DataSet& dati)
    : m_copier(copier)
    , m_dati(dati)
{
    if (m_copier.checking())
        return;
    for (int i = 0; i < dati.fieldCount(); ++i) {
        dataset::Field* f = dati.field(i);
        const QString name = f->name().toUpper();
        const bool ruled = name == QLatin1String("IMMOBILELOCATO") || name == QLatin1String("QUOTEUNIVOCHE")
            || name.startsWith(QLatin1String("CHECKANALISI"))
            || name.startsWith(QLatin1String("ATTESTAZIONE"));
        if (!ruled || !f->onChange())
            continue;
        // The handler is kept before it is cleared. The list holds plain field pointers, so the
        // fields of DATI must outlive this object.
        m_saved.append({ f, f->onChange() });
        f->setOnChange(nullptr);
    }
    dati.edit();
}

GeneralDataCopy::~GeneralDataCopy()
{
    if (m_copier.checking())
        return;
    // Handlers go back before the rules run, so the rules find the fields in their normal state.
    for (auto& [field, handler] : m_saved)
        field->setOnChange(std::move(handler));
    if (!m_copier.destination().fieldRules)
        return;
    // An exception leaving a destructor ends the program, and this one may already be running
    // because of another error.
    try {
        m_copier.destination().fieldRules();
    } catch (const dataset::DataSetError&) {
        // The rules only show the state of the data; a failure there must not hide the copy's.
    }
}

void GeneralDataCopy::copy(const dataset::DataSet& source, const QStringList& fields, const QString& where)
{
    for (const QString& name : fields) {
        if (const dataset::Field* f = source.findField(name))
            m_copier.assign(m_dati, name, f->value(), where);
    }
}

void GeneralDataCopy::assign(const QString& name, const QVariant& value, const QString& where)
{
    m_copier.assign(m_dati, name, value, where);
}

void GeneralDataCopy::finish()
{
    // The destructor does not post, so a copy that went through must end with this call. A post
    // that fails throws from here, where the importer can still catch it and report it.
    if (!m_copier.checking())
        m_dati.checkBrowseMode();
}

} // namespace casecopy
