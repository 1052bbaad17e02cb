#include "case/PageEditors.h"

#include <QKeyEvent>
#include <QLineEdit>

ChoiceComboBox::ChoiceComboBox(const QStringList& choices, bool editable, QWidget* parent)
    : QComboBox(parent)
{
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    // An empty first entry lets a fixed list show and choose "no value".
    if (!editable && !choices.contains(QString()))
        addItem(QString());
    addItems(choices);
    setCurrentIndex(editable ? -1 : 0);
    connect(this, &QComboBox::currentTextChanged, this, &ChoiceComboBox::valueChanged);
    if (QLineEdit* edit = lineEdit())
        connect(edit, &QLineEdit::editingFinished, this, &ChoiceComboBox::editingFinished);
}

QString ChoiceComboBox::value() const { return currentText(); }

void ChoiceComboBox::setValue(const QString& value)
{
    if (isEditable()) {
        setCurrentText(value);
        return;
    }
    int i = findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0) {
        addItem(value);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

int ChoiceComboBox::maxLength() const { return m_maxLength; }

void ChoiceComboBox::setMaxLength(int length)
{
    m_maxLength = length;
    if (QLineEdit* edit = lineEdit())
        edit->setMaxLength(length > 0 ? length : 32767);
}

ValueComboBox::ValueComboBox(const QList<QPair<int, QString>>& items, QWidget* parent)
    : QComboBox(parent)
{
    for (const auto& [value, caption] : items)
        addItem(caption, value);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { emit valueChanged(value()); });
}

int ValueComboBox::value() const { return currentIndex() >= 0 ? currentData().toInt() : 0; }

void ValueComboBox::setValue(int value)
{
    const int i = findData(value);
    setCurrentIndex(i >= 0 ? i : 0);
}

NullableDateEdit::NullableDateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(QDate(1800, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
    setDate(minimumDate());
}

void NullableDateEdit::keyPressEvent(QKeyEvent* event)
{
    // Delete or Backspace on the whole text empties the date.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && (lineEdit()->selectedText() == lineEdit()->text() || date() == minimumDate())) {
        setDate(minimumDate());
        event->accept();
        return;
    }
    // Typing into an empty date starts from today's date with the day selected, so that the
    // digits typed fill the day, the month and the year in turn.
    if (date() == minimumDate() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        setDate(QDate::currentDate());
        setCurrentSection(QDateTimeEdit::DaySection);
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateEdit::keyPressEvent(event);
}
