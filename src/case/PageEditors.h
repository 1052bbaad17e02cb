#pragma once

#include <QComboBox>
#include <QList>
#include <QPair>
#include <QString>

/// Small editors of the case pages that the field binder drives through their USER property.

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
