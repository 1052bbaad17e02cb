/*
 * Extends a combo box so that its text can be written as a bound value. setUpEditing() hooks up
 * the line edit and completer, which exist only once the box is editable, so both constructors
 * call setEditable() first.
 */
#include "case/PageComboBox.h"

#include <QCompleter>
#include <QLineEdit>

PageComboBox::PageComboBox(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentTextChanged, this, &PageComboBox::valueTextChanged);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Long lists (the municipalities) would otherwise be measured item by item.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    setUpEditing();
}

PageComboBox::PageComboBox(const QStringList& choices, bool editable, QWidget* parent)
    : QComboBox(parent)
{
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    if (!editable && !choices.contains(QString()))
        addItem(QString());
    addItems(choices);
    setCurrentIndex(editable ? -1 : 0);
    // Connected after the list is filled, so choosing the initial entry emits no
    // valueTextChanged().
    connect(this, &QComboBox::currentTextChanged, this, &PageComboBox::valueTextChanged);
    setUpEditing();
}

PageComboBox::~PageComboBox() = default;

void PageComboBox::setUpEditing()
{
    if (QLineEdit* edit = lineEdit())
        connect(edit, &QLineEdit::editingFinished, this, &PageComboBox::editingFinished);
    if (QCompleter* c = completer()) {
        c->setCaseSensitivity(Qt::CaseInsensitive);
        c->setCompletionMode(QCompleter::PopupCompletion);
        c->setFilterMode(Qt::MatchStartsWith);
    }
}

void PageComboBox::setValueText(const QString& text)
{
    if (isEditable()) {
        setCurrentText(text);
        if (lineEdit())
            lineEdit()->setCursorPosition(0);
        return;
    }
    // MatchFixedString alone ignores case; with the second flag "a2" does not select "A2" but is
    // added as its own entry.
    int i = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0) {
        addItem(text);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

void PageComboBox::setMaxLength(int length)
{
    m_maxLength = length;
    // A length of 0 restores 32767, QLineEdit's default; a box without a line edit just remembers
    // the value.
    if (lineEdit())
        lineEdit()->setMaxLength(length > 0 ? length : 32767);
}
