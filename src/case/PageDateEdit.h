#pragma once

#include <QDateEdit>

class QPushButton;

/// A date editor for a date field that may be empty: "dd/MM/yyyy" with a calendar drop-down;
/// the empty date is the editor's minimum date, shown blank (the field binder maps a null field
/// to it and back); the main pages and the list pages use it alike. Delete or Backspace with the
/// whole text selected (or on an empty editor) empties it; the calendar
/// of an empty editor opens on today, and a digit typed into an empty editor starts a date (today's,
/// typed over from the day on).
///
/// Below the calendar, "Oggi" takes today's date and "Annulla" empties the editor (the component
/// texts). Leaving the editor with a text that is no date puts the last date back and says "Data
/// non valida"; a date outside the editor's range says "Valore non consentito".
class PageDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit PageDateEdit(QWidget* parent = nullptr);
    ~PageDateEdit() override;

    bool isEmpty() const { return date() == minimumDate(); }
    void clear() override;

    /// What is wrong with the typed text \a text as a date of this editor: the component text
    /// for an invalid date or one out of range, or an empty text when it is fine (or blank).
    QString dateProblem(const QString& text) const;

    QPushButton* todayButton() const { return m_today; }
    QPushButton* clearButton() const { return m_clear; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeCalendar();
    void setCalendarButtonTexts();

    QPushButton* m_today = nullptr;
    QPushButton* m_clear = nullptr;
};
