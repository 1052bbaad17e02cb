/*
 * Stores each caption's integer as item data and reads it back from the selected row, or 0 when no
 * row is selected.
 */
#include "case/PageEditors.h"

ValueComboBox::ValueComboBox(const QList<QPair<int, QString>>& items, QWidget* parent)
    : QComboBox(parent)
{
    for (const auto& [value, caption] : items)
        addItem(caption, value);
    // Connected after the filling, since the first addItem() already changes the current index.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { emit valueChanged(value()); });
}

int ValueComboBox::value() const { return currentIndex() >= 0 ? currentData().toInt() : 0; }

void ValueComboBox::setValue(int value)
{
    const int i = findData(value);
    setCurrentIndex(i >= 0 ? i : 0);
}
