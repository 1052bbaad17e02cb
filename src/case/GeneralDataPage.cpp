/*
 * Shows two long texts of the case in memos and leaves their loading and storing to a PageBinder.
 * It opens no popup itself: commands() pairs each memo with its group's header button for the
 * caller to connect.
 */
#include "case/GeneralDataPage.h"

#include "case/PageBinder.h"
#include "case/PageButtonEdit.h"
#include "case/PageGroup.h"
#include "case/PageItem.h"
#include "case/PageMemoEdit.h"
#include "case/core/CaseControlNames.h"
#include "ui_GeneralDataPage.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

GeneralDataPage::GeneralDataPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::GeneralDataPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
}

GeneralDataPage::~GeneralDataPage() = default;

QString GeneralDataPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetDATI); }

void GeneralDataPage::bind(const PraticaDatasets& datasets) { m_binder->bind(datasets); }

QList<QWidget*> GeneralDataPage::textBoxes() const { return { ui->cxDBMemoSCOPO, ui->cxDBMemoNOTE }; }

QList<PageCommand> GeneralDataPage::commands() const
{
    using Kind = PageCommand::Kind;
    // value(0) gives null when a group has no header button, so the command stays in the list with
    // a null button.
    return {
        { Kind::LongTextPopup, ui->dxLayoutControlDATIGroupSCOPO->headerButtons().value(0),
            ui->cxDBMemoSCOPO },
        { Kind::LongTextPopup, ui->dxLayoutControlDATIGroupNOTE->headerButtons().value(0), ui->cxDBMemoNOTE },
    };
}
