/*
 * Shows the conclusions of the case: a judgement box and a cost box for the analyses, plus the
 * total of the costs. The constructor looks up the widgets of each analysis once and keeps them as
 * rows, and the later calls find their row by analysis number. The judgement boxes only display
 * their value, while the buttons of the cost boxes are handed out as commands for the case window
 * to carry out.
 */
#include "case/ConclusionsPage.h"

#include "case/PageBinder.h"
#include "case/PageButtonEdit.h"
#include "case/PageCodeCombo.h"
#include "case/PageGroup.h"
#include "case/PageItem.h"
#include "case/PageMemoEdit.h"
#include "case/core/AnalysisRules.h"
#include "case/core/CaseControlNames.h"
#include "ui_ConclusionsPage.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

/// Keeps a combo box showing its value without ever opening its list.
class ShowOnlyFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            // Returning true swallows the key, so typing and the arrow keys cannot change the
            // value. Tab and Backtab give false and go on to the combo box, which keeps keyboard
            // navigation working.
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

ConclusionsPage::ConclusionsPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::ConclusionsPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    const QList<std::pair<QString, QColor>> judgements = {
        { QStringLiteral("3"), QColor(46, 157, 72) },
        { QStringLiteral("4"), QColor(230, 160, 30) },
        { QStringLiteral("5"), QColor(208, 59, 48) },
    };
    QList<PageItem*> judgementItems;
    QList<PageItem*> costItems;
    const auto combos = findChildren<PageCodeCombo*>();
    for (PageCodeCombo* combo : combos) {
        for (const auto& [code, color] : judgements) {
            // Code 3 gets a green dot, 4 an orange one and 5 a red one. A combo box without one of
            // these codes yields a negative index and is left as it is for that code.
            const int i = combo->indexOfCode(code);
            if (i >= 0)
                combo->setItemIcon(i, PageCodeCombo::dotIcon(color));
        }
        // Only combo boxes placed directly inside a page item have a caption to align.
        if (auto* item = qobject_cast<PageItem*>(combo->parentWidget()))
            judgementItems << item;
    }
    const auto items = findChildren<PageItem*>();
    for (PageItem* item : items) {
        if (item->objectName().startsWith(QLatin1String("dxLayoutItemCOSTI")))
            costItems << item;
    }
    // The name of the total's item does not begin with the prefix tested above, so it is added by
    // hand to line its caption up with those of the costs.
    costItems << ui->dxLayoutItemTOTALECOSTI;
    PageItem::alignCaptions(judgementItems);
    PageItem::alignCaptions(costItems);
    // The rows of the analyses, as the analysis table names them on this form.
    for (const analysis::Analysis& a : analysis::analyses()) {
        // A name that is not on the form gives a null pointer and the row is kept all the same, so
        // users of a row must check each widget. The lookup relies on setupUi() having created the
        // widgets.
        Row row { a.number, findChild<QWidget*>(QLatin1String(a.conclusionsGroup)),
            findChild<QWidget*>(QLatin1String(a.costItem)),
            findChild<QComboBox*>(QLatin1String(a.judgementBox)) };
        // The combo box owns its filter, so both are destroyed together.
        if (row.judgement)
            row.judgement->installEventFilter(new ShowOnlyFilter(row.judgement));
        m_rows.append(row);
    }
    // The total stands under the cost boxes.
    if (!judgementItems.isEmpty())
        ui->dxLayoutControlCONCLUSIONIItemTOTALESPAZIO->setFixedWidth(
            judgementItems.first()->sizeHint().width());
}

ConclusionsPage::~ConclusionsPage() = default;

QString ConclusionsPage::tabSheetName() const
{
    return QString::fromLatin1(casecontrols::cxTabSheetCONCLUSIONI);
}

void ConclusionsPage::bind(const PraticaDatasets& datasets) { m_binder->bind(datasets); }

// Returns a pointer into m_rows, or null when no row has the analysis's number. It stays valid
// because the rows are added only in the constructor; changing the list later could leave it
// dangling.
const ConclusionsPage::Row* ConclusionsPage::rowOf(const analysis::Analysis& a) const
{
    for (const Row& row : m_rows) {
        if (row.number == a.number)
            return &row;
    }
    return nullptr;
}

// The two parts are switched independently, so a cost can stay visible while its conclusions are
// hidden. An analysis without a row is ignored.
void ConclusionsPage::showAnalysis(const analysis::Analysis& a, bool conclusionsVisible, bool costVisible)
{
    const Row* row = rowOf(a);
    if (!row)
        return;
    if (row->group)
        row->group->setVisible(conclusionsVisible);
    if (row->costItem)
        row->costItem->setVisible(costVisible);
}

void ConclusionsPage::setTotalCosts(const QString& total) { ui->cxTextEditTOTALECOSTI->setText(total); }

QWidget* ConclusionsPage::conclusionsGroup(const analysis::Analysis& a) const
{
    const Row* row = rowOf(a);
    return row ? row->group : nullptr;
}

QWidget* ConclusionsPage::costItem(const analysis::Analysis& a) const
{
    const Row* row = rowOf(a);
    return row ? row->costItem : nullptr;
}

QComboBox* ConclusionsPage::judgementBox(const analysis::Analysis& a) const
{
    const Row* row = rowOf(a);
    return row ? row->judgement : nullptr;
}

QLineEdit* ConclusionsPage::totalCosts() const { return ui->cxTextEditTOTALECOSTI; }

QList<PageCommand> ConclusionsPage::commands() const
{
    using Kind = PageCommand::Kind;
    // value(0) gives a null button when the group has no header button, where indexing would run
    // out of range.
    QList<PageCommand> commands {
        { Kind::LongTextPopup, ui->dxLayoutGroupCONCLUSIONI->headerButtons().value(0),
            ui->cxDBMemoCONCLUSIONI },
    };
    for (PageButtonEdit* cost : { ui->cxDBButtonEditCOSTILEGALE_G, ui->cxDBButtonEditCOSTIIPOCATASTALE_G,
             ui->cxDBButtonEditCOSTIURBANISTICA_G, ui->cxDBButtonEditCOSTISTRUTTURALE_G,
             ui->cxDBButtonEditCOSTIIMPIANTI_G, ui->cxDBButtonEditCOSTISICUREZZA_G,
             ui->cxDBButtonEditCOSTIAMBIENTALE_G, ui->cxDBButtonEditCOSTIMANUTENZIONE_G }) {
        // The dataset and field come from the box's own dataField property, so the command refers
        // to the field named on the box and no second list of names has to be kept in step.
        const auto [dataSet, field] = PageBinder::splitDataField(cost->property("dataField").toString());
        commands.append({ Kind::RegularisationCosts, cost->button(0), cost, dataSet, field });
    }
    return commands;
}
