/*
 * Connects a page's editors to datasets by reading the "dataField" property of its widgets. bind()
 * drops the earlier binders, gives the lookup combos their lists, then walks the widgets: it
 * splits the declaration, finds the dataset and makes a FieldBinder for the first editor that
 * needs one. Widgets without a declaration or with an unknown dataset are skipped silently.
 */
#include "case/PageBinder.h"

#include "case/PageLookupCombo.h"
#include "case/core/PraticaDatasets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldBinder.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

using dataset::DataSet;
using dataset::FieldType;

namespace {

bool isIntegerType(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::Byte:
    case FieldType::Word:
    case FieldType::LongWord:
    case FieldType::LargeInt:
        return true;
    default:
        return false;
    }
}

// Number boxes take digits, a sign and the separators (a "." may stand for the decimal comma,
// and thousands separators may be typed); the field converts the text on writing.
void fitNumberEdit(QLineEdit* edit, const dataset::Field& field)
{
    // Both patterns also match an empty text and a lone "-", so a box can be cleared and a
    // negative number begun. "-12" passes either one, "1.234,56" just the second.
    static const QRegularExpression integerText(QStringLiteral("-?[0-9]*"));
    static const QRegularExpression decimalText(QStringLiteral("-?[0-9.,]*"));
    if (isIntegerType(field.type()))
        edit->setValidator(new QRegularExpressionValidator(integerText, edit));
    else if (field.isFloat())
        edit->setValidator(new QRegularExpressionValidator(decimalText, edit));
    else
        return;
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

PageBinder::PageBinder(QWidget* page)
    : QObject(page)
    , m_page(page)
{
}

PageBinder::~PageBinder() = default;

DataSet* PageBinder::dataSetByName(const PraticaDatasets& d, const QString& name) { return d.byName(name); }

std::pair<QString, QString> PageBinder::splitDataField(const QString& dataField)
{
    const qsizetype dot = dataField.indexOf(QLatin1Char('.'));
    // The split is at the first dot: "IMMOBILI.FOGLIO" has it at 8 and gives "IMMOBILI" and
    // "FOGLIO". No dot (-1), a leading dot or a trailing one gives two empty texts.
    if (dot <= 0 || dot == dataField.size() - 1)
        return {};
    return { dataField.left(dot), dataField.mid(dot + 1) };
}

dataset::FieldBinder* PageBinder::binder(const QString& name) const
{
    return m_binders.value(name.toUpper());
}

void PageBinder::bind(const PraticaDatasets& datasets)
{
    // The binders are children of the page, so clearing the hash alone would leave them alive. A
    // binder that is already gone reads as null here, and deleting null does nothing.
    for (const auto& old : std::as_const(m_binders))
        delete old.data();
    m_binders.clear();

    // Lookups first: giving a combo its list must not write into a field.
    const auto lookups = m_page->findChildren<PageLookupCombo*>();
    for (PageLookupCombo* combo : lookups)
        combo->setReferenceDataSet(dataSetByName(datasets, combo->lookupSource()));

    const auto widgets = m_page->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const QVariant declared = widget->property("dataField");
        if (!declared.isValid())
            continue;
        const auto [setName, fieldName] = splitDataField(declared.toString());
        DataSet* ds = dataSetByName(datasets, setName);
        if (!ds)
            continue;
        // operator[] adds a null entry for a new dataset name, so the first editor creates the
        // binder and later ones share it; the upper-case key matches the lookup in binder().
        QPointer<dataset::FieldBinder>& binder = m_binders[setName.toUpper()];
        if (!binder) {
            binder = new dataset::FieldBinder(ds, m_page);
            binder->setObjectName(setName.toUpper());
            connect(binder, &dataset::FieldBinder::errorOccurred, this, &PageBinder::errorOccurred);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (const dataset::Field* field = ds->findField(fieldName))
                fitNumberEdit(edit, *field);
        }
        binder->bind(widget, fieldName);
    }
}
