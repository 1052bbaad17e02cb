/*
 * Imports one property picked from a document that holds lots with properties below them.
 * MostraImportaKR3 unpacks the file, reads its tree and stops with a message unless there is a
 * property to offer. The form then shows the tree, and the type stored in each row decides both
 * whether OK is enabled and whether chosenProperty() yields an id. The copy reads from the
 * unpacked folder, which therefore has to last until the dialog has ended.
 */
#include "importers/ImportaKR3.h"

#include "frame/DialogSeam.h"
#include "frame/core/RoutineMessaggi.h"
#include "ui_ImportaKR3.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int kTipoRole = Qt::UserRole;

// The item has no owner yet: the caller must add it to a lot or to the tree. Column 2 carries the
// id as text, from where chosenProperty() reads it back.
QTreeWidgetItem* nodeItem(const casecopy::Kr3Node& node)
{
    auto* item = new QTreeWidgetItem;
    const QStyle* style = QApplication::style();
    item->setIcon(0, style->standardIcon(node.TIPO > 0 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    item->setData(0, kTipoRole, node.TIPO);
    item->setText(1, node.DESCRIZIONE);
    item->setText(2, QString::number(node.IDUNICO));
    return item;
}

} // namespace

// The valuation document has no maintenance analysis: the form has no combo for it.
TImportaKR3Form::TImportaKR3Form(
    const CaseDocumentImportTarget& target, const casecopy::Kr3Tree& tree, QString sourceFolder)
    : CopyModesForm(target)
    , ui(std::make_unique<Ui::TImportaKR3Form>())
    , m_sourceFolder(std::move(sourceFolder))
{
    ui->setupUi(this);
    QTreeWidget* view = ui->cxTreeListIMMOBILI;
    // Column 2 holds the IDUNICO, needed by the code but not by the user.
    view->setColumnHidden(2, true);
    view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    attachButtons(ui->cxButtonOK, ui->cxButtonANNULLA);

    QTreeWidgetItem* first = nullptr;
    for (const casecopy::Kr3Node& lot : tree.lots) {
        QTreeWidgetItem* lotItem = nodeItem(lot);
        for (const casecopy::Kr3Node& child : lot.children) {
            QTreeWidgetItem* item = nodeItem(child);
            lotItem->addChild(item);
            if (!first)
                first = item;
        }
        view->addTopLevelItem(lotItem);
    }
    view->expandAll();
    connect(view, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* focused) { cxTreeListIMMOBILIFocusedNodeChanged(focused); });
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TImportaKR3Form::cxButtonOKClick);
    // Preselects a property only when the first lot has one, which is then `first`. With an empty
    // first lot the choice is left to the user.
    if (first && !tree.lots.isEmpty() && tree.lots.first().children.size() > 0)
        view->setCurrentItem(first);
    // Without a preselection no change signal arrives, so the state of OK is set here by hand; a
    // null item disables it.
    cxTreeListIMMOBILIFocusedNodeChanged(view->currentItem());
}

TImportaKR3Form::~TImportaKR3Form() = default;

QTreeWidget* TImportaKR3Form::tree() const { return ui->cxTreeListIMMOBILI; }

void TImportaKR3Form::cxTreeListIMMOBILIFocusedNodeChanged(QTreeWidgetItem* focused)
{
    okButton()->setEnabled(focused && focused->data(0, kTipoRole).toInt() > 0);
}

qint64 TImportaKR3Form::chosenProperty() const
{
    const QTreeWidgetItem* item = ui->cxTreeListIMMOBILI->currentItem();
    return item && item->data(0, kTipoRole).toInt() > 0 ? item->text(2).toLongLong() : 0;
}

void TImportaKR3Form::cxButtonOKClick()
{
    const qint64 property = chosenProperty();
    if (property <= 0)
        return;
    const casecopy::Modes chosen = modes();
    const bool done = runCopy(
        [&](casecopy::Destination& destination, casecopy::Pass pass) {
            return casecopy::ImportaKR3(m_sourceFolder, property, chosen, destination, pass);
        },
        18);
    // A copy that was not completed leaves the dialog open with the choice intact.
    if (done)
        accept();
}

void MostraImportaKR3(const CaseDocumentImportTarget& target, const QString& fileName)
{
    // Declared before the form and so destroyed after it, which keeps the folder there for the
    // copy.
    UnpackedDocument source;
    QString error;
    if (!source.open(fileName, &error)) {
        MostraErrore(error);
        return;
    }
    const casecopy::Kr3Tree tree = casecopy::CaricaArchivioKR3(source.folder());
    if (!tree.error.isEmpty()) {
        MostraErrore(tree.error);
        return;
    }
    if (!tree.hasProperties) {
        MostraMessaggio(QStringLiteral("Impossibile importare dati dal file selezionato"));
        return;
    }
    TImportaKR3Form form(target, tree, source.folder());
    DialogSeam::instance().exec(form);
}
