#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QStringList>

class QToolButton;

/// A multi-line text box for a memo field (scope, notes, conclusions, description and
/// boundaries, legal representatives, quota texts). Tab moves to the next control rather than
/// typing a tab. Buttons may be added in a column at its right edge: the "advanced editing"
/// button of the long-text boxes, or the button of a box whose text a dialog writes (quotas,
/// joined parcels). buttonClicked() reports a button's index; the case window decides what it
/// does.
class PageMemoEdit : public QPlainTextEdit
{
    Q_OBJECT
    /// One button per entry, the entry being its tool tip (set from a form).
    Q_PROPERTY(QStringList buttonHints READ buttonHints WRITE setButtonHints)
    /// Whether the box has the "Modifica avanzata" button of the long-text boxes.
    Q_PROPERTY(bool advancedEdit READ hasAdvancedEditButton WRITE setAdvancedEdit)

public:
    explicit PageMemoEdit(QWidget* parent = nullptr);
    ~PageMemoEdit() override;

    /// Adds a button below the ones added before, named "Button" + its index.
    QToolButton* addButton(const QString& toolTip);
    QToolButton* button(int index) const { return m_buttons.value(index); }
    int buttonCount() const { return m_buttons.size(); }

    QStringList buttonHints() const;
    void setButtonHints(const QStringList& hints);

    /// The "Modifica avanzata" button of a long-text box, added once and named after the box
    /// followed by "Button1" ("cxDBBlobEditLEGALIButton1"); give the box its name first.
    QToolButton* ensureAdvancedEditButton();
    bool hasAdvancedEditButton() const { return m_advanced != nullptr; }
    void setAdvancedEdit(bool on)
    {
        if (on)
            ensureAdvancedEditButton();
    }

signals:
    void buttonClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeButtons();

    QList<QToolButton*> m_buttons;
    QToolButton* m_advanced = nullptr;
};
