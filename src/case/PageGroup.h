#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QToolButton;

/// A titled group of a page (a layout group of the case window, e.g.
/// `dxLayoutControlIMMOBILIGroupDETTAGLIO`) that may carry small buttons at the right end of
/// its title line, as the group buttons that open the operations or long-text popup.
class PageGroup : public QGroupBox
{
    Q_OBJECT
    /// One header button per entry, the entry being its tool tip (set from a form).
    Q_PROPERTY(QStringList buttonHints READ buttonHints WRITE setButtonHints)

public:
    explicit PageGroup(QWidget* parent = nullptr);
    ~PageGroup() override;

    /// Adds a button at the right end of the title line, after the ones added before. Its
    /// objectName is the group's name followed by "Button" and its index ("...GRIDButton0").
    /// The button is not connected: the case window decides what it does.
    QToolButton* addHeaderButton(const QString& toolTip);
    QList<QToolButton*> headerButtons() const { return m_buttons; }

    QStringList buttonHints() const;
    void setButtonHints(const QStringList& hints);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    QList<QToolButton*> m_buttons;
};
