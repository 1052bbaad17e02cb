#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/// Small editors of the case pages that the field binder drives through their USER property.

/// A combo box of texts bound to a text field. Editable, the list only offers texts and any text
/// may be typed (its length capped by maxLength, set by the binder from the field size); not
/// editable, the value is one of the texts, and a stored value that is not among them is added,
/// so that a case from elsewhere shows what it holds.
class ChoiceComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)

public:
    ChoiceComboBox(const QStringList& choices, bool editable, QWidget* parent = nullptr);

    QString value() const;
    void setValue(const QString& value);
    int maxLength() const;
    void setMaxLength(int length);

signals:
    void valueChanged(const QString& value);
    /// The typed text is complete (Return pressed or focus left), for editable boxes.
    void editingFinished();

private:
    int m_maxLength = 0;
};

/// A combo box of captions, each standing for an integer value (the analysis state and
/// judgement boxes). A value not among the items shows the first item.
class ValueComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    explicit ValueComboBox(const QList<QPair<int, QString>>& items, QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);

signals:
    void valueChanged(int value);
};

/// A date editor whose minimum date stands for an empty date and shows blank.
class NullableDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
