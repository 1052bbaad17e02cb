#include "case/PageDateEdit.h"

#include "frame/core/ComponentTexts.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

PageDateEdit::PageDateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1800, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setSpecialValueText(QStringLiteral(" "));
    setDate(minimumDate());
    if (QCalendarWidget* calendar = calendarWidget()) {
        calendar->installEventFilter(this);
        // The calendar lays out its navigation bar and month view in a vertical box; the two
        // buttons go below them.
        if (auto* column = qobject_cast<QBoxLayout*>(calendar->layout())) {
            auto* buttons = new QHBoxLayout;
            buttons->setContentsMargins(4, 2, 4, 4);
            m_today = new QPushButton(calendar);
            m_today->setObjectName(QStringLiteral("todayButton"));
            m_clear = new QPushButton(calendar);
            m_clear->setObjectName(QStringLiteral("clearButton"));
            for (QPushButton* b : { m_today, m_clear }) {
                b->setAutoDefault(false);
                b->setFocusPolicy(Qt::TabFocus);
                buttons->addWidget(b);
            }
            column->addLayout(buttons);
            setCalendarButtonTexts();
            connect(m_today, &QPushButton::clicked, this, [this] {
                setDate(Oggi());
                closeCalendar();
            });
            connect(m_clear, &QPushButton::clicked, this, [this] {
                clear();
                closeCalendar();
            });
        }
    }
}

PageDateEdit::~PageDateEdit() = default;

void PageDateEdit::clear() { setDate(minimumDate()); }

void PageDateEdit::setCalendarButtonTexts()
{
    if (m_today) {
        m_today->setText(testiComponenti().dateToday);
        m_clear->setText(testiComponenti().dateClear);
    }
}

void PageDateEdit::closeCalendar()
{
    if (QCalendarWidget* calendar = calendarWidget()) {
        if (calendar->window() != window())
            calendar->window()->hide();
    }
}

QString PageDateEdit::dateProblem(const QString& text) const
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    const QDate date = QDate::fromString(typed, displayFormat());
    if (!date.isValid())
        return testiComponenti().invalidDate;
    if (date <= minimumDate() || date > maximumDate())
        return testiComponenti().valueOutOfBounds;
    return {};
}

void PageDateEdit::focusOutEvent(QFocusEvent* event)
{
    const QString problem = dateProblem(lineEdit()->text());
    // The editor puts its last date back on leaving.
    QDateEdit::focusOutEvent(event);
    if (!problem.isEmpty())
        QTimer::singleShot(0, this, [problem] { MostraErrore(problem); });
}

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
    if (event->type() == QEvent::Show && watched == calendarWidget()) {
        if (isEmpty())
            calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
        setCalendarButtonTexts();
    }
    return QDateEdit::eventFilter(watched, event);
}
