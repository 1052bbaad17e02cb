#pragma once

#include <QLineEdit>

/// A one-line text box for a field. A value loaded into it (by the field binder, through the
/// USER property "text") shows from its beginning, as a value longer than the box should; typing
/// behaves as in any QLineEdit.
class PageLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setValueText NOTIFY valueTextChanged USER true)

public:
    explicit PageLineEdit(QWidget* parent = nullptr);
    ~PageLineEdit() override;

    /// Sets the text and shows its beginning.
    void setValueText(const QString& text);

signals:
    /// textChanged() under the name of the bound property.
    void valueTextChanged(const QString& text);
};
