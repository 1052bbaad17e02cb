/*
 * Adds a column of buttons to a plain text box, in a right margin that addButton() reserves. Their
 * positions follow the viewport's geometry and are worked out again whenever the box or its
 * viewport changes. A button's place in m_buttons is the index that buttonClicked() reports. The
 * advanced editing button is in the same list and is also remembered apart, so that it is created
 * once and left out of the hints.
 */
#include "case/PageMemoEdit.h"

#include "case/PageButtonEdit.h"

#include <QEvent>
#include <QToolButton>

namespace {
constexpr int buttonSize = 20;
}

PageMemoEdit::PageMemoEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // lines wrap
    // The viewport also changes when a scroll bar appears, with no resize of the box itself; the
    // filter catches that.
    viewport()->installEventFilter(this);
}

PageMemoEdit::~PageMemoEdit() = default;

QToolButton* PageMemoEdit::addButton(const QString& toolTip)
{
    const int index = m_buttons.size();
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("Button") + QString::number(index));
    button->setToolTip(toolTip);
    button->setIcon(PageButtonEdit::ellipsisIcon());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setFixedSize(buttonSize, buttonSize);
    // The index is captured by value and stays right because buttons are only appended.
    connect(button, &QToolButton::clicked, this, [this, index] { emit buttonClicked(index); });
    m_buttons.append(button);
    setViewportMargins(0, 0, buttonSize + 2, 0);
    placeButtons();
    button->show();
    return button;
}

QStringList PageMemoEdit::buttonHints() const
{
    QStringList hints;
    for (const QToolButton* button : m_buttons) {
        // The advancedEdit property already stands for this button; listing its hint too would
        // create a second one when both properties are set.
        if (button != m_advanced)
            hints << button->toolTip();
    }
    return hints;
}

void PageMemoEdit::setButtonHints(const QStringList& hints)
{
    // Appends to the buttons already there, so indexes given out earlier keep their meaning.
    for (const QString& hint : hints)
        addButton(hint);
}

QToolButton* PageMemoEdit::ensureAdvancedEditButton()
{
    // The index depends on the buttons added before, while the name is fixed: added first, it
    // reports 0 in buttonClicked() though its name ends in "Button1".
    if (!m_advanced) {
        m_advanced = addButton(QStringLiteral("Modifica avanzata"));
        // Named as the list pages name it: the box's second button, as the program counts them.
        m_advanced->setObjectName(objectName() + QStringLiteral("Button1"));
    }
    return m_advanced;
}

void PageMemoEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    placeButtons();
}

bool PageMemoEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeButtons();
    return QPlainTextEdit::eventFilter(watched, event);
}

// In the margin kept free right of the text, left of a vertical scroll bar.
void PageMemoEdit::placeButtons()
{
    // With a viewport from x 0 and 100 wide, right() is 99, so a button covers 101 to 120 of the
    // 22-pixel margin. From a top of 1, buttons stand at y 1, 22 and 43.
    const QRect text = viewport()->geometry();
    int y = text.top();
    for (QToolButton* button : std::as_const(m_buttons)) {
        button->move(text.right() + 2, y);
        y += buttonSize + 1;
    }
}
