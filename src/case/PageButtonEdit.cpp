/*
 * Puts one or more ellipsis buttons at the trailing end of a line edit and reports clicks by
 * index. The constructor adds the button at index 0, which buttonHint() and setButtonHint() rely
 * on, as first() needs a non-empty list.
 */
#include "case/PageButtonEdit.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

PageButtonEdit::PageButtonEdit(QWidget* parent)
    : PageLineEdit(parent)
{
    addButton(QString());
}

PageButtonEdit::~PageButtonEdit() = default;

QIcon PageButtonEdit::ellipsisIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QApplication::palette().color(QPalette::WindowText));
    for (int x : { 3, 8, 13 })
        painter.drawEllipse(QPointF(x, 10.5), 1.4, 1.4);
    return QIcon(pixmap);
}

QString PageButtonEdit::buttonHint() const { return m_buttons.first()->toolTip(); }

void PageButtonEdit::setButtonHint(const QString& hint) { m_buttons.first()->setToolTip(hint); }

QAction* PageButtonEdit::addButton(const QString& toolTip)
{
    // The count before appending is the new button's index: the second button gets 1 and the name
    // "Button1". The lambda keeps its own copy.
    const int index = m_buttons.size();
    auto* action = addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    action->setObjectName(QStringLiteral("Button") + QString::number(index));
    action->setToolTip(toolTip);
    connect(action, &QAction::triggered, this, [this, index] { emit buttonClicked(index); });
    m_buttons.append(action);
    return action;
}
