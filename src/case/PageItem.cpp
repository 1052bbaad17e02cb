/*
 * Looks up the caption and editor among the item's children at each call rather than storing them,
 * so children added later by a form need no registration. To line up a page, alignGridColumns()
 * sorts the items of each grid by column and passes each column to alignCaptions().
 */
#include "case/PageItem.h"

#include <QGridLayout>
#include <QLabel>
#include <QMap>
#include <algorithm>

PageItem::PageItem(QWidget* parent)
    : QWidget(parent)
{
}

PageItem::~PageItem() = default;

// Direct children only, so a label inside a composite editor is not taken for the caption.
QLabel* PageItem::captionLabel() const { return findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly); }

QWidget* PageItem::editor() const
{
    QLabel* label = captionLabel();
    // The buddy need not be a direct child, so it can name an editor that the search below would
    // not reach.
    if (label && label->buddy())
        return label->buddy();
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child != label)
            return child;
    }
    return nullptr;
}

QString PageItem::caption() const
{
    const QLabel* label = captionLabel();
    return label ? label->text() : QString();
}

void PageItem::setCaption(const QString& caption)
{
    if (QLabel* label = captionLabel())
        label->setText(caption);
}

void PageItem::alignCaptions(const QList<PageItem*>& items)
{
    // Two passes, as the widest caption must be known first: size hints of 60, 95 and 80 give all
    // three labels a minimum of 95.
    int width = 0;
    for (const PageItem* item : items) {
        if (const QLabel* label = item->captionLabel())
            width = std::max(width, label->sizeHint().width());
    }
    for (PageItem* item : items) {
        if (QLabel* label = item->captionLabel())
            label->setMinimumWidth(width);
    }
}

void PageItem::alignGridColumns(QWidget* root)
{
    // A caption keeps its width; the editor takes the room left.
    const auto items = root->findChildren<PageItem*>();
    for (PageItem* item : items) {
        // A Fixed label takes its size hint, raised to the minimum width that alignCaptions() sets
        // below.
        if (QLabel* label = item->captionLabel())
            label->setSizePolicy(QSizePolicy::Fixed, label->sizePolicy().verticalPolicy());
    }
    const auto grids = root->findChildren<QGridLayout*>();
    for (QGridLayout* grid : grids) {
        QMap<int, QList<PageItem*>> columns;
        for (int i = 0; i < grid->count(); ++i) {
            // Null for spacers, nested layouts and widgets of other types, which are skipped.
            auto* item = qobject_cast<PageItem*>(grid->itemAt(i)->widget());
            if (!item)
                continue;
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            // An item that spans several columns counts only for the one it starts in, where its
            // caption stands.
            columns[column].append(item);
        }
        for (const auto& items : std::as_const(columns))
            alignCaptions(items);
    }
}
