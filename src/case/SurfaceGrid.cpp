/*
 * Draws and edits the tables of the surface dialogs: a hint over an empty table, a strip of texts
 * lined up with the columns of a view, and a line-edit cell editor with an optional button. The
 * strip stores its texts by column number but reads positions and widths from the view's header at
 * each paint, so the view must live as long as the strip is painted. The editor hands its text
 * over before the button's function runs.
 */
#include "case/SurfaceGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>

SurfaceGrid::SurfaceGrid(QWidget* parent)
    : QTableView(parent)
{
}

void SurfaceGrid::setEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

void SurfaceGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // A view without a model counts as empty, so the hint appears there too.
    if (m_emptyText.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
}

GridFooter::GridFooter(QTableView* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(QStringLiteral("GridFooter"));
    QHeaderView* header = view->horizontalHeader();
    // The strip keeps no geometry of its own, so a change of width, layout or scroll position has
    // to repaint it or the texts would drift from their columns.
    connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void GridFooter::setText(int column, const QString& text)
{
    // A column that was never set reads as an empty string, so giving it an empty text causes no
    // repaint.
    if (m_texts.value(column) == text)
        return;
    m_texts[column] = text;
    update();
}

QString GridFooter::text(int column) const { return m_texts.value(column); }

QSize GridFooter::sizeHint() const { return { 100, fontMetrics().height() + 8 }; }

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    const QHeaderView* header = m_view->horizontalHeader();
    // The view's cells start after its frame (and a vertical header when shown).
    const int offset
        = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        if (it.value().isEmpty() || header->isSectionHidden(it.key()))
            continue;
        // With an offset of 1, a section at viewport position 120 and a width of 80, the cell
        // starts at x = 121 and the text ends 4 pixels before its right edge. Scrolling right
        // makes the section position smaller, even negative.
        const QRect cell(
            offset + header->sectionViewportPosition(it.key()), 0, header->sectionSize(it.key()), height());
        painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, it.value());
    }
}

ButtonEditDelegate::ButtonEditDelegate(ButtonClick onClick, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_onClick(std::move(onClick))
{
}

QWidget* ButtonEditDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !m_onClick)
        return editor;
    QPixmap dots(16, 16);
    dots.fill(Qt::transparent);
    {
        QPainter painter(&dots);
        painter.setPen(edit->palette().color(QPalette::Text));
        painter.drawText(dots.rect(), Qt::AlignCenter, QStringLiteral("…"));
    }
    QAction* button = edit->addAction(QIcon(dots), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("ButtonEllipsis"));
    button->setToolTip(QStringLiteral("..."));
    // Committing may add, remove or move rows. The persistent index follows its cell or turns
    // invalid, and then the function is not called.
    const QPersistentModelIndex cell(index);
    auto* self = const_cast<ButtonEditDelegate*>(this);
    connect(button, &QAction::triggered, self, [self, edit, cell] {
        emit self->commitData(edit);
        emit self->closeEditor(edit, QAbstractItemDelegate::NoHint);
        if (cell.isValid() && self->m_onClick)
            self->m_onClick(cell);
    });
    return editor;
}

bool ButtonEditDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (auto* widget = qobject_cast<QWidget*>(editor);
            widget && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Enter is consumed here because the base class would close the editor without moving
            // on to the next item.
            emit commitData(widget);
            emit closeEditor(widget, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
