/*
 * Shows the subjects and the properties read from a document on two successive pages and inserts
 * them into the case when OK is pressed on the second. MostraImportaTolv settles which cadastral
 * tables to use, reads the file, and opens the form only for content without an error and with
 * something in it. The form takes that content over, and the details, the check for cut values and
 * the insertion all work from it.
 */
#include "importers/ImportaTolv.h"

#include "frame/DialogSeam.h"
#include "frame/core/CadastralTablesFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "frame/core/WaitCursor.h"
#include "importers/PropertyHandlersDetached.h"
#include "importers/core/TolvListModel.h"
#include "ui_ImportaTolv.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <optional>

namespace {

// The model goes in first, since the column widths and the selection depend on it. Selecting row 0
// also makes it the current row, which gives showDetails() something to show at once.
void setUpGrid(QTableView* grid, QAbstractItemModel* model)
{
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->resizeColumnsToContents();
    if (model->rowCount() > 0)
        grid->selectRow(0);
}

// An empty value still gives its label: "Sub." with "3" reads "Sub.: 3", without a value "Sub.: ".
QString line(const char* label, const QString& value)
{
    return QString::fromUtf8(label) + QStringLiteral(": ") + value;
}

} // namespace

TImportaTolvForm::TImportaTolvForm(const SiblingImportTarget& target, TolvContent content)
    : QDialog(target.parent)
    , ui(std::make_unique<Ui::TImportaTolvForm>())
    , m_target(target)
    , m_content(std::move(content))
{
    ui->setupUi(this);
    // Both models are built from m_content, because the parameter was already moved from in the
    // initialiser list.
    m_subjects = new TolvListModel(m_content, TolvListModel::List::Subjects, this);
    m_properties = new TolvListModel(m_content, TolvListModel::List::Properties, this);
    setUpGrid(ui->cxGridSOGGETTI, m_subjects);
    setUpGrid(ui->cxGridIMMOBILI, m_properties);
    ui->cxPageControlTOLV->setCurrentIndex(0);
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TImportaTolvForm::cxButtonOKClick);
    connect(ui->cxButtonINDIETRO, &QPushButton::clicked, this, &TImportaTolvForm::cxButtonINDIETROClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cxPageControlTOLV, &QStackedWidget::currentChanged, this,
        &TImportaTolvForm::cxPageControlTOLVChange);
    // setModel() gives a grid its selection model, so these connections have to come after
    // setUpGrid().
    connect(ui->cxGridSOGGETTI->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TImportaTolvForm::showDetails);
    connect(ui->cxGridIMMOBILI->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TImportaTolvForm::showDetails);
    // The page and the rows were set before the signals were connected, so both slots are called
    // once by hand for the initial state.
    cxPageControlTOLVChange();
    showDetails();
}

TImportaTolvForm::~TImportaTolvForm() = default;

void TImportaTolvForm::cxPageControlTOLVChange()
{
    ui->cxButtonINDIETRO->setEnabled(ui->cxPageControlTOLV->currentIndex() == 1);
}

void TImportaTolvForm::cxButtonINDIETROClick() { ui->cxPageControlTOLV->setCurrentIndex(0); }

void TImportaTolvForm::cxButtonOKClick()
{
    // On the first page OK only moves on to the properties; nothing is written until it is pressed
    // again.
    if (ui->cxPageControlTOLV->currentIndex() == 0) {
        ui->cxPageControlTOLV->setCurrentIndex(1);
        return;
    }
    if (m_target.SOGGETTI && m_target.IMMOBILI) {
        const QList<TolvCutValue> cut = tolvCutValues(m_content, *m_target.SOGGETTI, *m_target.IMMOBILI);
        // Asked before anything is inserted: a refusal returns to the open dialog with the data
        // sets untouched.
        if (!cut.isEmpty() && !ChiediOkAnnulla(tolvCutValuesQuestion(cut), MessageButton::Cancel))
            return;
        {
            WaitCursor cursor;
            // Keeps the property handlers detached during the insertion. Both guards end with the
            // block, before an error box can open.
            PropertyHandlersDetached detached(m_target.propertyHandlers);
            m_result = InserisciTolv(m_content, *m_target.SOGGETTI, *m_target.IMMOBILI);
        }
        if (!m_result.error.isEmpty())
            MostraErrore(m_result.error);
    }
    accept();
}

// Refreshes both labels whichever grid changed. The grid's row is used directly as the index into
// the list of m_content, so the models must keep the order of those lists. With no current row the
// index is -1 and the label is cleared.
void TImportaTolvForm::showDetails()
{
    const int s = ui->cxGridSOGGETTI->currentIndex().row();
    if (s >= 0 && s < m_content.subjects.size()) {
        const TolvSubject& x = m_content.subjects[s];
        ui->cxLabelDETTAGLIOSOGGETTO->setText(
            QStringList { line("Cognome", x.COGNOME_RAGSOC), line("Nome", x.NOME),
                line("Nato a", x.LDINAS + QStringLiteral(" (") + x.PDINAS + QStringLiteral(")")),
                line("il", x.DDINAS.toString(QStringLiteral("dd/MM/yyyy"))), line("Sesso", x.SESSO),
                line("Codice fiscale", x.CODFIS),
                line("Residente a", x.LDIRES + QStringLiteral(" (") + x.PDIRES + QStringLiteral(")")),
                line("C.A.P.", x.CAPDIRES), line("Indirizzo", x.IDIRES + QLatin1Char(' ') + x.NCIVICODIRES) }
                .join(QLatin1Char('\n')));
    } else {
        ui->cxLabelDETTAGLIOSOGGETTO->clear();
    }
    const int p = ui->cxGridIMMOBILI->currentIndex().row();
    if (p >= 0 && p < m_content.properties.size()) {
        const TolvProperty& x = m_content.properties[p];
        // The income is written with two decimals in the default locale: 512.5 reads "512,50"
        // where the comma is the decimal sign.
        ui->cxLabelDETTAGLIOIMMOBILE->setText(QStringList { line("Catasto", x.CATASTO),
            line("Ubicazione", x.UBICAZIONE), line("Zona censuaria", x.ZONA), line("Sezione", x.SEZIONE),
            line("Foglio", x.FOGLIO), line("Mappale", x.MAPPALE), line("Sub.", x.SUB),
            line("Categoria", x.CATEGORIA), line("Classe", x.CLASSE), line("Consistenza", x.CONSISTENZA),
            line("Rendita", QLocale().toString(x.RENDITA, 'f', 2)) }
                                                  .join(QLatin1Char('\n')));
    } else {
        ui->cxLabelDETTAGLIOIMMOBILE->clear();
    }
}

void MostraImportaTolv(const SiblingImportTarget& target, const QString& fileName)
{
    // Declared at function level because `tables` may point into it, and the reading below still
    // uses that pointer. It stays empty when the target brings its own tables.
    std::optional<MethodsGenerali::InMemoryCadastralTables> systemTables;
    const MethodsGenerali::CadastralTables* tables = target.tables;
    if (!tables) {
        QString error;
        systemTables = MethodsGenerali::loadCadastralTables(true, &error);
        if (!systemTables) {
            MostraErrore(error);
            return;
        }
        tables = &*systemTables;
    }
    TolvContent content;
    {
        WaitCursor cursor;
        content = LeggiTolv(fileName, Settaggi::cTempPath, tables);
    }
    if (!content.ok()) {
        // Finding nothing is told as a plain message, other failures as errors. Only the start is
        // compared, so the text may go on with details.
        if (content.error.startsWith(tolvNothingFoundMessage()))
            MostraMessaggio(content.error);
        else
            MostraErrore(content.error);
        return;
    }
    // A reading can succeed and still deliver nothing to list, which gets the same message as
    // above.
    if (content.empty()) {
        MostraMessaggio(tolvNothingFoundMessage());
        return;
    }
    // The content is moved into the form and must not be used here afterwards.
    TImportaTolvForm form(target, std::move(content));
    DialogSeam::instance().exec(form);
}
