/*
 * Maps between a combo box's entries and their stored codes, and offers a read-only state. A value
 * coming in goes through setCode() and indexOfCode() to an index, and an index change emits
 * codeChanged() with the code that codeAt() gives. The read-only state is kept by the paint,
 * mouse, wheel and key overrides, while setCode() still works in it.
 */
#include "case/PageCodeCombo.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionComboBox>
#include <QStylePainter>

PageCodeCombo::PageCodeCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { emit codeChanged(code()); });
}

PageCodeCombo::~PageCodeCombo() = default;

QString PageCodeCombo::codeAt(int index) const
{
    if (index < 0 || index >= count())
        return {};
    // With codes "1" and "2" and three entries, index 2 is past the code list and gives the
    // entry's text.
    return index < m_codes.size() ? m_codes.at(index) : itemText(index);
}

int PageCodeCombo::indexOfCode(const QString& code) const
{
    for (int i = 0; i < count(); ++i) {
        if (codeAt(i) == code)
            return i;
    }
    return -1;
}

QString PageCodeCombo::code() const { return codeAt(currentIndex()); }

void PageCodeCombo::setCode(const QString& code)
{
    const int i = indexOfCode(code);
    // After a fallback to m_unknownCodeIndex, code() gives that entry's code and not the one
    // passed in; with -1 it is empty.
    setCurrentIndex(i >= 0 ? i : m_unknownCodeIndex);
}

QIcon PageCodeCombo::dotIcon(const QColor& color, int darker)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(darker));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return QIcon(pixmap);
}

void PageCodeCombo::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    update();
}

void PageCodeCombo::paintEvent(QPaintEvent* event)
{
    if (!m_readOnly) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.subControls &= ~QStyle::SC_ComboBoxArrow;
    option.state &= ~QStyle::State_MouseOver;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void PageCodeCombo::mousePressEvent(QMouseEvent* event)
{
    if (!m_readOnly)
        QComboBox::mousePressEvent(event);
}

void PageCodeCombo::wheelEvent(QWheelEvent* event)
{
    if (!m_readOnly)
        QComboBox::wheelEvent(event);
}

void PageCodeCombo::keyPressEvent(QKeyEvent* event)
{
    // Tab and Backtab go on to the base class so that focus can still move; an ignored key is
    // offered to the parent widget.
    if (m_readOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}
