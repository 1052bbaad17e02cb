/*
 * Builds the technician's page from its generated form, passes the datasets on to a PageBinder,
 * and reports which of the form's buttons stand for which page commands.
 */
#include "case/TechnicianPage.h"

#include "case/PageBinder.h"
#include "case/PageButtonEdit.h"
#include "case/PageGroup.h"
#include "case/PageItem.h"
#include "case/PageMemoEdit.h"
#include "case/core/CaseControlNames.h"
#include "ui_TechnicianPage.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

TechnicianPage::TechnicianPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::TechnicianPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    // The alignment works on items that setupUi() has just created, so it has to come second.
    PageItem::alignGridColumns(this);
}

// Defaulted here because unique_ptr needs the complete Ui::TechnicianPage to delete it.
TechnicianPage::~TechnicianPage() = default;

QString TechnicianPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetTECNICO); }

void TechnicianPage::bind(const PraticaDatasets& datasets) { m_binder->bind(datasets); }

QList<PageCommand> TechnicianPage::commands() const
{
    using Kind = PageCommand::Kind;
    return {
        { Kind::Operations, ui->dxLayoutControlPROFESSIONISTAGroupDATI->headerButtons().value(0) },
        { Kind::IdentityDocument, ui->cxDBButtonEditTIPODOC->button(0), nullptr,
            QStringLiteral("PROFESSIONISTA") },
    };
}
