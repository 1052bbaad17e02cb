/*
 * Puts small tool buttons on a group box's title line. The order of the button list gives both the
 * index in each object name and the order on screen from left to right. Each added button and each
 * resize runs placeButtons(), which works out the positions again from the current width.
 */
#include "case/PageGroup.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>

namespace {

// Three short lines: the usual glyph of a button that opens a menu of commands.
QIcon menuGlyph(const QColor& color)
{
    QPixmap pixmap(12, 12);
    // A new pixmap has undefined content, so it is cleared before the lines are drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(color, 1.6));
    for (int y : { 3, 6, 9 })
        painter.drawLine(QPointF(1.5, y), QPointF(10.5, y));
    return QIcon(pixmap);
}

} // namespace

PageGroup::PageGroup(QWidget* parent)
    : QGroupBox(parent)
{
}

PageGroup::~PageGroup() = default;

QToolButton* PageGroup::addHeaderButton(const QString& toolTip)
{
    auto* button = new QToolButton(this);
    // The count before appending is the index, so the first button gets 0. The group's name is
    // copied at this moment; renaming the group later does not rename its buttons.
    button->setObjectName(objectName() + QStringLiteral("Button") + QString::number(m_buttons.size()));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setAutoFillBackground(true); // covers the frame line it sits on
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(menuGlyph(palette().color(QPalette::WindowText)));
    button->setIconSize(QSize(12, 12));
    button->setFixedSize(18, 16);
    m_buttons.append(button);
    placeButtons();
    // A child created after its parent is visible stays hidden until it is shown.
    button->show();
    return button;
}

QStringList PageGroup::buttonHints() const
{
    QStringList hints;
    for (const QToolButton* button : m_buttons)
        hints << button->toolTip();
    return hints;
}

void PageGroup::setButtonHints(const QStringList& hints)
{
    // Deletes the buttons outright, so pointers obtained earlier from addHeaderButton() or
    // headerButtons() are no longer valid after this call.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const QString& hint : hints)
        addHeaderButton(hint);
}

void PageGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    placeButtons();
}

// The buttons sit on the title line, right-aligned inside the frame.
void PageGroup::placeButtons()
{
    // Works from the right edge backwards: in a group 200 wide, the last button (18 wide) lands at
    // x 174 and the one before it at 154.
    int x = width() - 8;
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
        QToolButton* button = *it;
        x -= button->width();
        button->move(x, 0);
        button->raise();
        x -= 2;
    }
}
