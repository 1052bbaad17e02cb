#include "case/NavigationBar.h"

#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "case/AnalysisTree.h"
#include "case/core/CaseControlNames.h"
#include "case/core/CaseNavigation.h"

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(casecontrols::dxNavBar1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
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

        auto* content = new QWidget(body);
        content->setBackgroundRole(QPalette::Base);
        content->setAutoFillBackground(true);
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(2, 2, 2, 2);
        contentLayout->setSpacing(0);
        if (group.holdsAnalysisTree) {
            m_tree = new AnalysisTree(content);
            contentLayout->addWidget(m_tree);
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
            contentLayout->addWidget(button);
        }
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

void NavigationBar::selectLink(const QString& name)
{
    for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
        it.value()->setChecked(it.key() == name);
}

void NavigationBar::clearLinkSelection() { selectLink(QString()); }

QToolButton* NavigationBar::groupHeader(int index) const { return m_headers.value(index); }

QSize NavigationBar::sizeHint() const { return { 230, QWidget::sizeHint().height() }; }

void NavigationBar::onLinkClicked(const QString& name)
{
    selectLink(name);
    emit linkClicked(name);
}
