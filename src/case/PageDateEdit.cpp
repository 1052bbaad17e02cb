#include "case/PageDateEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

PageDateEdit::PageDateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1800, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setSpecialValueText(QStringLiteral(" "));
    setDate(minimumDate());
    if (QCalendarWidget* calendar = calendarWidget())
        calendar->installEventFilter(this);
}

PageDateEdit::~PageDateEdit() = default;

void PageDateEdit::clear() { setDate(minimumDate()); }

void PageDateEdit::keyPressEvent(QKeyEvent* event)
{
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erase && (isEmpty() || lineEdit()->selectedText() == lineEdit()->text())) {
        clear();
        event->accept();
        return;
    }
    // An empty editor shows no sections to type into: the first digit starts from today's date,
    // with the day selected, and goes on as typing over it.
    if (isEmpty() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        setDate(QDate::currentDate());
        setCurrentSection(QDateTimeEdit::DaySection);
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    // After a full day or month the editor has moved on by itself: a separator typed there (as in
    // "31/12/2030") must not skip the next section too.
    const QString typed = event->text();
    if (typed == QLatin1String("/") || typed == QLatin1String(".") || typed == QLatin1String("-")) {
        const QLineEdit* line = lineEdit();
        const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        if (at > 0 && !line->text().at(at - 1).isDigit()) {
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

bool PageDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched == calendarWidget() && isEmpty())
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
    return QDateEdit::eventFilter(watched, event);
}
