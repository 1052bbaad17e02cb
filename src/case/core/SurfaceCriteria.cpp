/*
 * Loads and saves tables of weighting criteria and copies chosen criteria into surface rows.
 * Loading attaches the text handlers that show and parse the fields, so they work on whatever
 * table was read. Copying reads the criteria table's current row, so a caller must position it
 * first; the batch function does this by locating each id and then returns to the row it started
 * from.
 */
#include "case/core/SurfaceCriteria.h"

#include "case/core/SurfaceCalculation.h"
#include "frame/core/CaseFolder.h"
#include "frame/core/FieldDisplayTexts.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDir>

using dataset::DataSet;
using dataset::Field;
using dataset::FieldType;

namespace surfaces {

namespace {

    const QString kIdUnico = QStringLiteral("IDUNICO");

    // A missing field reads as 0, and text() likewise gives an empty string, so a table without
    // the range fields simply yields an empty range text.
    double number(const DataSet& ds, const QString& name)
    {
        const Field* field = ds.findField(name);
        return field ? field->asDouble() : 0.0;
    }

    QString text(const DataSet& ds, const QString& name)
    {
        const Field* field = ds.findField(name);
        return field ? field->asString() : QString();
    }

} // namespace

QString memoText(const Field& field, bool displayText)
{
    // Editors keep the line breaks, so that editing a note never joins its lines.
    return displayText ? MethodsGenerali::FieldGetTextSenzaACapo(field, true) : field.asString();
}

QString criteriaTablePath()
{
    const QString name = QStringLiteral("CRITERISUPERFICI.CDS");
    const QString existing = casefolder::findFileIgnoringCase(Settaggi::cSystemPath, name);
    // Returning the spelling found on disk makes a later save replace that file instead of
    // creating a second one where file names are case-sensitive.
    return existing.isEmpty() ? QDir(Settaggi::cSystemPath).filePath(name) : existing;
}

void loadCriteriaTable(DataSet& criteri, const QString& path)
{
    criteri.loadFromFile(path);
    for (int i = 0; i < criteri.fieldCount(); ++i) {
        Field* field = criteri.field(i);
        const QString name = field->name().toUpper();
        // The percentages are tested by name before the general isFloat() branch, which would
        // otherwise give them the plain number text and no rounding on input.
        if (name == u"VALORE" || name == u"RANGEDA" || name == u"RANGEA") {
            field->setOnGetText(&MethodsGenerali::FieldGetTextPercentuale);
            field->setOnSetText(&setDec2Text);
        } else if (field->isFloat())
            field->setOnGetText(&MethodsGenerali::FieldGetTextNumero);
        else if (field->type() == FieldType::WideMemo || field->type() == FieldType::Memo)
            field->setOnGetText(&memoText);
    }
    criteri.first();
}

void saveCriteriaTable(DataSet& criteri, const QString& path)
{
    // The open edit has to be posted before the merge, or its values would not be part of the
    // merged rows that are saved.
    criteri.checkBrowseMode();
    criteri.mergeChangeLog();
    criteri.saveToFile(path, dataset::PacketFormat::Binary);
}

QString criterionRangeText(const DataSet& criteri)
{
    return rangeText(number(criteri, QStringLiteral("RANGEDA")), number(criteri, QStringLiteral("RANGEA")));
}

void copiaCriterio(const DataSet& criteri, DataSet& superfici, bool append)
{
    if (append) {
        // A pending edit is closed before moving, so that it is settled on its own row and not
        // mixed with the new one.
        superfici.checkBrowseMode();
        superfici.last();
        superfici.append();
    } else {
        superfici.edit();
    }
    try {
        superfici.fieldByName(QStringLiteral("DESCRIZIONE"))
            ->setAsString(text(criteri, QStringLiteral("DESCRIZIONE")));
        // The range text is written only when NOTEDESCRIZIONE exists too; rows without that field
        // get neither note.
        if (Field* note = superfici.findField(QStringLiteral("NOTEDESCRIZIONE"))) {
            note->setAsString(text(criteri, QStringLiteral("NOTE")));
            if (Field* range = superfici.findField(QStringLiteral("NOTECOEFFICIENTE")))
                range->setAsString(criterionRangeText(criteri));
        }
        superfici.fieldByName(QStringLiteral("COEFFICIENTE"))
            ->setAsDouble(number(criteri, QStringLiteral("VALORE")));
        superfici.post();
    } catch (...) {
        // Cancelling drops the half-filled new row, or gives the edited row its former values
        // back, before the caller sees the error.
        superfici.cancel();
        throw;
    }
}

int appendiCriteri(DataSet& criteri, DataSet& superfici, const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return 0;
    dataset::ControlsDisabler criteriDisabled(criteri);
    dataset::ControlsDisabler superficiDisabled(superfici);
    const dataset::Bookmark current = criteri.bookmark();
    int appended = 0;
    for (const qint64 id : ids) {
        // Each id is searched afresh, so the order of the list decides the order of the rows, and
        // an id given twice is appended twice.
        if (!criteri.locate(kIdUnico, QVariant::fromValue(id)))
            continue;
        copiaCriterio(criteri, superfici, true);
        ++appended;
    }
    if (criteri.bookmarkValid(current))
        criteri.gotoBookmark(current);
    return appended;
}

} // namespace surfaces
