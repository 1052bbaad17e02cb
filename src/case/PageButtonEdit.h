#pragma once

#include "case/PageLineEdit.h"

#include <QList>

class QAction;

/// A one-line text box with a button inside its right end that opens a dialog of the case
/// (the usufructuary's age, the planning zone, the identity document, the regularisation costs,
/// the commercial surface). The button is an action named "Button0"; buttonClicked() reports its
/// index, and what it does is decided by the case window. The box is usually read-only: the
/// dialog writes the field.
class PageButtonEdit : public PageLineEdit
{
    Q_OBJECT
    /// The tool tip of the first button (set from a form).
    Q_PROPERTY(QString buttonHint READ buttonHint WRITE setButtonHint)

public:
    explicit PageButtonEdit(QWidget* parent = nullptr);
    ~PageButtonEdit() override;

    /// Adds one more button (index 1, 2, ...) with \a toolTip and returns it.
    QAction* addButton(const QString& toolTip);
    QAction* button(int index) const { return m_buttons.value(index); }
    int buttonCount() const { return m_buttons.size(); }

    QString buttonHint() const;
    void setButtonHint(const QString& hint);

    /// The "..." glyph of the edit-box buttons.
    static QIcon ellipsisIcon();

signals:
    void buttonClicked(int index);

private:
    QList<QAction*> m_buttons;
};
