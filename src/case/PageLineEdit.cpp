/*
 * Typing and setValueText() both reach valueTextChanged() through textChanged(). setText() leaves
 * the cursor at the end, hence the move back.
 */
#include "case/PageLineEdit.h"

PageLineEdit::PageLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &PageLineEdit::valueTextChanged);
}

PageLineEdit::~PageLineEdit() = default;

void PageLineEdit::setValueText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}
