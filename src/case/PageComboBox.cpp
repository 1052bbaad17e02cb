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
    if (QCompleter* c = completer()) {
        c->setCaseSensitivity(Qt::CaseInsensitive);
        c->setCompletionMode(QCompleter::PopupCompletion);
        c->setFilterMode(Qt::MatchStartsWith);
    }
}

PageComboBox::~PageComboBox() = default;

void PageComboBox::setValueText(const QString& text)
{
    setCurrentText(text);
    if (lineEdit())
        lineEdit()->setCursorPosition(0);
}

int PageComboBox::maxLength() const { return lineEdit() ? lineEdit()->maxLength() : 0; }

void PageComboBox::setMaxLength(int length)
{
    if (lineEdit())
        lineEdit()->setMaxLength(length > 0 ? length : 32767);
}
