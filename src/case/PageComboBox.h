#pragma once

#include <QComboBox>

/// An editable combo box for a text field with a pick list (cadastral category, right held,
/// marital status, professional title): the user picks an entry or types any text. Its text is
/// the bound value (the USER property currentText); the list never grows by typing.
class PageComboBox : public QComboBox
{
    Q_OBJECT
    /// The longest text that can be typed (0: no limit); set from the field size on binding.
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    /// The bound value; a value loaded into the box shows from its beginning.
    Q_PROPERTY(QString currentText READ currentText WRITE setValueText NOTIFY valueTextChanged USER true)

public:
    explicit PageComboBox(QWidget* parent = nullptr);
    ~PageComboBox() override;

    int maxLength() const;
    void setMaxLength(int length);

    void setValueText(const QString& text);

signals:
    /// currentTextChanged() under the name of the bound property.
    void valueTextChanged(const QString& text);
};
