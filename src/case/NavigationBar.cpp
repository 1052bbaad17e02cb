/*
 * Builds a scrolling column of foldable groups from casenav::navGroups() and keeps the checked
 * link and the Tab-reachable header or link in step with what the user does. The constructor fills
 * m_stops in display order; the event filter installed on those stops turns arrow keys into
 * moveFocus() calls, which walk that list past folded items. A button click goes through
 * onLinkClicked(), which updates the selection before linkClicked() is emitted, whereas
 * selectLink() changes it silently.
 */
#include "case/NavigationBar.h"

#include "case/AnalysisTree.h"
#include "case/core/CaseControlNames.h"
#include "case/core/CaseNavigation.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(casecontrols::dxNavBar1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFocusPolicy(Qt::NoFocus); // its items take the focus
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* body = new QWidget(scroll);
    body->setBackgroundRole(QPalette::Button);
    body->setAutoFillBackground(true);
    auto* groups = new QVBoxLayout(body);
    groups->setContentsMargins(4, 4, 4, 4);
    groups->setSpacing(10);
    scroll->setWidget(body);

    QFont headerFont = font();
    headerFont.setBold(true);

    for (const casenav::NavGroup& group : casenav::navGroups()) {
        auto* header = new QToolButton(body);
        header->setText(QString::fromUtf8(group.caption));
        header->setFont(headerFont);
        header->setCheckable(true);
        header->setChecked(true);
        header->setArrowType(Qt::DownArrow);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_headers.append(header);
        m_stops.append(header);

        auto* content = new QWidget(body);
        content->setBackgroundRole(QPalette::Base);
        content->setAutoFillBackground(true);
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(2, 2, 2, 2);
        contentLayout->setSpacing(0);
        if (group.holdsAnalysisTree) {
            m_tree = new AnalysisTree(content);
            contentLayout->addWidget(m_tree);
            // m_stops must follow the layout order, since moveFocus() takes the neighbouring index
            // as the neighbour on screen: the tree comes after its header and before any links of
            // its group.
            m_stops.append(m_tree);
        }
        for (const casenav::NavLink& l : group.links) {
            const QString name = QString::fromLatin1(l.name);
            auto* button = new QPushButton(QString::fromUtf8(l.caption), content);
            button->setObjectName(name);
            button->setFlat(true);
            button->setCheckable(true);
            button->setToolTip(button->text());
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral(
                "QPushButton { text-align: left; padding: 3px 6px; border: none; background: transparent; }"
                "QPushButton:hover { text-decoration: underline; }"
                "QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); }"));
            connect(button, &QPushButton::clicked, this, [this, name] { onLinkClicked(name); });
            m_links.insert(name, button);
            m_stops.append(button);
            contentLayout->addWidget(button);
        }
        // Folding hides the content widget, and with it the group's links or tree, which is how
        // moveFocus() knows to skip them; the header itself stays reachable.
        connect(header, &QToolButton::toggled, content, [header, content](bool open) {
            content->setVisible(open);
            header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        });

        auto* groupBox = new QVBoxLayout;
        groupBox->setSpacing(0);
        groupBox->addWidget(header);
        groupBox->addWidget(content);
        groups->addLayout(groupBox);
    }
    groups->addStretch(1);

    for (QWidget* stop : std::as_const(m_stops))
        stop->installEventFilter(this);
    setTabStop(m_stops.value(1));
}

NavigationBar::~NavigationBar() = default;

QAbstractButton* NavigationBar::link(const QString& name) const { return m_links.value(name); }

QString NavigationBar::selectedLink() const
{
    for (auto it = m_links.cbegin(); it != m_links.cend(); ++it) {
        if (it.value()->isChecked())
            return it.key();
    }
    return {};
}

// A name that no link has unchecks all of them, which is how clearLinkSelection() works; the Tab
// stop then stays where it was. setChecked() does not emit clicked(), so nothing loops back into
// onLinkClicked().
void NavigationBar::selectLink(const QString& name)
{
    for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
        it.value()->setChecked(it.key() == name);
    if (QPushButton* selected = m_links.value(name))
        setTabStop(selected);
}

// ClickFocus takes a widget out of the Tab order but still lets the mouse focus it. The tree is
// left out so that it remains a Tab stop of its own.
void NavigationBar::setTabStop(QWidget* stop)
{
    for (QWidget* w : std::as_const(m_stops)) {
        if (w != m_tree)
            w->setFocusPolicy(w == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Hidden stops and an empty tree are passed over, without wrapping round. With a folded group at
// indices 0 (header), 1 and 2 (links) and the next header at 3, Down from 0 skips 1 and 2 and
// lands on 3; when nothing is left in that direction the focus stays put.
void NavigationBar::moveFocus(QWidget* from, bool forward)
{
    const qsizetype at = m_stops.indexOf(from);
    if (at < 0)
        return;
    for (qsizetype i = at + (forward ? 1 : -1); i >= 0 && i < m_stops.size(); i += forward ? 1 : -1) {
        QWidget* next = m_stops.at(i);
        if (!next->isVisibleTo(this))
            continue;
        if (next == m_tree) {
            if (m_tree->topLevelItemCount() == 0)
                continue;
            // A tree that already has a current node keeps it. Otherwise it is entered at its
            // first node when going down, and at its last shown row when going up, found by
            // following itemBelow() until it gives null.
            if (!m_tree->currentItem()) {
                QTreeWidgetItem* node = m_tree->topLevelItem(0);
                if (!forward) {
                    for (QTreeWidgetItem* below = node; below; below = m_tree->itemBelow(below))
                        node = below;
                }
                m_tree->setCurrentItem(node);
            }
        } else {
            setTabStop(next);
        }
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        m_scroll->ensureWidgetVisible(next == m_tree ? m_tree : next, 0, 8);
        return;
    }
}

bool NavigationBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && widget && widget != m_tree && m_stops.contains(widget))
        setTabStop(widget);
    if (event->type() != QEvent::KeyPress || !widget)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QWidget::eventFilter(watched, event);
    const bool up = key->key() == Qt::Key_Up;
    const bool down = key->key() == Qt::Key_Down;
    if (widget == m_tree) {
        // Inside the tree the arrows move between its nodes; past its first or last node they
        // go on to the bar's other items.
        QTreeWidgetItem* current = m_tree->currentItem();
        if ((up && current && !m_tree->itemAbove(current))
            || (down && current && !m_tree->itemBelow(current))) {
            moveFocus(m_tree, down);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (up || down) {
        // Here down is false just when Up was pressed. The key is consumed even at either end of
        // the bar, so the button's own arrow-key focus handling does not run.
        moveFocus(widget, down);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationBar::clearLinkSelection() { selectLink(QString()); }

QToolButton* NavigationBar::groupHeader(int index) const { return m_headers.value(index); }

QSize NavigationBar::sizeHint() const { return { 230, QWidget::sizeHint().height() }; }

// The click has already toggled the checkable button, so clicking the selected link unchecks it;
// selectLink() checks it again, and a receiver of linkClicked() finds selectedLink() equal to the
// name it is given.
void NavigationBar::onLinkClicked(const QString& name)
{
    selectLink(name);
    emit linkClicked(name);
}
