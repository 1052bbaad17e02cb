/*
 * Builds the document register page and exposes its file list and scanner button. It holds no
 * register data and starts no scan itself: callers fill the list through fileList() and connect
 * the button taken from commands() or scannerButton().
 */
#include "case/RegisterPage.h"

#include "case/PageButtonEdit.h"
#include "case/PageFileList.h"
#include "case/PageGroup.h"
#include "case/PageItem.h"
#include "case/PageMemoEdit.h"
#include "case/core/CaseControlNames.h"
#include "ui_RegisterPage.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

RegisterPage::RegisterPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::RegisterPage>())
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
}

RegisterPage::~RegisterPage() = default;

QString RegisterPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetALLEGATI); }

// Has no effect, so the list's content does not depend on when binding happens.
void RegisterPage::bind(const PraticaDatasets&) { }

PageFileList* RegisterPage::fileList() const { return ui->cxGridREGISTRODOCUMENTI; }

QPushButton* RegisterPage::scannerButton() const { return ui->cxButtonREGISTROSCANNER; }

QList<PageCommand> RegisterPage::commands() const
{
    return { { PageCommand::Kind::Scanner, ui->cxButtonREGISTROSCANNER } };
}
