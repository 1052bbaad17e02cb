/*
 * Keeps the surface rows of an open dataset consistent while they are typed, inserted, computed or
 * appended from a scheme. Handlers set on the fields turn an edit of the gross area or percentage
 * into a new commercial area, and dataset signals give each inserted row its order number. The
 * pending order number links the commands to those signals: a command sets it before inserting,
 * and the insert uses it up. Batch appends go to the last row before each addition. The remaining
 * functions load, save and list the files involved.
 */
#include "case/core/SurfaceRows.h"

#include "case/core/SurfaceCriteria.h"
#include "frame/core/CaseFolder.h"
#include "frame/core/FieldDisplayTexts.h"
#include "frame/core/RoutineDataset.h"
#include "frame/core/RoutineFile.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using dataset::DataSet;
using dataset::Field;
using dataset::FieldType;

namespace surfaces {

namespace {

    const QString kOrdine = QStringLiteral("ORDINE");
    const QString kSupLorda = QStringLiteral("SUPLORDA");
    const QString kFormula = QStringLiteral("FORMULASUPLORDA");
    const QString kCoefficiente = QStringLiteral("COEFFICIENTE");
    const QString kSupComm = QStringLiteral("SUPCOMM");

    QString surfaceFilePath(const QString& caseFolder)
    {
        const QString name = QString::fromLatin1(kSurfaceFileName);
        const QString existing = casefolder::findFileIgnoringCase(caseFolder, name);
        // The existing spelling is kept, so that loading and saving address the same file.
        return existing.isEmpty() ? QDir(caseFolder).filePath(name) : existing;
    }

    bool isTwoDecimalNumber(const Field& field)
    {
        // A Bcd field with another number of decimals is left out and keeps its default text.
        return (field.type() == FieldType::Bcd && field.size() == 2) || field.type() == FieldType::Currency;
    }

    bool isMemo(const Field& field)
    {
        return field.type() == FieldType::WideMemo || field.type() == FieldType::Memo;
    }

    QString grossAreaText(const Field& field, bool displayText)
    {
        const Field* formula = field.dataSet()->findField(kFormula);
        const QString formulaText = formula ? formula->asString() : QString();
        const double value = field.asDouble();
        // The editor gets the formula, not its result: a row with "2,55*3" shows 7,65 in the grid
        // but opens as "2,55*3". Without a formula a non-zero number is offered as text, and a
        // zero gives an empty editor.
        if (!displayText)
            return formulaText.isEmpty() && value != 0 ? field.asString() : formulaText;
        return grossAreaDisplayText(value, formulaText);
    }

} // namespace

void loadSurfaceFile(DataSet& superfici, const QString& caseFolder)
{
    superfici.loadFromFile(surfaceFilePath(caseFolder));
}

void saveSurfaceFile(const DataSet& superfici, const QString& caseFolder)
{
    superfici.saveToFile(surfaceFilePath(caseFolder), dataset::PacketFormat::XmlPlain);
}

SurfaceRows::SurfaceRows(DataSet& superfici, QObject* parent)
    : QObject(parent)
    , m_superfici(superfici)
{
    m_superfici.clearIndexes();
    // IDUNICO is the second key because ORDINE alone need not be unique; rows with equal ORDINE
    // are still accepted and have a fixed order.
    m_superfici.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("ORDINE;IDUNICO"),
        dataset::IndexOption::Primary | dataset::IndexOption::Unique);
    m_superfici.setIndexName(QStringLiteral("PrimaryIndex"));
    m_superfici.setLogChanges(false);

    for (int i = 0; i < m_superfici.fieldCount(); ++i) {
        Field* field = m_superfici.field(i);
        if (isTwoDecimalNumber(*field))
            field->setOnGetText(&MethodsGenerali::FieldGetTextNumero);
        else if (isMemo(*field))
            field->setOnGetText(&memoText);
    }
    // These assignments follow the loop because they replace the general number text that it gave
    // to two-decimal fields.
    Field* coefficiente = m_superfici.fieldByName(kCoefficiente);
    coefficiente->setOnGetText(&MethodsGenerali::FieldGetTextPercentuale);
    coefficiente->setOnSetText(&setDec2Text);
    coefficiente->setOnChange([this](Field&) { ClientDataSetSUPERFICIOnChange(); });

    Field* lorda = m_superfici.fieldByName(kSupLorda);
    lorda->setOnGetText(&grossAreaText);
    // The typed text is the formula; its value goes into the field itself.
    lorda->setOnSetText([](Field& field, const QString& text) {
        DataSet* ds = field.dataSet();
        // The text is stored even when it does not evaluate: a zero area beside a non-empty
        // formula is what lets the grid show the error. The assignment to the field then fires the
        // change handler. With a percentage of 50, "2,55*3" stores 7.65 and SUPCOMM becomes 3.83
        // (3.825 rounded).
        ds->fieldByName(kFormula)->setAsString(text);
        const GrossArea area = evaluateGrossArea(text);
        field.setAsDouble(area.value);
    });
    lorda->setOnChange([this](Field&) { ClientDataSetSUPERFICIOnChange(); });

    connect(&m_superfici, &DataSet::beforeInsert, this, &SurfaceRows::ClientDataSetSUPERFICIBeforeInsert);
    connect(&m_superfici, &DataSet::afterInsert, this, &SurfaceRows::ClientDataSetSUPERFICIAfterInsert);
    connect(&m_superfici, &DataSet::afterPost, this, &SurfaceRows::rowsChanged);
    connect(&m_superfici, &DataSet::afterDelete, this, &SurfaceRows::rowsChanged);
}

SurfaceRows::~SurfaceRows()
{
    // The change handlers capture this object, and the dataset can outlive it, so they must be
    // removed here. The signal connections end with the QObject itself.
    for (int i = 0; i < m_superfici.fieldCount(); ++i) {
        Field* field = m_superfici.field(i);
        field->setOnGetText({});
        field->setOnSetText({});
        field->setOnChange({});
    }
}

void SurfaceRows::ClientDataSetSUPERFICIBeforeInsert()
{
    // A number already pending wins. Otherwise it is worked out now, before the insert, because
    // afterwards the current row is the new one and the neighbour's ORDINE can no longer be read
    // from it.
    if (m_nOrdineSuperfici == 0) {
        const Field* ordine = m_superfici.fieldByName(kOrdine);
        m_nOrdineSuperfici = m_superfici.isEmpty() ? 1 : ordine->asInteger() + 1;
    }
}

void SurfaceRows::ClientDataSetSUPERFICIAfterInsert()
{
    m_superfici.fieldByName(kOrdine)->setAsInteger(m_nOrdineSuperfici);
    // Back to 0, so that the next insert works out its own number instead of repeating this one.
    m_nOrdineSuperfici = 0;
}

void SurfaceRows::ClientDataSetSUPERFICIOnChange()
{
    if (m_computing)
        return;
    // The flag makes a change fired during the computation return at once. It is cleared on the
    // error path too, since leaving it set would stop all later updates of SUPCOMM.
    m_computing = true;
    try {
        m_superfici.edit();
        // Both operands are read back from the fields, so the result rests on the stored values
        // and not on the typed text.
        const double lorda = m_superfici.fieldByName(kSupLorda)->asDouble();
        const double coefficiente = m_superfici.fieldByName(kCoefficiente)->asDouble();
        m_superfici.fieldByName(kSupComm)->setAsDouble(commercialArea(lorda, coefficiente));
    } catch (...) {
        m_computing = false;
        throw;
    }
    m_computing = false;
}

void SurfaceRows::moveToLast()
{
    // A pending edit is closed first. Being on the last row matters for numbering: the insert
    // handler adds 1 to the current row's ORDINE, so a last row with 7 leads to 8.
    m_superfici.checkBrowseMode();
    m_superfici.last();
}

void SurfaceRows::appendWithPercentage()
{
    m_superfici.append();
    // This assignment runs the change handler, so SUPCOMM is already set when the row is posted.
    m_superfici.fieldByName(kCoefficiente)->setAsDouble(100);
    m_superfici.post();
}

void SurfaceRows::appendi()
{
    dataset::ControlsDisabler disabler(m_superfici);
    moveToLast();
    appendWithPercentage();
}

void SurfaceRows::inserisci()
{
    if (m_superfici.isEmpty()) {
        appendi();
        return;
    }
    m_superfici.checkBrowseMode();
    // The number must be read before the renumbering changes it. With rows 1, 2, 3 and the second
    // one current, 2 is kept, the rows become 1, 3, 4 and the new row takes the free 2.
    m_nOrdineSuperfici = m_superfici.fieldByName(kOrdine)->asInteger();
    try {
        Routine::SpostaNumerazione(m_superfici, kOrdine, 1);
        appendWithPercentage();
    } catch (...) {
        // If no insert used the number up, it would otherwise be given to the next row added by
        // any other command.
        m_nOrdineSuperfici = 0;
        throw;
    }
}

bool SurfaceRows::storeGrossArea(double value)
{
    // A value that cannot be stored becomes 0. Rounding comes before the comparison, so
    // 7.6499999999999995 against a stored 7.65 counts as unchanged.
    const double stored = toDec2(value).value_or(0.0);
    Field* lorda = m_superfici.fieldByName(kSupLorda);
    // A null reads as 0 as well, so it is tested separately: storing 0 in a field that is still
    // null is a real change. FORMULASUPLORDA is not touched here.
    if (stored == lorda->asDouble() && !lorda->isNull())
        return false;
    m_superfici.edit();
    lorda->setAsDouble(stored);
    m_superfici.post();
    return true;
}

int SurfaceRows::appendScheme(DataSet& scheme)
{
    // Bookmarks of the rows already posted, which is what the error path needs to find and delete
    // them again.
    QList<dataset::Bookmark> added;
    try {
        dataset::ControlsDisabler disabler(m_superfici);
        const Field* valore = scheme.findField(QStringLiteral("VALORE"));
        for (scheme.first(); !scheme.eof(); scheme.next()) {
            moveToLast();
            Routine::CopiaRecord(scheme, m_superfici, true, false);
            // A scheme without VALORE sets the percentage to null, replacing whatever the record
            // copy put there.
            m_superfici.fieldByName(kCoefficiente)->setValue(valore ? valore->value() : QVariant());
            m_superfici.post();
            added.append(m_superfici.bookmark());
        }
    } catch (...) {
        // The first disabler ended with the try block, so the controls are disabled again for the
        // removal.
        dataset::ControlsDisabler disabler(m_superfici);
        // The unposted row is dropped first; only then can the posted ones be visited and deleted.
        m_superfici.cancel();
        for (const dataset::Bookmark& bookmark : std::as_const(added)) {
            if (m_superfici.bookmarkValid(bookmark)) {
                m_superfici.gotoBookmark(bookmark);
                m_superfici.deleteRecord();
            }
        }
        throw;
    }
    return int(added.size());
}

QStringList schemeFiles(const QString& folder)
{
    QStringList files;
    ElencaFile(folder, QStringLiteral("*.CDS"), files, false);
    QStringList result;
    for (const QString& file : std::as_const(files)) {
        // The name pattern can also match a folder, which is left out here.
        if (QFileInfo(file).isFile())
            result << file;
    }
    return result;
}

QString schemeName(const QString& schemeFile)
{
    const QString name = QFileInfo(schemeFile).fileName();
    // Four characters are cut without looking at them, which suits the ".CDS" files listed above:
    // "CASA.CDS" gives "CASA". The lower bound of 0 makes a shorter name come out empty.
    return name.left(qMax(0, name.size() - 4));
}

bool loadScheme(DataSet& scheme, const QString& path, QString* error)
{
    try {
        scheme.loadFromFile(path);
        return true;
    } catch (const dataset::DataSetError& e) {
        // Closing leaves no partly read table behind. Only dataset errors are turned into a false
        // result; other exceptions pass through to the caller.
        scheme.close();
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace surfaces
