/*
 * Keeps the archive of technicians: in one use the user edits the list and its details, in the
 * other one technician is picked for a case. Which one applies depends on whether a target dataset
 * was given. FormShow() has to run before the dialog is executed, since it reads the archive into
 * m_table and binds the list and the fields to it. The signature box follows the signals of
 * m_table. The open form is also registered globally, so that an import answered later by another
 * program can find it.
 */
#include "case/TabellaProfessionisti.h"

#include "case/core/CompanionExchange.h"
#include "case/core/TechniciansArchive.h"
#include "case/core/TechniciansTable.h"
#include "frame/FileDialogs.h"
#include "frame/ModalDialog.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/RoutineVarie.h"
#include "frame/core/Settaggi.h"
#include "frame/core/WaitCursor.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBinder.h"
#include "ui_TabellaProfessionisti.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

using dataset::DataSet;

namespace {

// Set at the end of FormShow() and read through current(); null while no form is ready to take an
// import.
QPointer<TTabellaProfessionistiForm> g_current;

/// The list's one column: surname, a blank and name.
class TechniciansModel : public dataset::DataSetModel
{
public:
    explicit TechniciansModel(DataSet* ds, QObject* parent)
        : dataset::DataSetModel(ds, parent)
    {
        addColumn(QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Descrizione"));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the displayed text is put together here; other roles still see COGNOME-RAGSOC
        // alone. A missing field counts as empty, and the blank stays even without a NOME.
        if (role == Qt::DisplayRole) {
            const DataSet* ds = dataSet();
            const auto text = [&](const char* name) {
                const dataset::Field* f = ds->findField(QLatin1String(name));
                return f ? ds->valueAt(index.row(), f->index()).toString() : QString();
            };
            return text("COGNOME-RAGSOC") + QLatin1Char(' ') + text("NOME");
        }
        return dataset::DataSetModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The list is for choosing only; changes to a technician go through the bound detail
        // fields.
        return dataset::DataSetModel::flags(index) & ~Qt::ItemIsEditable;
    }
};

void fillCombo(QComboBox* combo, const QStringList& items)
{
    combo->addItems(items);
    // Adding items to an empty combo box selects the first one, which would look like a value of
    // the record. Index -1 leaves it blank until the binding fills it.
    combo->setCurrentIndex(-1);
}

} // namespace

// Builds the widgets and connections but reads nothing. Loading is left to FormShow(), whose
// errors the caller can catch before the dialog appears. A null professionista means editing the
// archive; otherwise it is the dataset that receives the chosen technician and is not owned.
TTabellaProfessionistiForm::TTabellaProfessionistiForm(DataSet* professionista, QWidget* parent)
    : QDialog(parent)
    , fPraticaForm(professionista)
    , m_table(std::make_unique<DataSet>())
    , m_ui(std::make_unique<Ui::TTabellaProfessionistiForm>())
{
    m_ui->setupUi(this);
    fillCombo(
        m_ui->cxDBComboBoxSESSO, { QString(), QStringLiteral("FEMMINILE"), QStringLiteral("MASCHILE") });
    fillCombo(m_ui->cxDBComboBoxTIPODOC,
        { QStringLiteral("Carta d'identità"), QStringLiteral("Passaporto"), QStringLiteral("Patente auto") });
    fillCombo(m_ui->cxDBComboBoxTITOLOPROFESSIONALE,
        { QStringLiteral("Agente Immobiliare"), QStringLiteral("Architetto"),
            QStringLiteral("Dottore Agronomo"), QStringLiteral("Geometra"), QStringLiteral("Ingegnere"),
            QStringLiteral("Perito Agrario"), QStringLiteral("Perito Edile"),
            QStringLiteral("Perito Industriale") });
    fillCombo(m_ui->cxDBComboBoxALBO,
        { QStringLiteral("Albo Professionale dei Geometri e Geometri Laureati della Provincia di"),
            QStringLiteral(
                "Albo Professionale dei Periti Industriali e dei Periti Industriali Laureati della "
                "Provincia di"),
            QStringLiteral("Ordine degli Architetti della Provincia di"),
            QStringLiteral("Ordine degli Ingegneri della Provincia di"),
            QStringLiteral("Ordine dei Dottori Agronomi e Forestali della Provincia di"),
            QStringLiteral("Sezione degli Agenti Immobiliari del REA presso la Camera di Commercio di"),
            QStringLiteral("Sezione degli Agenti Immobiliari del Registro delle Imprese di") });
    m_ui->cxGridPROFESSIONISTI->verticalHeader()->hide();
    m_ui->cxGridPROFESSIONISTI->horizontalHeader()->setStretchLastSection(true);
    m_ui->cxGridPROFESSIONISTI->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->cxButtonOK->hide();

    connect(m_ui->cxButtonOK, &QPushButton::clicked, this, &TTabellaProfessionistiForm::cxButtonOKClick);
    connect(
        m_ui->cxButtonCHIUDI, &QPushButton::clicked, this, &TTabellaProfessionistiForm::cxButtonCHIUDIClick);
    connect(m_ui->cxButtonADD, &QPushButton::clicked, this, &TTabellaProfessionistiForm::cxButtonADDClick);
    connect(m_ui->cxButtonDEL, &QPushButton::clicked, this, &TTabellaProfessionistiForm::cxButtonDELClick);
    // The signature follows the current technician and every change of it.
    for (auto signal : { &DataSet::afterScroll, &DataSet::afterPost, &DataSet::afterCancel,
             &DataSet::afterDelete, &DataSet::afterOpen })
        connect(m_table.get(), signal, this, &TTabellaProfessionistiForm::mostraFirma);
    // Double clicks are connected in both uses, but without a target dataset cxButtonOKClick()
    // returns at once, so they have no effect while editing.
    connect(m_ui->cxGridPROFESSIONISTI, &QAbstractItemView::doubleClicked, this,
        &TTabellaProfessionistiForm::cxButtonOKClick);
}

TTabellaProfessionistiForm::~TTabellaProfessionistiForm()
{
    // Clearing the entry here, before the members go, means current() cannot hand out a
    // half-destroyed form. A form registered later keeps its entry.
    if (g_current == this)
        g_current = nullptr;
}

TTabellaProfessionistiForm* TTabellaProfessionistiForm::current() { return g_current; }

// Loading comes first because the model and the bindings work on the fields of m_table. A dataset
// error passes through to the caller, and the form is then not registered as current.
void TTabellaProfessionistiForm::FormShow()
{
    technicianstable::loadTechnicians(*m_table, techniciansarchive::archivePath());
    auto* model = new TechniciansModel(m_table.get(), this);
    m_ui->cxGridPROFESSIONISTI->setModel(model);
    model->bindSelectionModel(m_ui->cxGridPROFESSIONISTI->selectionModel());

    auto* binder = new dataset::FieldBinder(m_table.get(), this);
    // The field name is what follows the 12 characters of the prefix. cxDBTextEditCOGNOMERAGSOC
    // gives COGNOMERAGSOC, which is mapped to COGNOME-RAGSOC because a widget name used as a C++
    // identifier cannot hold a hyphen. New edits named this way are bound without further code.
    for (QLineEdit* edit : findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^cxDBTextEdit")))) {
        QString name = edit->objectName().mid(12);
        if (name == QLatin1String("COGNOMERAGSOC"))
            name = QStringLiteral("COGNOME-RAGSOC");
        binder->bind(edit, name);
    }
    for (QComboBox* combo : findChildren<QComboBox*>(QRegularExpression(QStringLiteral("^cxDBComboBox")))) {
        // Only an editable combo box has a line edit. Binding that instead of the list index lets
        // the field hold text that is not among the items.
        if (combo->lineEdit())
            binder->bind(combo->lineEdit(), combo->objectName().mid(12));
    }
    binder->bind(m_ui->cxDBCheckBoxCALCCODICE, QStringLiteral("CALCCODICE"));

    // Picking needs just the list, so the details are hidden, the window shrinks and no editing
    // actions are created.
    if (fPraticaForm) {
        m_ui->cxButtonCHIUDI->setText(QStringLiteral("Annulla"));
        m_ui->cxButtonOK->show();
        m_ui->dxLayoutControlPROFESSIONISTIItemDETTAGLIO->hide();
        resize(500, 300);
    } else {
        auto* append = new QAction(QStringLiteral("Appendi"), this);
        append->setObjectName(QStringLiteral("MenuItemAPPENDI"));
        append->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
        auto* remove = new QAction(QStringLiteral("Elimina"), this);
        remove->setObjectName(QStringLiteral("MenuItemELIMINA"));
        remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        auto* separator = new QAction(this);
        separator->setSeparator(true);
        auto* zelt = new QAction(QStringLiteral("Importa da ZELT Studio Tecnico ..."), this);
        zelt->setObjectName(QStringLiteral("ImportadaZELTStudioTecnico1"));
        connect(append, &QAction::triggered, this, &TTabellaProfessionistiForm::MenuItemAPPENDIClick);
        connect(remove, &QAction::triggered, this, &TTabellaProfessionistiForm::MenuItemELIMINAClick);
        connect(
            zelt, &QAction::triggered, this, &TTabellaProfessionistiForm::ImportadaZELTStudioTecnico1Click);
        // Actions placed on the grid serve twice: they form its context menu and their shortcuts
        // work while it has the focus.
        m_ui->cxGridPROFESSIONISTI->addActions({ append, remove, separator, zelt });
        m_ui->cxGridPROFESSIONISTI->setContextMenuPolicy(Qt::ActionsContextMenu);
        aggiornaDettaglio();
    }
    mostraFirma();
    // Registered last, when the table, model and bindings are all ready for an import.
    g_current = this;
}

void TTabellaProfessionistiForm::aggiornaDettaglio()
{
    // An empty table has no record for the detail fields, so they are hidden. When picking they
    // are hidden already and must not come back.
    if (!fPraticaForm)
        m_ui->dxLayoutControlPROFESSIONISTIItemDETTAGLIO->setVisible(!m_table->isEmpty());
}

// Writes to the same archive path that FormShow() read from. Dataset errors are left to the
// caller.
void TTabellaProfessionistiForm::salva()
{
    technicianstable::saveTechnicians(*m_table, techniciansarchive::archivePath());
}

void TTabellaProfessionistiForm::cxButtonOKClick()
{
    if (!fPraticaForm)
        return;
    try {
        // If the copy fails, the dialog stays open and the flag below is not set, so it can still
        // be closed the usual way.
        technicianstable::pickTechnician(*m_table, *fPraticaForm);
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
        return;
    }
    // Must be set before accept(), so that a close event caused by it goes to the base class and
    // is not turned into a press of the close button.
    m_closing = true;
    accept();
}

void TTabellaProfessionistiForm::cxButtonCHIUDIClick()
{
    // Only the editing use writes the archive; cancelling a pick leaves the file alone. A failed
    // save is reported and the dialog closes all the same.
    if (!fPraticaForm) {
        try {
            salva();
        } catch (const dataset::DataSetError& e) {
            MostraErrore(e.message());
        }
    }
    m_closing = true;
    reject();
}

void TTabellaProfessionistiForm::closeEvent(QCloseEvent* event)
{
    // Closing the window by its frame is redirected to the close button's code, so that the
    // archive is saved there too. The event is ignored because that code ends the dialog itself;
    // with m_closing set, a further close event goes straight through.
    if (!m_closing) {
        event->ignore();
        cxButtonCHIUDIClick();
        return;
    }
    QDialog::closeEvent(event);
}

void TTabellaProfessionistiForm::MenuItemAPPENDIClick()
{
    try {
        technicianstable::appendTechnician(*m_table);
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
    }
    // Runs after an error as well, so the grid always shows the row that the dataset holds as
    // current.
    m_ui->cxGridPROFESSIONISTI->selectRow(m_table->currentRow());
    aggiornaDettaglio();
}

void TTabellaProfessionistiForm::MenuItemELIMINAClick()
{
    // The default answer is No, so pressing Enter by mistake deletes nothing. An empty table asks
    // no question.
    if (m_table->isEmpty()
        || !ChiediSiNo(QStringLiteral("Eliminare soggetto selezionato?"), MessageButton::No))
        return;
    m_table->checkBrowseMode();
    m_table->deleteRecord();
    // Deleting the last technician leaves the detail fields without a record, so they have to be
    // hidden again.
    aggiornaDettaglio();
}

// Called by the dataset's signals, which can arrive while it is closed or empty. Then, and when
// FIRMA is null or holds no readable picture, the box is emptied so that the previous technician's
// signature does not remain.
void TTabellaProfessionistiForm::mostraFirma()
{
    const dataset::Field* firma
        = m_table->isActive() && !m_table->isEmpty() ? m_table->findField(QStringLiteral("FIRMA")) : nullptr;
    const QImage picture = firma && !firma->isNull() ? CaricaBitmapDaCampo(*firma).image() : QImage();
    QLabel* box = m_ui->cxDBImageFIRMA;
    if (picture.isNull()) {
        box->setPixmap({});
        return;
    }
    // The minimum size is the lower bound, as the label may be smaller before it is laid out:
    // contents of 100 x 30 and a minimum of 200 x 80 give 200 x 80. A picture of 400 x 100 is then
    // reduced to 200 x 50, while one of 150 x 60 keeps its size, since pictures are never
    // enlarged.
    const QSize area = box->contentsRect().size().expandedTo(box->minimumSize());
    const bool larger = picture.width() > area.width() || picture.height() > area.height();
    box->setPixmap(QPixmap::fromImage(
        larger ? picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation) : picture));
}

void TTabellaProfessionistiForm::cxButtonADDClick()
{
    // Without an active dataset, a FIRMA field and a current record there is nowhere to put a
    // picture, so the file dialog is not opened.
    dataset::Field* firma = m_table->isActive() ? m_table->findField(QStringLiteral("FIRMA")) : nullptr;
    if (!firma || m_table->isEmpty())
        return;
    FileDialogRequest request;
    request.caption = kTitoloDialogoImmagine;
    request.folder = Settaggi::cDocumentiPath;
    request.filter = kFiltroDialogoImmagine;
    request.parent = this;
    const QString chosen = FileDialogSeam::instance().getOpenFileName(request);
    if (chosen.isEmpty())
        return;
    try {
        ImportaImmagine(chosen, firma);
    } catch (const dataset::DataSetError& e) {
        // Drops an edit that the failed import may have left open, so the record keeps its former
        // values.
        m_table->cancel();
        MostraErrore(e.message());
    }
}

void TTabellaProfessionistiForm::cxButtonDELClick()
{
    dataset::Field* firma = m_table->findField(QStringLiteral("FIRMA"));
    // Without a stored picture there is nothing to delete, so the user is not asked.
    if (!firma || m_table->isEmpty() || firma->asBytes().isEmpty())
        return;
    if (!ChiediSiNo(QStringLiteral("Eliminare l'immagine associata alla firma?"), MessageButton::No))
        return;
    // The field is changed inside an edit of its own. Posting it raises afterPost, which empties
    // the box through mostraFirma().
    m_table->edit();
    firma->clear();
    m_table->post();
}

void TTabellaProfessionistiForm::ImportadaZELTStudioTecnico1Click()
{
    if (!companionexchange::utilityStopped())
        return;
    // The answer comes back through ImportaProfessionistiDaZeltStudioTecnico().
    QString error;
    // The function is optional and set by whoever opens the form. A successful request shows
    // nothing here, as the data arrive later; a refused one shows the error text it filled in.
    if (!askCompanion)
        MostraFunzioneNonDisponibile();
    else if (!askCompanion(true, &error))
        MostraMessaggio(error);
}

void TTabellaProfessionistiForm::importaDaZelt()
{
    WaitCursor wait;
    try {
        const auto result = technicianstable::importFromCompanion(
            *m_table, companionexchange::exchangeFilePath(), techniciansarchive::archivePath());
        // A refused exchange file only goes to the log, while dataset errors are shown to the
        // user.
        if (result.outcome == companionexchange::Outcome::Refused)
            qWarning("companion: exchange file not taken: %s", qPrintable(result.error));
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
    }
    // An import into an empty table brings the first records, so the hidden detail fields must
    // appear.
    aggiornaDettaglio();
}

void MostraTabellaProfessionisti(
    QWidget* parent, DataSet* professionista, const CompanionRequest& askCompanion)
{
    TTabellaProfessionistiForm form(professionista, parent);
    // Has to be set before the dialog runs, since the import action calls it.
    form.askCompanion = askCompanion;
    try {
        // When the archive cannot be read, the error is shown and the dialog never opens.
        form.FormShow();
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
        return;
    }
    EseguiModale(form);
}

void ImportaProfessionistiDaZeltStudioTecnico()
{
    // An answer that arrives after the form was closed is dropped without a message.
    if (TTabellaProfessionistiForm* form = TTabellaProfessionistiForm::current())
        form->importaDaZelt();
}
