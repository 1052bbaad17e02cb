/*
 * Fills the drop-down from a reference dataset while keeping the edit text apart from it.
 * setReferenceDataSet() swaps the models with the combo's signals blocked and then puts the text
 * back. From then on the model's paired "about to" and "done" signals call holdText() and
 * restoreText() around each reset, insertion and removal. The lookup fields are read only during
 * setReferenceDataSet(), so they must be set before it.
 */
#include "case/PageLookupCombo.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

PageLookupCombo::PageLookupCombo(QWidget* parent)
    : PageComboBox(parent)
{
}

PageLookupCombo::~PageLookupCombo() = default;

dataset::DataSet* PageLookupCombo::referenceDataSet() const { return m_model ? m_model->dataSet() : nullptr; }

void PageLookupCombo::setReferenceDataSet(dataset::DataSet* reference)
{
    const QString text = currentText();
    const QSignalBlocker blocker(this);
    if (m_model) {
        // QComboBox refuses a null model, so an empty one takes the old one's place.
        setModel(new QStandardItemModel(this)); // deletes the old model, a child of the combo
        m_model = nullptr;
    }
    if (!reference) {
        setEditText(text);
        return;
    }
    auto* model = new dataset::DataSetModel(reference, this);
    QStringList fields = m_fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Without lookup fields the dataset's first field is the key, so the dataset must have at
    // least one.
    if (fields.isEmpty())
        fields << reference->field(0)->name();
    model->setColumns(fields);
    m_model = model;

    // The combo replaces its current item whenever the model resets or loses rows; the text shown
    // is the bound value, so it is held across those changes with the notifications blocked.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &PageLookupCombo::holdText);
    connect(model, &QAbstractItemModel::modelReset, this, &PageLookupCombo::restoreText);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &PageLookupCombo::holdText);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &PageLookupCombo::restoreText);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &PageLookupCombo::holdText);
    connect(model, &QAbstractItemModel::rowsInserted, this, &PageLookupCombo::restoreText);

    setModel(model);
    // The key column supplies the edit text, whatever other columns the list shows.
    setModelColumn(0);
    if (fields.size() > 1) {
        auto* list = new QTableView(this);
        list->horizontalHeader()->hide();
        list->verticalHeader()->hide();
        list->setShowGrid(false);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setWordWrap(false);
        list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
        setView(list); // gives the list the combo's model
        // Settings for single sections need the sections to exist, which they do only after
        // setView() has handed over the model.
        list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < fields.size(); ++c) {
            list->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
            list->horizontalHeader()->resizeSection(c, 48);
        }
        list->setMinimumWidth(260);
    }
    // Setting a model on a combo selects its first row and so changes the text. Dropping the
    // selection clears the text, so the saved one is written last.
    setCurrentIndex(-1);
    setEditText(text);
}

void PageLookupCombo::holdText()
{
    // Holds can nest: only the step from 0 to 1 saves the text and blocks the signals. A second
    // hold inside the first would otherwise save a text already changed.
    if (m_holding++ == 0) {
        m_heldText = currentText();
        blockSignals(true);
    }
}

void PageLookupCombo::restoreText()
{
    // A call without a hold does nothing, and an inner one only counts down (2 to 1). The last one
    // writes the text while signals are still blocked, so the combo does not announce it.
    if (m_holding == 0 || --m_holding > 0)
        return;
    setEditText(m_heldText);
    blockSignals(false);
}
