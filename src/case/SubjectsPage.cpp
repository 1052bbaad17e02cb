#include "case/SubjectsPage.h"

#include "case/PageItem.h"
#include "case/core/CaseControlNames.h"
#include "case/core/PraticaDatasets.h"
#include "ui_SubjectsPage.h"

#include <QStackedWidget>

SubjectsPage::SubjectsPage(QWidget* parent)
    : GridDetailPage(parent)
    , ui(std::make_unique<Ui::SubjectsPage>())
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
    // The window keeps the grid's tag; subjects taken from outside get TIPO = tag + 1.
    ui->cxGridSOGGETTI->setProperty(casecontrols::kTagProperty, 0);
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

void SubjectsPage::showNature(bool legalPerson) { ui->cxPageControlDETTAGLIOSOGGETTO->setCurrentIndex(legalPerson ? 1 : 0); }

QWidget* SubjectsPage::layoutControl() const { return ui->dxLayoutControlSOGGETTI; }

QComboBox* SubjectsPage::natureBox() const { return ui->cxDBComboBoxNATURA; }

QStackedWidget* SubjectsPage::detailSubPages() const { return ui->cxPageControlDETTAGLIOSOGGETTO; }
