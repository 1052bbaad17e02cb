/*
 * Reads a cadastral survey into a list of ticked rows and appends the chosen ones to the case's
 * properties. MostraImportaVisure() gives the form its file name, target and silent flag, then
 * runs the PDF or XML reading, which fills m_rows before the dialog opens. The dialog opens only
 * when rows were found and the target has a property dataset; its OK button checks for values that
 * would be cut and then hands the rows to SurveyImport. importSurveyPdfIntoCase() wraps all this
 * and afterwards keeps the survey file with the case.
 */
#include "importers/ImportaVisure.h"

#include "frame/DialogSeam.h"
#include "frame/MethodsGenerali.h"
#include "frame/core/CadastralTablesFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "frame/core/WaitCursor.h"
#include "importers/PropertyHandlersDetached.h"
#include "importers/core/CadastralSectionFile.h"
#include "importers/core/SurveyCopy.h"
#include "importers/core/SurveyPdfReader.h"
#include "importers/core/SurveyRowModel.h"
#include "importers/core/SurveyXmlReader.h"
#include "platform/dataset/DataSet.h"
#include "ui_ImportaVisure.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int kHelpContext = 380;

const QString kCaptionXml = QStringLiteral("Importa dati da visura per soggetto (formato XML)");

} // namespace

TImportaVisureForm::TImportaVisureForm(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TImportaVisureForm>())
{
    ui->setupUi(this);
    setProperty("helpContext", kHelpContext);

    // The model and the menu below are children of the dialog, so Qt deletes them with it and the
    // raw pointers need no cleanup.
    m_rows = new SurveyRowModel(this);
    QTableView* grid = ui->cxGridDATICATASTALI;
    grid->setModel(m_rows);
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionResizeMode(SurveyRowModel::ImportColumn, QHeaderView::Fixed);
    header->resizeSection(SurveyRowModel::ImportColumn, 28);
    header->resizeSection(SurveyRowModel::ComuneColumn, 260);
    header->resizeSection(SurveyRowModel::CatastoColumn, 70);
    header->resizeSection(SurveyRowModel::FoglioColumn, 80);
    header->resizeSection(SurveyRowModel::MappaleColumn, 90);
    header->resizeSection(SurveyRowModel::SubColumn, 70);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenuVISURE"));
    m_popup->addAction(ui->SelezionaTutti);
    m_popup->addAction(ui->Deselezionatutti);
    // Both actions lead to one slot, which tells them apart by the sender pointer; triggered()
    // itself carries only a bool, so each lambda passes its own action.
    connect(
        ui->SelezionaTutti, &QAction::triggered, this, [this] { SelezionaTuttiClick(ui->SelezionaTutti); });
    connect(ui->Deselezionatutti, &QAction::triggered, this,
        [this] { SelezionaTuttiClick(ui->Deselezionatutti); });
    // For a scroll area Qt gives this position in viewport coordinates, so it is mapped through
    // the viewport; mapping through the grid would shift the menu by the height of the header.
    connect(grid, &QWidget::customContextMenuRequested, this,
        [this, grid](const QPoint& pos) { m_popup->popup(grid->viewport()->mapToGlobal(pos)); });

    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TImportaVisureForm::ButtonINSERISCIClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where ui_ImportaVisure.h is included: the unique_ptr needs the complete Ui type to
// delete it, and the header only declares that type.
TImportaVisureForm::~TImportaVisureForm() = default;

void TImportaVisureForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // A dialog that is hidden and shown again gets another show event; the flag keeps the centring
    // and the handler installation to the first one, so a position chosen by the user survives.
    m_shown = true;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    MethodsGenerali::installHandlers(this, MethodsGenerali::Handler::Keys | MethodsGenerali::Handler::Wheel);
    ui->cxGridDATICATASTALI->setFocus();
}

void TImportaVisureForm::CreaTabellaVisura() { m_rows->setRows({}); }

bool TImportaVisureForm::LeggiVisuraPDF()
{
    // Declared before the reader, which keeps a pointer to it. The table file is not opened here
    // but at the reader's first section question.
    CadastralSectionFile ClientDataSetSEZCT(Settaggi::cSystemPath + QStringLiteral("/SEZCT.CDS"));
    SurveyPdfReader reader(&ClientDataSetSEZCT);
    {
        // The block restores the normal cursor before any of the message boxes below appear.
        WaitCursor cursor;
        CreaTabellaVisura();
        reader.read(cFileName);
        m_rows->setRows(reader.rows());
    }
    // Tested apart from the row count: an unreadable section table costs only the section codes,
    // so the rows found still count as a successful reading.
    if (!ClientDataSetSEZCT.errorString().isEmpty())
        MostraErrore(ClientDataSetSEZCT.errorString());
    if (m_rows->rowCount() == 0) {
        MostraMessaggio(reader.errorString());
        return false;
    }
    if (!lSilent)
        MostraMessaggio(reader.doneMessage());
    return true;
}

bool TImportaVisureForm::LeggiVisuraXML(const QString& fileName)
{
    // Without a municipality table, or when it has no CODICE field, each lookup answers with an
    // empty name and the survey is still read.
    const dataset::DataSet* comuni = m_target.COMUNI;
    const bool byCode = comuni && comuni->findField(QStringLiteral("CODICE"));
    SurveyXmlReader reader([comuni, byCode](const QString& code) {
        return byCode ? comuni->lookup(QStringLiteral("CODICE"), code, QStringLiteral("COMUNE")).toString()
                      : QString();
    });
    {
        WaitCursor cursor;
        CreaTabellaVisura();
        reader.read(fileName);
        m_rows->setRows(reader.rows());
    }
    if (m_rows->rowCount() == 0) {
        MostraMessaggio(reader.errorString());
        return false;
    }
    return true;
}

void TImportaVisureForm::ButtonINSERISCIClick()
{
    const QList<SurveyRow>& rows = m_rows->rows();
    // With no property list or no ticked row there is nothing to insert: the dialog closes as
    // accepted and m_result keeps its empty default.
    if (!m_target.IMMOBILI
        || std::none_of(rows.cbegin(), rows.cend(), [](const SurveyRow& row) { return row.IMPORT; })) {
        accept();
        return;
    }
    const SurveyImportOptions options { ui->cxCheckBoxDIVIDIINPORZIONI->isChecked() };
    // Declared at function level because `tables` may point into it until the insertion is over.
    std::optional<MethodsGenerali::InMemoryCadastralTables> systemTables;
    const MethodsGenerali::CadastralTables* tables = m_target.tables;
    if (!tables) {
        // Only ticked rows count here, so an unticked row whose right uses the usufruct bands does
        // not ask for them.
        const bool usufruct = std::any_of(rows.cbegin(), rows.cend(), [](const SurveyRow& row) {
            return row.IMPORT && MethodsGenerali::usesUsufructBands(row.DIRITTO);
        });
        QString error;
        systemTables = MethodsGenerali::loadCadastralTables(usufruct, &error);
        if (!systemTables) {
            MostraErrore(error);
            reject();
            return;
        }
        tables = &*systemTables;
    }
    SurveyImport import(
        *m_target.IMMOBILI, SurveyImportLookups { m_target.COMUNI, m_target.QUALITATERRENI, tables });
    // The check runs before anything is inserted. Refusing returns without accept() or reject(),
    // which leaves the dialog open with its ticks as they were.
    const QList<SurveyCutValue> cut = import.cutValues(rows, options);
    if (!cut.isEmpty() && !ChiediOkAnnulla(cutValuesQuestion(cut), MessageButton::Cancel))
        return;
    {
        WaitCursor cursor;
        // Destroyed before the cursor guard at the end of the block, so the property handlers are
        // attached again before an error is shown or the dialog closes.
        PropertyHandlersDetached detached(m_target.propertyHandlers);
        m_result = import.insert(rows, options);
    }
    if (!m_result.ok())
        MostraErrore(m_result.error);
    accept();
}

void TImportaVisureForm::SelezionaTuttiClick(QObject* sender)
{
    m_rows->setAllTicked(sender == ui->SelezionaTutti);
}

bool MostraImportaVisure(const QString& cFileName, const SurveyImportTarget& fPraticaForm, bool lSilent)
{
    TImportaVisureForm form(fPraticaForm.parent);
    form.cFileName = cFileName;
    form.setTarget(fPraticaForm);
    form.lSilent = lSilent;
    bool found = false;
    // suffix() is the text after the last dot, so "visura.pdf.xml" counts as XML, while a name
    // without a dot goes to the PDF reader.
    if (QFileInfo(cFileName).suffix().toUpper() == QLatin1String("XML")) {
        found = form.LeggiVisuraXML(cFileName);
        form.setWindowTitle(kCaptionXml);
    } else {
        found = form.LeggiVisuraPDF();
    }
    if (found && fPraticaForm.IMMOBILI)
        DialogSeam::instance().exec(form);
    return found;
}

bool importSurveyPdfIntoCase(const SurveyImportTarget& target, const QString& cFileName, bool lSilent)
{
    if (!MostraImportaVisure(cFileName, target, lSilent))
        return false;
    QString error;
    // An empty result is the sign of a failed copy. It is reported but does not change the return
    // value, since rows may already have been inserted in the case.
    if (copySurveyIntoCase(cFileName, target.caseFolder, &error).isEmpty())
        MostraErrore(QStringLiteral("Impossibile copiare la visura nella pratica\r\n") + error);
    else if (target.workFolderChanged)
        target.workFolderChanged();
    return true;
}
