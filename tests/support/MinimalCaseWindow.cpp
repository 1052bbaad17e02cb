/*
 * Keeps one dataset per case file and shows the current one through a single table widget. The
 * constructor fills the list widget and m_entries in the same order, so a list row is also the
 * index in m_entries, and m_current holds it. ApriTutto loads the files, refreshTable copies
 * dataset text into cells, and onItemChanged posts an edited cell back and queues another refresh.
 * m_filling tells the table's own filling apart from a user's edit. Before the shown file changes
 * or a save starts, RegistraTuttiDataset has to bring open edits into the datasets.
 */
#include "support/MinimalCaseWindow.h"

#include "frame/core/AggiornaDati.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/RoutineDataset.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

using dataset::DataSet;
using dataset::DataSetError;
using dataset::Field;
using dataset::FieldType;

namespace {

constexpr int kTimerNascondiMs = 100;
// Set on each item by refreshTable and read by MemoDelegate, which can thus choose an editor
// without knowing the dataset.
constexpr int kMemoRole = Qt::UserRole + 1;

// Fields of the listed types still appear in the table, but refreshTable takes the editable flag
// from their cells. A type not listed counts as editable.
bool isEditableType(FieldType type)
{
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Graphic:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
        return false;
    default:
        return true;
    }
}

bool isMemo(FieldType type) { return type == FieldType::WideMemo || type == FieldType::Memo; }

/// Long texts are edited in a multi-line editor; the dataset keeps CR LF line ends.
class MemoDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A cell without an item has no value for this role; toBool() then gives false and the
        // standard editor opens.
        if (!index.data(kMemoRole).toBool())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* editor = new QPlainTextEdit(parent);
        // updateEditorGeometry reads this minimum back to size the editor.
        editor->setMinimumHeight(120);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->setPlainText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            // Changing the model raises itemChanged, so the text reaches the dataset through
            // onItemChanged. It still has plain LF line ends here; fromEditor converts them later.
            model->setData(index, memo->toPlainText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QRect rect = option.rect;
        // A memo editor may reach over the rows below: a 30 pixel row gets a 120 pixel editor,
        // while a 150 pixel row keeps 150.
        if (qobject_cast<QPlainTextEdit*>(editor))
            rect.setHeight(qMax(rect.height(), editor->minimumHeight()));
        editor->setGeometry(rect);
    }
};

QString toEditor(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

// Only memo text is converted; other text passes unchanged.
QString fromEditor(const QString& text, bool memo)
{
    if (!memo)
        return text;
    QString out = text;
    // Existing pairs are reduced first so that they are not doubled: "a\r\nb" becomes "a\nb" and
    // then "a\r\nb" again. Without this step it would end as "a\r\r\nb".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

} // namespace

// The window owns the dataset as its QObject parent, so destroying an Entry leaves the dataset
// alone.
struct MinimalCaseWindow::Entry
{
    QString fileName;
    bool singleRecord = false;
    DataSet* data = nullptr; ///< a child of the window
};

// This order also fixes the rows of the list widget. Each name must end in a four-character
// extension, which the constructor cuts off.
const QStringList& MinimalCaseWindow::fileCaricati()
{
    static const QStringList kFiles = {
        QStringLiteral("DATI.XML"),
        QStringLiteral("IMMOBILI.XML"),
        QStringLiteral("SOGGETTI.XML"),
        QStringLiteral("IPOCATASTALE.XML"),
        QStringLiteral("URBANISTICA.XML"),
        QStringLiteral("ATTI.XML"),
        QStringLiteral("CERTIFICAZIONI.XML"),
        QStringLiteral("ALTRO.XML"),
        QStringLiteral("SERVITU.XML"),
        QStringLiteral("VINCOLI.XML"),
        QStringLiteral("DOCFOTO.XML"),
        QStringLiteral("SOPRALLUOGHI.XML"),
        QStringLiteral("OPZIONISTAMPA.XML"),
        QStringLiteral("PROFESSIONISTA.XML"),
        QStringLiteral("STRUTTURALE.XML"),
        QStringLiteral("SICUREZZA.XML"),
        QStringLiteral("AMBIENTE.XML"),
        QStringLiteral("MANUTENZIONE.XML"),
    };
    return kFiles;
}

// Must name the same files as fileCaricati: a file missing here would be loaded but not written by
// SalvaTutto. Only the order differs; PROFESSIONISTA.XML, for example, is fourteenth there and
// third here.
const QStringList& MinimalCaseWindow::fileSalvati()
{
    static const QStringList kFiles = {
        QStringLiteral("DATI.XML"),
        QStringLiteral("SOGGETTI.XML"),
        QStringLiteral("PROFESSIONISTA.XML"),
        QStringLiteral("IMMOBILI.XML"),
        QStringLiteral("IPOCATASTALE.XML"),
        QStringLiteral("URBANISTICA.XML"),
        QStringLiteral("ATTI.XML"),
        QStringLiteral("CERTIFICAZIONI.XML"),
        QStringLiteral("ALTRO.XML"),
        QStringLiteral("SERVITU.XML"),
        QStringLiteral("VINCOLI.XML"),
        QStringLiteral("DOCFOTO.XML"),
        QStringLiteral("SOPRALLUOGHI.XML"),
        QStringLiteral("OPZIONISTAMPA.XML"),
        QStringLiteral("STRUTTURALE.XML"),
        QStringLiteral("SICUREZZA.XML"),
        QStringLiteral("AMBIENTE.XML"),
        QStringLiteral("MANUTENZIONE.XML"),
    };
    return kFiles;
}

MinimalCaseWindow::MinimalCaseWindow(QWidget* parent)
    : CaseWindow(parent)
    , m_files(new QListWidget(this))
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("PraticaForm"));
    resize(620, 380);

    m_files->setObjectName(QStringLiteral("listaFile"));
    m_table->setObjectName(QStringLiteral("tabellaDati"));
    // A view does not take ownership of its delegate, so the table is also given as its parent.
    m_table->setItemDelegate(new MemoDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_files);
    splitter->addWidget(m_table);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 180, 440 });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    for (const QString& name : fileCaricati()) {
        auto entry = std::make_shared<Entry>();
        entry->fileName = name;
        const caseschema::CaseFileSchema* schema = caseschema::findCaseFile(name);
        // A file for which no schema is found is treated as a list of records.
        entry->singleRecord = schema && schema->singleRecord;
        entry->data = new DataSet(this);
        // "DATI.XML" gives the object name "ClientDataSetDATI".
        entry->data->setObjectName(QStringLiteral("ClientDataSet") + name.left(name.size() - 4));
        connect(entry->data, &DataSet::afterPost, this, &MinimalCaseWindow::ClientDataSetAfterPost);
        connect(entry->data, &DataSet::afterDelete, this, &MinimalCaseWindow::ClientDataSetAfterPost);
        m_entries.append(entry);
        m_files->addItem(name.left(name.size() - 4));
    }
    connect(m_files, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_entries.size()) {
            // Must come before m_current changes: committing an open cell editor runs
            // onItemChanged, which writes to the current entry. In the other order the text would
            // go to the newly chosen file.
            RegistraTuttiDataset();
            m_current = row;
            refreshTable();
        }
    });
    connect(m_table, &QTableWidget::itemChanged, this, &MinimalCaseWindow::onItemChanged);
}

MinimalCaseWindow::~MinimalCaseWindow() = default;

DataSet* MinimalCaseWindow::dataSet(const QString& fileName) const
{
    for (const auto& entry : m_entries) {
        if (entry->fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return entry->data;
    }
    return nullptr;
}

// Gives nullptr when m_current lies outside m_entries, so callers check the result.
MinimalCaseWindow::Entry* MinimalCaseWindow::current() const
{
    return m_current >= 0 && m_current < m_entries.size() ? m_entries.at(m_current).get() : nullptr;
}

QString MinimalCaseWindow::fileMostrato() const
{
    const Entry* entry = current();
    return entry ? entry->fileName : QString();
}

void MinimalCaseWindow::mostraFile(const QString& fileName)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i)->fileName.compare(fileName, Qt::CaseInsensitive) == 0) {
            m_files->setCurrentRow(i);
            // setCurrentRow signals only when the row changes. Setting the index and refreshing
            // here also covers a file that is already selected. An unknown name leaves the view as
            // it was.
            m_current = i;
            refreshTable();
            return;
        }
    }
}

// If ApriTutto throws, no row is selected and documentReady is not scheduled.
void MinimalCaseWindow::InizializzaDocumento()
{
    ApriTutto();
    m_files->setCurrentRow(0);
    // The cover panel of the main window goes once the window is on screen.
    QTimer::singleShot(kTimerNascondiMs, this, &CaseWindow::documentReady);
}

void MinimalCaseWindow::ApriTutto()
{
    QString errore;
    // Runs before the first load; on failure the exception leaves every dataset as it was.
    if (!AggiornaStrutturaPratica(cArchivioPath, &errore))
        throw DataSetError(DataSetError::Kind::File, errore);
    for (const auto& entry : std::as_const(m_entries)) {
        // An active dataset is skipped, so a repeated call does not load the file over edits held
        // in memory.
        if (entry->data->isActive())
            continue;
        entry->data->loadFromFile(cArchivioPath + QLatin1Char('/') + entry->fileName);
        entry->data->first();
    }
    refreshTable();
}

void MinimalCaseWindow::RegistraTuttiDataset()
{
    QWidget* focus = QApplication::focusWidget();
    // Focus on a descendant of the table other than its viewport is taken as an open cell editor.
    if (focus && focus != m_table && m_table->isAncestorOf(focus) && focus != m_table->viewport()) {
        // Leaving the cell commits its open editor into the dataset.
        const QModelIndex cell = m_table->currentIndex();
        m_table->setCurrentIndex(QModelIndex());
        m_table->setCurrentIndex(cell);
    }
    // The qualifier is needed: the plain name would find this member function instead.
    Routine::RegistraTuttiDataset(this);
}

void MinimalCaseWindow::SalvaTutto()
{
    // Posts pending edits first, so that they are part of what is written.
    RegistraTuttiDataset();
    for (const QString& name : fileSalvati()) {
        DataSet* data = dataSet(name);
        // An inactive dataset is passed over, and its file on disk is left untouched.
        if (!data || !data->isActive())
            continue;
        data->mergeChangeLog();
        data->saveToFile(cArchivioPath + QLatin1Char('/') + name, dataset::PacketFormat::XmlPlain);
    }
}

void MinimalCaseWindow::ImportaDatiDaZeltStudioTecnico(companion::Answer)
{
    // The exchange file is read by the full case window; this one takes nothing from it.
}

// Connected to both signals of every dataset, so posts made by onItemChanged also mark the case as
// modified.
void MinimalCaseWindow::ClientDataSetAfterPost() { lPraticaModificata = true; }

// Cases that break out of the switch, and caught dataset errors, end in refreshTable; the early
// returns leave the table as it is.
void MinimalCaseWindow::eseguiAzione(int nAction, const QString&)
{
    Entry* entry = current();
    if (!entry || !entry->data->isActive())
        return;
    DataSet& data = *entry->data;
    try {
        switch (nAction) {
        case 5: // append
            // A single-record file accepts an append only while it is empty.
            if (entry->singleRecord && data.recordCount() > 0)
                return;
            data.append();
            data.post();
            // A list keeps the user's order in ORDINE, which a new record takes from its IDUNICO.
            if (data.findField(QStringLiteral("ORDINE")) && data.findField(QStringLiteral("IDUNICO")))
                Routine::CopiaValoreCampo(data, QStringLiteral("IDUNICO"), QStringLiteral("ORDINE"));
            break;
        case 4: // duplicate
            if (!entry->singleRecord)
                Routine::DuplicaRecord(data);
            break;
        case 7: // delete
            // Checked before the question, so the user is not asked about a deletion that cannot
            // happen.
            if (data.isEmpty() || entry->singleRecord)
                return;
            if (!ChiediSiNo(QStringLiteral("Eliminare il record selezionato?")))
                return;
            data.deleteRecord();
            break;
        case 10: // undo
            data.undoLastChange(true);
            break;
        default:
            return;
        }
    } catch (const DataSetError& error) {
        // Drops the unfinished edit before the message appears; the refresh below then shows the
        // dataset's state.
        data.cancel();
        MostraErrore(error.message());
    }
    refreshTable();
}

void MinimalCaseWindow::refreshTable()
{
    const Entry* entry = current();
    // Filling the cells raises itemChanged too. The flag makes onItemChanged ignore it, and must
    // be cleared on every way out.
    m_filling = true;
    m_table->clear();
    if (!entry || !entry->data->isActive()) {
        m_table->setRowCount(0);
        m_table->setColumnCount(0);
        m_filling = false;
        return;
    }
    const DataSet& data = *entry->data;
    const int fields = data.fieldCount();
    const int rows = data.viewRowCount();
    auto makeItem = [&](int row, int column) {
        const Field* field = data.field(column);
        auto* item = new QTableWidgetItem(toEditor(data.textAt(row, column)));
        item->setData(kMemoRole, isMemo(field->type()));
        if (!isEditableType(field->type()) || field->isReadOnly())
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    };
    QStringList names;
    for (int c = 0; c < fields; ++c)
        names << data.field(c)->name();
    // A single record is shown turned on its side, one field per table row: field 3 sits at row 3,
    // column 0. onItemChanged relies on this layout.
    if (entry->singleRecord) {
        m_table->setColumnCount(1);
        m_table->setRowCount(fields);
        m_table->setHorizontalHeaderLabels({ QStringLiteral("Valore") });
        m_table->setVerticalHeaderLabels(names);
        m_table->horizontalHeader()->setStretchLastSection(true);
        // Without a record the cells get no items; the first edit makes onItemChanged append the
        // record.
        if (rows > 0) {
            for (int c = 0; c < fields; ++c)
                m_table->setItem(c, 0, makeItem(0, c));
        }
    } else {
        m_table->setColumnCount(fields);
        m_table->setRowCount(rows);
        m_table->setHorizontalHeaderLabels(names);
        m_table->horizontalHeader()->setStretchLastSection(false);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < fields; ++c)
                m_table->setItem(r, c, makeItem(r, c));
        }
        if (data.currentRow() >= 0)
            m_table->setCurrentCell(data.currentRow(), 0);
    }
    m_filling = false;
}

// The refresh at the end is queued, not called directly, because refreshTable clears the table and
// would delete the item whose signal is still being handled.
void MinimalCaseWindow::onItemChanged(QTableWidgetItem* item)
{
    if (m_filling)
        return;
    Entry* entry = current();
    if (!entry || !entry->data->isActive())
        return;
    DataSet& data = *entry->data;
    // Turns the cell back into a dataset position. Cell (3, 0) of a single-record file is record
    // 0, field 3; cell (2, 5) of a list is record 2, field 5.
    const int row = entry->singleRecord ? 0 : item->row();
    const int column = entry->singleRecord ? item->row() : item->column();
    if (column < 0 || column >= data.fieldCount())
        return;
    try {
        if (entry->singleRecord && data.isEmpty())
            data.append();
        else {
            // Editing a list cell also makes its record the dataset's current one, which
            // refreshTable then selects.
            data.moveToRow(row);
            data.edit();
        }
        Field* field = data.field(column);
        field->setText(fromEditor(item->text(), isMemo(field->type())));
        data.post();
    } catch (const DataSetError& error) {
        // Gives up the edit; the queued refresh replaces the rejected text with the stored value.
        data.cancel();
        MostraErrore(error.message());
    }
    // The cell shows the value as stored (cut, rounded), and the list its new order.
    QTimer::singleShot(0, this, &MinimalCaseWindow::refreshTable);
}
