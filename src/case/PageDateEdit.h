#pragma once

#include <QDateEdit>

/// A date editor for a date field that may be empty: "dd/MM/yyyy" with a calendar drop-down;
/// the empty date is the editor's minimum date, shown blank (the field binder maps a null field
/// to it and back); the main pages and the list pages use it alike. Delete or Backspace with the
/// whole text selected (or on an empty editor) empties it; the calendar
/// of an empty editor opens on today, and a digit typed into an empty editor starts a date (today's,
/// typed over from the day on).
class PageDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit PageDateEdit(QWidget* parent = nullptr);
    ~PageDateEdit() override;

    bool isEmpty() const { return date() == minimumDate(); }
    void clear() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
