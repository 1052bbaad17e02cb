#pragma once

#include <QComboBox>
#include <QStringList>

/// A combo box for a text field with a pick list (cadastral category, right held, marital status,
/// professional title, the list pages' choices). Editable, the user picks an entry or types any
/// text, and the list never grows by typing. Not editable, the value is one of the entries; a
/// stored value that is not among them is added, so that a case from elsewhere shows what it
/// holds. Its text is the bound value (the USER property currentText).
class PageComboBox : public QComboBox
{
    Q_OBJECT
    /// The longest text that can be typed (0: no limit); set from the field size on binding.
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    /// The bound value; a value loaded into the box shows from its beginning.
    Q_PROPERTY(QString currentText READ currentText WRITE setValueText NOTIFY valueTextChanged USER true)

public:
    /// An editable box, its entries added by the form.
    explicit PageComboBox(QWidget* parent = nullptr);
    /// A box offering \a choices; a box that is not \a editable gets an empty first entry (unless
    /// \a choices has one) to show and choose "no value".
    PageComboBox(const QStringList& choices, bool editable, QWidget* parent = nullptr);
    ~PageComboBox() override;

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    void setValueText(const QString& text);

signals:
    /// currentTextChanged() under the name of the bound property.
    void valueTextChanged(const QString& text);
    /// The typed text is complete (Return pressed or focus left), for editable boxes.
    void editingFinished();

private:
    void setUpEditing();

    int m_maxLength = 0;
};
