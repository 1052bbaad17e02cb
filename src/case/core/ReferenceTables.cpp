/*
 * Maintains the five reference tables kept as files in the system folder and carries chosen rows
 * from them into a case. A table is loaded whole, edited in memory and written back to the path it
 * is read from, since loading and saving both go through tablePath(). The copying functions append
 * to the case's dataset and leave saving it to the caller. The remaining functions turn a zone
 * into text and back, find a municipality by its first letters and format a documentation entry.
 */
#include "case/core/ReferenceTables.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDir>

using dataset::DataSet;

namespace referencetables {

namespace {

    QString fileName(Table table)
    {
        switch (table) {
        case Table::Servitu:
            return QStringLiteral("SERVITU.CDS");
        case Table::AltraDocumentazione:
            return QStringLiteral("ALTRADOCUMENTAZIONE.CDS");
        case Table::Vincoli:
            return QStringLiteral("VINCOLI.CDS");
        case Table::ZoneUrbanistiche:
            return QStringLiteral("ZONEURBANISTICHE.CDS");
        case Table::Comuni:
            return QStringLiteral("COMUNI.CDS");
        }
        return {};
    }

    // A field the dataset lacks is skipped silently, so tables with different structures can share
    // the same filling code.
    void setIfPresent(DataSet& ds, const char* name, const QVariant& value)
    {
        if (dataset::Field* f = ds.findField(QLatin1String(name)))
            f->setValue(value);
    }

    QVariant valueOf(const DataSet& ds, const char* name)
    {
        const dataset::Field* f = ds.findField(QLatin1String(name));
        return f ? f->value() : QVariant();
    }

} // namespace

QString tablePath(Table table)
{
    const QString name = fileName(table);
    // The search ignores case, so a file named "Comuni.cds" is found too; when there is none, the
    // plain name gives saveTable() a path to create.
    const QString found = casefolder::findFileIgnoringCase(Settaggi::cSystemPath, name);
    return found.isEmpty() ? QDir(Settaggi::cSystemPath).filePath(name) : found;
}

void loadTable(DataSet& target, Table table)
{
    target.loadFromFile(tablePath(table));
    target.first();
}

void saveTable(DataSet& source, Table table)
{
    source.checkBrowseMode();
    // Once the change log is merged, earlier changes to this table can no longer be undone.
    source.mergeChangeLog();
    source.saveToFile(tablePath(table), dataset::PacketFormat::Binary);
}

// The row is posted at once with its placeholder text; constraints get none, and idComune matters
// only for zones.
void appendNewRow(DataSet& target, Table table, qint64 idComune)
{
    target.append();
    switch (table) {
    case Table::Servitu:
        setIfPresent(target, "DESCRIZIONE", QStringLiteral("Nuova servitù..."));
        break;
    case Table::AltraDocumentazione:
        setIfPresent(target, "DESCRIZIONE", QStringLiteral("Nuova documentazione..."));
        break;
    case Table::Vincoli:
        break;
    case Table::ZoneUrbanistiche:
        setIfPresent(target, "IDCOMUNE", idComune);
        setIfPresent(target, "ZONA", QStringLiteral("Nuova zona..."));
        break;
    case Table::Comuni:
        setIfPresent(target, "COMUNE", QStringLiteral("Nuovo comune ..."));
        break;
    }
    target.post();
}

void copySelected(DataSet& table, Table kind, DataSet& caseList)
{
    table.checkBrowseMode();
    dataset::ControlsDisabler suspended(table);
    struct ClearTicks
    {
        DataSet& table;
        // Runs on every way out, early return and exceptions included. Being declared after the
        // controls guard, it is destroyed first, so the ticks are cleared while the controls are
        // still disabled. A dataset error is caught here because one leaving a destructor would
        // end the program.
        ~ClearTicks()
        {
            try {
                table.checkBrowseMode();
                dataset::Field* ticked = table.findField(QStringLiteral("SELEZIONATO"));
                for (table.first(); ticked && !table.eof(); table.next()) {
                    if (ticked->asBoolean()) {
                        table.edit();
                        ticked->setAsBoolean(false);
                        table.post();
                    }
                }
                table.first();
            } catch (const dataset::DataSetError&) {
                table.cancel();
            }
        }
    } clearTicks { table };

    const dataset::Field* ticked = table.findField(QStringLiteral("SELEZIONATO"));
    if (!ticked)
        return;
    for (table.first(); !table.eof(); table.next()) {
        if (!ticked->asBoolean())
            continue;
        caseList.append();
        setIfPresent(caseList, "DESCRIZIONE", valueOf(table, "DESCRIZIONE"));
        if (kind == Table::Servitu) {
            setIfPresent(caseList, "TIPOLOGIA", QStringLiteral("Esistente"));
        } else {
            setIfPresent(caseList, "NOTE", valueOf(table, "NOTE"));
            setIfPresent(caseList, "STAMPAALLEGATI", true);
        }
        caseList.post();
        // IDUNICO is read back from the posted record, hence the second edit: a row that received
        // 7 gets ORDINE 7 and lands at the end of the list.
        caseList.edit();
        setIfPresent(caseList, "ORDINE", valueOf(caseList, "IDUNICO"));
        caseList.post();
    }
}

// Copies follow the order of ids; an unknown id is skipped and a repeated one is copied again. The
// current row of vincoli is restored afterwards if its bookmark is still valid.
void copyConstraints(DataSet& vincoli, const QList<qint64>& ids, DataSet& caseVincoli)
{
    vincoli.checkBrowseMode();
    dataset::ControlsDisabler suspended(vincoli);
    const dataset::Bookmark here = vincoli.bookmark();
    for (qint64 id : ids) {
        if (!vincoli.locate(QStringLiteral("IDUNICO"), id))
            continue;
        caseVincoli.append();
        setIfPresent(caseVincoli, "DESCRIZIONE", valueOf(vincoli, "DESCRIZIONE"));
        setIfPresent(caseVincoli, "NOTE", valueOf(vincoli, "NOTE"));
        caseVincoli.post();
    }
    if (vincoli.bookmarkValid(here))
        vincoli.gotoBookmark(here);
}

// Zone 12 named "B1" gives "12§B1"; an empty table gives "0§".
QString zoneResult(const DataSet& zones)
{
    const bool empty = zones.isEmpty();
    const qint64 id = empty ? 0 : valueOf(zones, "IDUNICO").toLongLong();
    const QString zona = empty ? QString() : valueOf(zones, "ZONA").toString();
    return QString::number(id) + QStringLiteral("§") + zona;
}

bool parseZoneResult(const QString& result, qint64* id, QString* zona)
{
    const qsizetype at = result.indexOf(QStringLiteral("§"));
    // Rejects a missing separator as well as an empty id. The outputs are written only on success,
    // and the split is at the first separator, so "12§A§B" yields 12 and "A§B".
    if (at <= 0)
        return false;
    bool ok = false;
    const qint64 value = result.left(at).toLongLong(&ok);
    if (!ok)
        return false;
    *id = value;
    *zona = result.mid(at + 1);
    return true;
}

bool locateMunicipality(DataSet& comuni, const QString& text)
{
    if (comuni.isEmpty())
        return false;
    if (text.isEmpty()) {
        comuni.first();
        return true;
    }
    const dataset::Field* comune = comuni.findField(QStringLiteral("COMUNE"));
    if (!comune)
        return false;
    // Rows are read without moving the cursor, so a failed search leaves the current row alone.
    // The first match in view order wins: "mi" stops at "Milano" if no earlier name starts so.
    for (int row = 0; row < comuni.viewRowCount(); ++row) {
        if (comuni.valueAt(row, comune->index()).toString().startsWith(text, Qt::CaseInsensitive)) {
            comuni.moveToRow(row);
            return true;
        }
    }
    return false;
}

// "Planimetria" with note "copia" gives "[PLANIMETRIA]", a line break and "copia"; without a
// description the note is dropped too.
QString altraDocumentazioneText(const QString& descrizione, const QString& note)
{
    if (descrizione.isEmpty())
        return {};
    QString text = QLatin1Char('[') + descrizione.toUpper() + QLatin1Char(']');
    if (!note.isEmpty())
        text += QStringLiteral("\r\n") + note;
    return text;
}

} // namespace referencetables
