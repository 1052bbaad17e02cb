/*
 * Presents the subjects' grid with its detail group and gives the case window the handles it needs
 * to drive them. The constructor passes the grid and the detail group to GridDetailPage, and
 * bind() then attaches the SOGGETTI dataset with its columns. commands() describes which button
 * starts which operation; nothing is connected to those buttons here.
 */
#include "case/SubjectsPage.h"

#include "case/PageButtonEdit.h"
#include "case/PageGroup.h"
#include "case/PageItem.h"
#include "case/PageMemoEdit.h"
#include "case/core/CaseControlNames.h"
#include "case/core/CaseTextFields.h"
#include "case/core/PraticaDatasets.h"
#include "ui_SubjectsPage.h"

#include <QAction>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

SubjectsPage::SubjectsPage(QWidget* parent)
    : GridDetailPage(parent)
    , ui(std::make_unique<Ui::SubjectsPage>())
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
    // The window keeps the grid's tag; subjects taken from outside get TIPO = tag + 1.
    ui->cxGridSOGGETTI->setProperty(casecontrols::kTagProperty, 0);
    // Must follow setupUi(), which creates both widgets.
    setListWidgets(ui->cxGridSOGGETTI, ui->dxLayoutControlSOGGETTIGroupDETTAGLIO);
}

SubjectsPage::~SubjectsPage() = default;

QString SubjectsPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetSOGGETTI); }

void SubjectsPage::bind(const PraticaDatasets& datasets)
{
    bindList(datasets, datasets.SOGGETTI,
        {
            { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Cognome / Ragione sociale"), 240 },
            { QStringLiteral("NOME"), QStringLiteral("Nome"), 170 },
            { QStringLiteral("CODFIS"), QStringLiteral("Codice fiscale"), 160 },
            { QStringLiteral("PIVA"), QStringLiteral("Partita IVA"), 110 },
            { QStringLiteral("NATURA"), QStringLiteral("Natura"), 0 },
        });
}

QWidget* SubjectsPage::detailDropTarget() const { return ui->cxGridSOGALLEGATI; }

// Switches the visible sub-page only; the NATURA field is not touched, so the caller keeps the two
// in step.
void SubjectsPage::showNature(bool legalPerson)
{
    ui->cxPageControlDETTAGLIOSOGGETTO->setCurrentIndex(legalPerson ? 1 : 0);
}

QWidget* SubjectsPage::layoutControl() const { return ui->dxLayoutControlSOGGETTI; }

QComboBox* SubjectsPage::natureBox() const { return ui->cxDBComboBoxNATURA; }

QStackedWidget* SubjectsPage::detailSubPages() const { return ui->cxPageControlDETTAGLIOSOGGETTO; }

QPushButton* SubjectsPage::folderButton() const { return ui->cxButtonSOGRISORSE; }

QPushButton* SubjectsPage::scannerButton() const { return ui->cxButtonSOGSCANNER; }

// Builds the list afresh at each call: four fixed commands, then one advanced editor for each long
// text, eight in all.
QList<PageCommand> SubjectsPage::commands() const
{
    using Kind = PageCommand::Kind;
    QList<PageCommand> commands {
        { Kind::Operations, ui->dxLayoutControlSOGGETTIGroupGRID->headerButtons().value(0),
            ui->cxGridSOGGETTI },
        { Kind::IdentityDocument, ui->cxDBButtonEditTIPODOCCCF->button(0), nullptr,
            QStringLiteral("SOGGETTI") },
        { Kind::DocumentsFolder, ui->cxButtonSOGRISORSE },
        { Kind::Scanner, ui->cxButtonSOGSCANNER },
    };
    // Both sub-pages have their own boxes for the same two fields, so LEGALI and NOTE each appear
    // twice, with a different box.
    const std::pair<PageMemoEdit*, const char*> longTexts[] = {
        { ui->cxDBBlobEditLEGALI1, "LEGALI" },
        { ui->cxDBBlobEditNOTEPF, "NOTE" },
        { ui->cxDBBlobEditLEGALI, "LEGALI" },
        { ui->cxDBBlobEditNOTEPG, "NOTE" },
    };
    for (const auto& [box, field] : longTexts) {
        commands.append(
            { Kind::AdvancedEdit, box->ensureAdvancedEditButton(), box, QStringLiteral("SOGGETTI"),
                QString::fromLatin1(field), casetextfields::advancedEditTitle(box->objectName()) });
    }
    return commands;
}
