/*
 * A drop is handled in two steps: parseDragText() splits the dragged text into window id and
 * folder, and importSubjects() copies the table found in that folder into the dataset. The import
 * first pairs fields with columns by name, then reads every row into memory, and only then appends
 * and posts, so a reading error leaves the dataset unchanged.
 */
#include "case/core/SubjectsDrop.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/isamtable/IsamTable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <vector>

using namespace Qt::StringLiterals;

namespace subjectsdrop {

std::optional<DragText> parseDragText(const QString& text)
{
    static const QRegularExpression lineEnd(u"\r?\n"_s);
    const QStringList lines = text.split(lineEnd, Qt::SkipEmptyParts);
    if (lines.size() != 2)
        return std::nullopt;
    bool ok = false;
    const quint64 window = lines[0].trimmed().toULongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Only the number is trimmed; the folder is taken as it stands, blanks included.
    return DragText { window, lines[1] };
}

namespace {

    /// The table's .DAT file in \a folder, found ignoring case; empty when there is none.
    QString tableFile(const QString& folder)
    {
        const QString wanted = kTableName + u".DAT"_s;
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files)) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return dir.filePath(name);
        }
        return {};
    }

} // namespace

Result importSubjects(const QString& folder, dataset::DataSet& soggetti, int tipo)
{
    // On a directory the execute permission is the right to reach the files inside, so reading
    // alone is not enough.
    const QFileInfo info(folder);
    if (folder.isEmpty() || info.isSymLink() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return { 0, u"La cartella dei soggetti trascinati non è accessibile: %1"_s.arg(folder) };
    const QString path = tableFile(folder);
    if (path.isEmpty())
        return {};

    isamtable::Table table;
    if (!table.openFile(path))
        return { 0, table.errorString() };
    // Target field -> column of the table, for every field the copy fills.
    std::vector<std::pair<dataset::Field*, int>> copied;
    // Fields without a column of the same name are left out and keep whatever append() gives them.
    for (int i = 0; i < soggetti.fieldCount(); ++i) {
        dataset::Field* field = soggetti.field(i);
        const int column = table.fieldIndex(field->name());
        if (!field->isAutoInc() && column >= 0)
            copied.emplace_back(field, column);
    }
    std::vector<QVariantList> rows;
    while (table.next()) {
        QVariantList row;
        for (const auto& [field, column] : copied)
            row.append(table.value(column));
        rows.push_back(std::move(row));
    }
    // The loop above ends in the same way after the last row and on a failure; only this test
    // tells them apart.
    if (table.error() != isamtable::Table::Error::None)
        return { 0, table.errorString() };

    Result result;
    dataset::ControlsDisabler suspended(soggetti);
    for (const QVariantList& row : rows) {
        try {
            soggetti.append();
            for (std::size_t i = 0; i < copied.size(); ++i)
                copied[i].first->setValue(row[qsizetype(i)]);
            // Set after the copy, so it replaces a TIPO that came from the table.
            if (dataset::Field* kind = soggetti.findField(u"TIPO"_s))
                kind->setAsInteger(tipo);
            // Also needs the copied value: "Italia" or an empty text becomes "italiana", while
            // "Francia" stays.
            if (dataset::Field* nation = soggetti.findField(u"NAZIONEDIRES"_s)) {
                const QString value = nation->asString();
                if (value.isEmpty() || value.toUpper() == "ITALIA"_L1)
                    nation->setValue(u"italiana"_s);
            }
            soggetti.post();
        } catch (const dataset::DataSetError& e) {
            // Drops the half-filled row. Those already posted remain and are counted: a failure on
            // the third row returns 2 in `added` along with the message.
            soggetti.cancel();
            result.error = e.message();
            return result;
        }
        ++result.added;
    }
    return result;
}

} // namespace subjectsdrop
