/*
 * Builds the print options page from its form and offers its picture buttons to the case window,
 * singly or as commands. Data binding is passed on whole to the PageBinder, which is a child of
 * the page and is deleted with it.
 */
#include "case/PrintOptionsPage.h"

#include "case/PageBinder.h"
#include "case/PageButtonEdit.h"
#include "case/PageGroup.h"
#include "case/PageItem.h"
#include "case/PageMemoEdit.h"
#include "case/core/CaseControlNames.h"
#include "ui_PrintOptionsPage.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

PrintOptionsPage::PrintOptionsPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::PrintOptionsPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
PrintOptionsPage::~PrintOptionsPage() = default;

QString PrintOptionsPage::tabSheetName() const
{
    return QString::fromLatin1(casecontrols::cxTabSheetOPZIONISTAMPA);
}

void PrintOptionsPage::bind(const PraticaDatasets& datasets) { m_binder->bind(datasets); }

QPushButton* PrintOptionsPage::addPictureButton() const { return ui->cxButtonADD; }
QPushButton* PrintOptionsPage::deletePictureButton() const { return ui->cxButtonDEL; }
QPushButton* PrintOptionsPage::viewPictureButton() const { return ui->cxButtonVIEW; }

// Pairs the buttons with command kinds, so a caller can connect them without knowing their names.
QList<PageCommand> PrintOptionsPage::commands() const
{
    using Kind = PageCommand::Kind;
    return {
        { Kind::PictureAppend, ui->cxButtonADD },
        { Kind::PictureDelete, ui->cxButtonDEL },
        { Kind::PictureView, ui->cxButtonVIEW },
    };
}
