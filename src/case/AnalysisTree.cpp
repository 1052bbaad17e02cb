/*
 * Builds a two-column tree from the static node table and finds its nodes by picture number.
 * Captions and pictures live on column 0, statuses on column 1, and the delegate reads both while
 * painting. Focus changes pass through a single-shot timer before being reported, so that quick
 * moves collapse into one signal; Enter and an explicit flush skip the wait. Row heights follow
 * the wrapped captions, so a change of width schedules a new layout and tells the parent layout
 * that the size hint changed.
 */
#include "case/AnalysisTree.h"

#include "case/core/CaseControlNames.h"
#include "case/core/CaseNavigation.h"
#include "case/core/StatusPictures.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int kStatusColumnWidth = 22;

class AnalysisTreeDelegate final : public QStyledItemDelegate
{
public:
    explicit AnalysisTreeDelegate(AnalysisTree* tree)
        : QStyledItemDelegate(tree)
        , m_tree(tree)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Status and target belong to the whole node, so both columns look at the item through
        // column 0.
        const QTreeWidgetItem* node = m_tree->itemFromIndex(index.siblingAtColumn(0));
        if (AnalysisTree::isStruckOut(node))
            opt.font.setStrikeOut(true);
        else if (node && node == m_tree->targetNode())
            opt.font.setUnderline(true);
        if (index.column() != 1) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        // The base class paints only background and selection for the status column; the picture
        // is then drawn by hand, centred in the cell.
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        QStyledItemDelegate::paint(painter, opt, index);
        const QVariant status = index.data(AnalysisTree::StatusRole);
        if (status.isValid()) {
            const QIcon icon = statuspictures::icon(status.toInt());
            if (!icon.isNull()) {
                QRect picture(0, 0, 16, 16);
                picture.moveCenter(option.rect.center());
                icon.paint(painter, picture, Qt::AlignCenter);
            }
        }
    }

    // QTreeView gives a delegate no width to wrap in, so the height of a wrapped caption is
    // measured here against the width of the caption column at the node's depth.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() != 0)
            return size;
        int depth = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++depth;
        // The margin is the style's focus margin plus one pixel, taken on both sides. With a
        // caption column of 178 pixels, a node at depth 1, an indentation of 14 and a margin of 3,
        // the text has 178 - 14 - 6 = 158 pixels to wrap in.
        const int margin = m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 1;
        const int width = m_tree->header()->sectionSize(0) - depth * m_tree->indentation() - 2 * margin;
        // Before the header has a usable width there is nothing to wrap against, so the unwrapped
        // size stands.
        if (width <= 0)
            return size;
        QFont font = option.font;
        const QFontMetrics metrics(font);
        const QRect text = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap | Qt::AlignLeft,
            index.data(Qt::DisplayRole).toString());
        // The row never gets lower than the base size; the four extra pixels keep wrapped lines
        // off the row's edges.
        size.setHeight(qMax(size.height(), text.height() + 4));
        return size;
    }

private:
    AnalysisTree* m_tree;
};

} // namespace

AnalysisTree::AnalysisTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(casecontrols::cxTreeListANALISI);
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    setUniformRowHeights(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held, and the node under the
    // pointer would not be followed.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setIndentation(14);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Fixed);
    header()->resizeSection(1, kStatusColumnWidth);
    setItemDelegate(new AnalysisTreeDelegate(this));
    // Row heights of wrapped captions depend on the column width, which QTreeView does not
    // recompute on its own.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        scheduleDelayedItemsLayout();
        updateGeometry();
    });

    QList<QTreeWidgetItem*> made;
    // A node's parent is an index into the nodes already made, so the table must list each parent
    // before its children. A negative parent makes a top-level node.
    for (const casenav::TreeNode& n : casenav::treeNodes()) {
        auto* item = n.parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(made.at(n.parent));
        item->setText(0, QString::fromUtf8(n.caption));
        item->setData(0, PictureRole, n.picture);
        item->setToolTip(0, QString::fromUtf8(n.caption));
        made.append(item);
    }
    expandAll();

    m_delay.setSingleShot(true);
    m_delay.setInterval(1000);
    connect(&m_delay, &QTimer::timeout, this, &AnalysisTree::reportFocusChange);
    connect(this, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem*) { onCurrentItemChanged(current); });
}

AnalysisTree::~AnalysisTree() = default;

QTreeWidgetItem* AnalysisTree::nodeByPicture(int picture) const
{
    // The iterator takes a non-const tree; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<AnalysisTree*>(this)); *it; ++it) {
        if (pictureOf(*it) == picture)
            return *it;
    }
    return nullptr;
}

int AnalysisTree::pictureOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, PictureRole).toInt() : -1;
}

void AnalysisTree::setStatus(int picture, const QVariant& status)
{
    // An unknown picture number is ignored. The tooltip follows the status, and an invalid status
    // empties both.
    if (QTreeWidgetItem* node = nodeByPicture(picture)) {
        node->setData(1, StatusRole, status);
        node->setToolTip(1, status.isValid() ? statuspictures::caption(status.toInt()) : QString());
    }
}

QVariant AnalysisTree::status(int picture) const
{
    const QTreeWidgetItem* node = nodeByPicture(picture);
    return node ? node->data(1, StatusRole) : QVariant();
}

bool AnalysisTree::isStruckOut(const QTreeWidgetItem* node)
{
    if (!node)
        return false;
    const QVariant status = node->data(1, StatusRole);
    return status.isValid() && status.toInt() == -1;
}

void AnalysisTree::flushFocusChange()
{
    // Stopping the timer first keeps the same change from being reported a second time when the
    // delay would have run out.
    if (m_delay.isActive()) {
        m_delay.stop();
        reportFocusChange();
    }
}

void AnalysisTree::clearFocusSilently()
{
    // Removing the current item emits currentItemChanged at once; the flag keeps that from
    // starting the delay again. Forgetting the reported node makes the next report start from
    // null.
    m_silent = true;
    m_delay.stop();
    setCurrentItem(nullptr);
    clearSelection();
    m_reported = nullptr;
    m_silent = false;
}

void AnalysisTree::onCurrentItemChanged(QTreeWidgetItem*)
{
    if (m_silent)
        return;
    m_delay.start();
}

void AnalysisTree::reportFocusChange()
{
    // The previous node is the one last reported, not the one last focused: moving from A over B
    // to C within the delay emits one signal, with A and C. Enter on a node already reported emits
    // it as both previous and focused.
    QTreeWidgetItem* previous = m_reported;
    m_reported = currentItem();
    emit focusedNodeChanged(previous, m_reported);
}

void AnalysisTree::setTarget(QTreeWidgetItem* node)
{
    // Mouse moves within one node end here, so the viewport is repainted only when the target
    // changes.
    if (node == m_target)
        return;
    m_target = node;
    viewport()->update();
    if (m_target)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void AnalysisTree::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        // The pending delay is dropped because this report already covers it.
        m_delay.stop();
        reportFocusChange();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void AnalysisTree::mouseMoveEvent(QMouseEvent* event)
{
    // Over empty space itemAt() gives null, which removes the underline and the hand.
    setTarget(itemAt(event->position().toPoint()));
    QTreeWidget::mouseMoveEvent(event);
}

bool AnalysisTree::viewportEvent(QEvent* event)
{
    // No move event follows once the pointer has left, so the target has to be cleared here.
    if (event->type() == QEvent::Leave)
        setTarget(nullptr);
    return QTreeWidget::viewportEvent(event);
}

void AnalysisTree::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // Wrapped captions change the height the tree needs.
    scheduleDelayedItemsLayout();
    updateGeometry();
}

QSize AnalysisTree::sizeHint() const
{
    int height = 2 * frameWidth();
    // Each node counts with at least the first row's hinted height, so one whose visual rectangle
    // is still empty adds to the total too. The sum matters because the scroll bars are off: a
    // shorter tree would hide its last nodes.
    for (QTreeWidgetItemIterator it(const_cast<AnalysisTree*>(this)); *it; ++it)
        height += qMax(visualItemRect(*it).height(), sizeHintForRow(0));
    return { 200, height };
}

QSize AnalysisTree::minimumSizeHint() const { return { 120, sizeHint().height() }; }
