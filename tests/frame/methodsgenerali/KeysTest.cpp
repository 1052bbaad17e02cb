/*
 * Checks the keyboard rules that installHandlers() adds to a form: Enter moves to the next
 * control, and a point typed in a decimal field becomes the locale's separator. The Enter tests
 * follow the focus through a form with skipped controls, a multi-line editor and a grid, then
 * through dialogs with and without a default button. The point tests type into bound, unbound and
 * spin box editors and finally into grid cells, whose editors exist only while a cell is being
 * edited.
 */
#include "frame/MethodsGenerali.h"
#include "frame/hintcommands/ReferenceFixtures.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/FieldBinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace MethodsGenerali;
using dataset::DataSet;

namespace {

// The form must already have a layout. Creation order becomes tab order, which the Enter tests
// rely on.
template <typename W> W* add(QWidget& form, const char* name)
{
    auto* w = new W(&form);
    w->setObjectName(QString::fromUtf8(name));
    form.layout()->addWidget(w);
    return w;
}

// Keyboard focus needs an active window, so the tests wait here before they set it.
void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Returns a readable placeholder when nothing has the focus, so a failed comparison says so
// instead of crashing on null.
QString focusName()
{
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

class EnterTest : public ::testing::Test
{
protected:
    // Builds the tab chain in the order expected below. The disabled and the hidden edit sit
    // between sesso and eta, so a move that fails to skip them is noticed.
    void SetUp() override
    {
        new QVBoxLayout(&form);
        cognome = add<QLineEdit>(form, "cognome");
        sesso = add<QComboBox>(form, "sesso");
        add<QLineEdit>(form, "disabled")->setEnabled(false);
        add<QLineEdit>(form, "hidden")->setVisible(false);
        eta = add<QDoubleSpinBox>(form, "eta");
        richiedente = add<QCheckBox>(form, "richiedente");
        note = add<QPlainTextEdit>(form, "note");
        grid = add<QTableView>(form, "grid");
        model.setColumns({ "DESCRIZIONE" });
        grid->setModel(&model);
        // Gives the grid one real row, so that Enter is tried on a grid with a cell.
        list->append();
        list->field(0)->setAsString("riga");
        list->post();
        installHandlers(&form, Handler::All);
        showActive(form);
    }

    std::unique_ptr<DataSet> list = [] {
        auto ds = std::make_unique<DataSet>();
        ds->setFieldDefs({ dataset::wideString("DESCRIZIONE", 20) });
        ds->createDataSet();
        return ds;
    }();
    // Keeps a pointer to the list above and is used by the grid in the form below, so this
    // declaration order also gives a valid order of destruction.
    dataset::DataSetModel model { list.get() };
    QWidget form;
    QLineEdit* cognome = nullptr;
    QComboBox* sesso = nullptr;
    QDoubleSpinBox* eta = nullptr;
    QCheckBox* richiedente = nullptr;
    QPlainTextEdit* note = nullptr;
    QTableView* grid = nullptr;
};

TEST_F(EnterTest, MovesToTheNextTabStopAndIsNeverSeenByTheControl)
{
    // Counts the signal the edit would emit if Enter reached it; zero shows that the key was taken
    // before.
    QSignalSpy returns(cognome, &QLineEdit::returnPressed);
    cognome->setFocus();
    const QStringList expected { "sesso", "eta", "richiedente", "note", "grid" };
    for (const QString& next : expected) {
        // Sends each key to whichever control the previous one moved to, so one wrong step shows
        // up in the names that follow.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(focusName(), next);
    }
    EXPECT_EQ(returns.count(), 0);
    EXPECT_TRUE(note->toPlainText().isEmpty());

    // Inside a grid Enter is the grid's.
    QTest::keyClick(grid, Qt::Key_Enter);
    EXPECT_EQ(focusName(), QStringLiteral("grid"));
}

TEST_F(EnterTest, TheKeypadEnterCountsAndTheLastControlWrapsAround)
{
    eta->setFocus();
    QTest::keyClick(eta, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(focusName(), QStringLiteral("richiedente"));

    // Takes the grid out of the chain, because Enter inside it stays there; note thus becomes the
    // last stop and the move wraps to the first.
    grid->setFocusPolicy(Qt::NoFocus);
    note->setFocus();
    QTest::keyClick(note, Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("cognome"));
}

TEST_F(EnterTest, CtrlEnterBreaksTheLineOfAMultiLineEditor)
{
    note->setFocus();
    QTest::keyClicks(note, "riga 1");
    QTest::keyClick(note, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(note, "riga 2");
    EXPECT_EQ(note->toPlainText(), QStringLiteral("riga 1\nriga 2"));
    EXPECT_EQ(focusName(), QStringLiteral("note"));
}

// A second installation must not handle the key twice: two moves from cognome would end on eta
// instead of sesso.
TEST_F(EnterTest, InstallingTwiceStillMovesOnePlace)
{
    installHandlers(&form, Handler::All);
    cognome->setFocus();
    QTest::keyClick(cognome, Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("sesso"));
}

TEST(EnterInDialogs, TheDefaultButtonTakesEnter)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* campo = new QLineEdit(&dialog);
    auto* altro = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(campo);
    layout->addWidget(altro);
    layout->addWidget(ok);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    installHandlers(&dialog, Handler::Keys);
    showActive(dialog);
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_Return);
    // Enter pressed the default button, which accepted the dialog, instead of moving on to the
    // second edit.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(EnterInDialogs, WithoutADefaultButtonEnterMovesOn)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* campo = new QLineEdit(&dialog);
    auto* altro = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(campo);
    layout->addWidget(altro);
    layout->addWidget(ok);
    // Push buttons in a QDialog are auto-default from the start, and Enter would press this one.
    // Switching that off leaves the dialog with no default button.
    ok->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    installHandlers(&dialog, Handler::Keys);
    showActive(dialog);
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), altro);
    EXPECT_TRUE(dialog.isVisible());
}

// ---- "." in numeric fields

struct PointCase
{
    const char* name;
    const char* field; ///< the field a line edit is bound to; "" for none, "spin" for a spin box
    const char* expected;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class DecimalPointTest : public ::testing::TestWithParam<PointCase>
{
};

// Types "12.5" into one editor and compares its text. The kind of field decides: BCD and
// floating-point fields and the spin box turn the point into a comma, while text, integer and
// unbound edits keep it.
TEST_P(DecimalPointTest, BecomesTheLocaleSeparatorOnlyForNumbers)
{
    const PointCase& c = GetParam();
    DataSet ds;
    ds.setFieldDefs({ dataset::dec2("RENDITA"), dataset::makeField("COEFF", dataset::FieldType::Float),
        dataset::wideString("FOGLIO", 10), dataset::integer("DIVENDO") });
    ds.createDataSet();
    dataset::FieldBinder binder(&ds);

    QWidget form;
    new QVBoxLayout(&form);
    QWidget* editor = nullptr;
    if (QLatin1String(c.field) == "spin") {
        auto* spin = add<QDoubleSpinBox>(form, "spin");
        spin->setDecimals(2);
        // Empties the initial number, so the text holds just the typed characters.
        spin->clear();
        editor = spin;
    } else {
        auto* edit = add<QLineEdit>(form, "edit");
        if (*c.field) {
            ASSERT_TRUE(binder.bind(edit, QString::fromUtf8(c.field)));
        }
        editor = edit;
    }
    installHandlers(&form, Handler::Keys);
    showActive(form);
    editor->setFocus();
    QTest::keyClicks(editor, "12.5");
    // Line edits and spin boxes both have a Qt property named "text", so one check serves both.
    EXPECT_EQ(editor->property("text").toString(), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Editors, DecimalPointTest,
    ::testing::Values(PointCase { "bcd_field", "RENDITA", "12,5" },
        PointCase { "float_field", "COEFF", "12,5" }, PointCase { "text_field", "FOGLIO", "12.5" },
        PointCase { "integer_field", "DIVENDO", "12.5" }, PointCase { "unbound_edit", "", "12.5" },
        PointCase { "spin_box", "spin", "12,5" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridEditKeyPress, PointInACellOfANumberColumn)
{
    DataSet ds;
    ds.setFieldDefs({ dataset::wideString("DESCRIZIONE", 20), dataset::dec2("IMPORTO") });
    ds.createDataSet();
    ds.append();
    ds.field(0)->setAsString("voce");
    ds.field(1)->setAsDouble(1);
    ds.post();
    dataset::DataSetModel model(&ds);
    QTableView grid;
    grid.setModel(&model);
    model.bindSelectionModel(grid.selectionModel());
    installGridEditKeyPress(&grid);
    showActive(grid);

    // Opens the editor of a cell in row 0, replaces its content and commits with Enter. The editor
    // is whatever widget then has the focus, so it must differ from the grid itself.
    const auto typeInto = [&grid, &model](int column, const char* keys) {
        const QModelIndex cell = model.index(0, column);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, &grid);
        // The editor may be a spin box or a line edit; either is emptied first, so the old value
        // does not mix with the new keys.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
            spin->clear();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->clear();
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits through a queued call
    };
    typeInto(1, "2.5");
    // The typed point was accepted as the decimal separator, so the field holds 2.5 and not 25.
    EXPECT_DOUBLE_EQ(ds.field(1)->asDouble(), 2.5);
    // In a text column the point is ordinary text and must arrive unchanged.
    typeInto(0, "a.b");
    EXPECT_EQ(ds.field(0)->asString(), QStringLiteral("a.b"));
}

}
