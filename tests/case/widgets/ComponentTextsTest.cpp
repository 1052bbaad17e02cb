// The component texts in the case window's small widgets: the empty-list hint of the grids and
// the date editor's buttons and checks.
#include "frame/core/ComponentTexts.h"

#include "case/ListGrid.h"
#include "case/PageDateEdit.h"
#include "case/PageFileList.h"
#include "case/PageGrid.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The full Italian hint, compared as a whole; a change of wording has to be made here too.
const QString kNoData = QStringLiteral("Nessun record inserito. Premere il pulsante Appendi [+].");

// Switches the shared component texts to Italian for one test and offers a small list with ORDINE
// and DESCRIZIONE. The aliases below reuse it under names that say what is tested.
class ComponentTextsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // testiComponenti() returns a reference to texts shared by the whole program, so a copy is
        // kept and assigned back in TearDown; without it the Italian texts would leak into later
        // tests.
        m_saved = testiComponenti();
        ImpostaTestiItalianiComponenti();
        m_list.setFieldDefs({ dataset::integer(QStringLiteral("ORDINE")),
            dataset::wideString(QStringLiteral("DESCRIZIONE"), 40) });
        m_list.createDataSet();
    }
    void TearDown() override { testiComponenti() = m_saved; }

    void appendRow()
    {
        m_list.append();
        m_list.fieldByName(QStringLiteral("ORDINE"))->setAsInteger(1);
        m_list.post();
    }

    // True when the top band of \a view's viewport has pixels of the disabled text colour.
    static bool hintDrawn(QAbstractItemView* view)
    {
        // A fixed size keeps the hint inside the viewport, and the view must be shown and its
        // events processed before there is anything to grab.
        view->resize(420, 160);
        view->show();
        QApplication::processEvents();
        const QImage image = view->viewport()->grab().toImage();
        const QColor ink = view->palette().color(QPalette::Disabled, QPalette::Text);
        // Only the first 40 pixel rows are searched. One pixel of exactly the ink colour is
        // enough, so smoothed edges of the letters do no harm.
        for (int y = 0; y < 40 && y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == ink)
                    return true;
            }
        }
        return false;
    }

    dataset::DataSet m_list;
    ComponentTexts m_saved;
};

using EmptyGrid = ComponentTextsFixture;

// Checks the text and the painted pixels together, because a hint could be set and still not be
// drawn, or stay on screen after the first row.
TEST_F(EmptyGrid, PageGridShowsTheHintOnlyWithoutRows)
{
    PageGrid grid;
    EXPECT_TRUE(emptyListText(&grid).isEmpty()); // no list yet
    grid.setDataSet(&m_list, { { QStringLiteral("ORDINE"), QStringLiteral("N.") } });
    EXPECT_EQ(emptyListText(&grid), kNoData);
    EXPECT_TRUE(hintDrawn(&grid));
    // Goes straight to the dataset; the grid must notice the new row without being told.
    appendRow();
    EXPECT_TRUE(emptyListText(&grid).isEmpty());
    EXPECT_FALSE(hintDrawn(&grid));
}

TEST_F(EmptyGrid, ListGridShowsTheHintOnlyWithoutRows)
{
    ListGrid grid(QStringLiteral("cxGridATTI"));
    // The grid is the model's parent and deletes it.
    auto* model = new ListGridModel(&m_list, &grid);
    model->addTextColumn(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"));
    grid.setModel(model);
    EXPECT_EQ(emptyListText(&grid), kNoData);
    EXPECT_TRUE(hintDrawn(&grid));
    appendRow();
    EXPECT_TRUE(emptyListText(&grid).isEmpty());
    m_list.first();
    // Deleting the only row must bring the hint back, not just hide it once.
    m_list.deleteRecord();
    EXPECT_EQ(emptyListText(&grid), kNoData);
}

TEST_F(EmptyGrid, FileListShowsTheHintOnlyWithoutFiles)
{
    PageFileList files;
    EXPECT_EQ(emptyListText(&files), kNoData);
    EXPECT_TRUE(hintDrawn(&files));
    // The hint depends on the entry in the list, so the path need not exist.
    files.appendFile(QStringLiteral("VISURA.PDF"), QStringLiteral("/tmp/VISURA.PDF"));
    EXPECT_TRUE(emptyListText(&files).isEmpty());
    files.clearFiles();
    EXPECT_EQ(emptyListText(&files), kNoData);
}

// ---- date editor

struct DateCase
{
    const char* name;
    const char* typed;
    // Expected message, empty when the date is accepted.
    const char* problem;
};

class DateProblem : public ComponentTextsFixture, public ::testing::WithParamInterface<DateCase>
{
};

// Asks the editor for its verdict on a text without typing it, so no focus or message box is
// involved.
TEST_P(DateProblem, NamesWhatIsWrong)
{
    PageDateEdit edit;
    EXPECT_EQ(edit.dateProblem(QString::fromLatin1(GetParam().typed)), QString::fromUtf8(GetParam().problem));
}

// A blank text is no mistake, since the editor may be left empty. An impossible or unfinished date
// and a real date before the allowed range get different messages: 31/02/2024 does not exist,
// while 01/01/1800 does but is too early.
INSTANTIATE_TEST_SUITE_P(Texts, DateProblem,
    ::testing::Values(DateCase { "valid", "27/12/2026", "" }, DateCase { "blank", " ", "" },
        DateCase { "no_such_day", "31/02/2024", "Data non valida" },
        DateCase { "month_13", "01/13/2024", "Data non valida" },
        DateCase { "missing_year", "12/05/", "Data non valida" },
        DateCase { "before_the_range", "01/01/1800", "Valore non consentito" }),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

using DateEditor = ComponentTextsFixture;

// The check runs when the editor loses focus, so a second widget is needed to take the focus. The
// bad text must bring one error box and leave the earlier date in place.
TEST_F(DateEditor, LeavingWithABadDateSaysSoAndKeepsTheLastDate)
{
    ScriptedMessageBoxes boxes;
    QWidget window;
    auto* edit = new PageDateEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setDate(QDate(2024, 5, 12));
    edit->setFocus();
    QApplication::processEvents();
    QLineEdit* line = edit->findChild<QLineEdit*>();
    // The month typed away: the text is no date.
    edit->setCurrentSection(QDateTimeEdit::MonthSection);
    edit->setSelectedSection(QDateTimeEdit::MonthSection);
    // Deletes the selected month and leaves "12//2024", which cannot be read as a date. The
    // assertion below stops the test if the key press did something else.
    QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_EQ(line->text(), QStringLiteral("12//2024"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->date(), QDate(2024, 5, 12));
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("Data non valida.") });
    EXPECT_EQ(boxes.shown().value(0).kind, MessageKind::Error);

    // A good date leaves quietly.
    edit->setFocus();
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
    // Still the one box from before: the restored date is valid, so leaving again adds none.
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(DateEditor, CalendarButtonsTakeTodayOrEmptyTheEditor)
{
    // Fixes the current day so that the Oggi button has a known result; without it the expected
    // date would be right on one day only.
    FixedClock clock(QDate(2026, 12, 27));
    PageDateEdit edit;
    QPushButton* today = edit.todayButton();
    QPushButton* clear = edit.clearButton();
    ASSERT_NE(today, nullptr);
    ASSERT_NE(clear, nullptr);
    // The two buttons belong to the calendar popup, which is shown directly here instead of being
    // opened from the editor.
    edit.calendarWidget()->show();
    EXPECT_EQ(today->text(), QStringLiteral("Oggi"));
    EXPECT_EQ(clear->text(), QStringLiteral("Annulla"));
    today->click();
    EXPECT_EQ(edit.date(), QDate(2026, 12, 27));
    clear->click();
    // Annulla empties the editor, even though a date was set just before; it does not go back to
    // an earlier one.
    EXPECT_TRUE(edit.isEmpty());
}

} // namespace
