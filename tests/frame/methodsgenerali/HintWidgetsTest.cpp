/*
 * Checks the commands that editors carry in their hint property and that run when the focus leaves
 * them. Typed text first reaches the data set through the binder, then the command reads its
 * fields, looks up the reference tables and writes its target, which the binder shows in the bound
 * editor. The tests cover what counts as leaving, which kinds of editor run which command, plain
 * edits without a data set, and errors shown in a message box. Real focus changes drive nearly
 * everything, so each form is shown and active before an editor is left.
 */
#include "case/core/DataSetTaxCodeCalculator.h"
#include "frame/MethodsGenerali.h"
#include "frame/hintcommands/ReferenceFixtures.h"
#include "platform/dataset/FieldBinder.h"
#include "support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <utility>

using namespace MethodsGenerali;
using dataset::DataSet;

namespace {

// The first item selects the command and the rest are its arguments, here field names; CODFIS is
// the field that receives the code.
const QString cfHint = QStringLiteral("CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS;CALCCODICE");

// Qt gives the keyboard focus only to widgets of the active window, so without this wait the
// setFocus() calls would send no focus events. It returns void because ASSERT_TRUE needs that.
void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The form must already have a layout. The form owns the edit, and creation order is also tab
// order.
QLineEdit* lineEdit(QWidget& form, const char* name)
{
    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QString::fromUtf8(name));
    form.layout()->addWidget(edit);
    return edit;
}

QComboBox* comboBox(QWidget& form, const char* name)
{
    auto* combo = new QComboBox(&form);
    combo->setObjectName(QString::fromUtf8(name));
    // The combo has no items, and setCurrentText() on a combo that is not editable accepts only an
    // existing item.
    combo->setEditable(true);
    form.layout()->addWidget(combo);
    return combo;
}

// A form like the subject page: its editors bound to the subject, the reference tables of the
// main window in memory.
class SubjectFormTest : public ::testing::Test
{
protected:
    // The helpers add their widgets to this layout, so it has to exist before build() runs.
    SubjectFormTest() { new QVBoxLayout(&form); }

    // Sets up the editors with the binder attached either before or after the handlers. Both
    // orders must behave alike: the text just typed has to be in the field before the command
    // reads it.
    void build(bool bindBeforeInstalling)
    {
        cognome = lineEdit(form, "cxDBTextEditCOGNOME");
        cognome->setProperty(hintCommandProperty, cfHint);
        cognome->setToolTip(QStringLiteral("Cognome"));
        ldinas = comboBox(form, "cxDBLookupComboBoxLDINAS");
        ldinas->setProperty(hintCommandProperty, QStringLiteral("TROVAPROVINCIA;LDINAS;PDINAS"));
        pdinas = lineEdit(form, "cxDBTextEditPDINAS");
        codfis = lineEdit(form, "cxDBTextEditCODFIS");
        other = lineEdit(form, "other");
        const auto bindAll = [this] {
            binder.bind(cognome, "COGNOME-RAGSOC");
            binder.bind(ldinas, "LDINAS");
            binder.bind(pdinas, "PDINAS");
            binder.bind(codfis, "CODFIS");
        };
        if (bindBeforeInstalling)
            bindAll();
        installHandlers(&form, Handler::All, tables);
        if (!bindBeforeInstalling)
            bindAll();
        showActive(form);
    }

    // Reads the data set rather than the editor, which proves that the value was really written.
    QString field(const char* name) const
    {
        return soggetto->fieldByName(QString::fromUtf8(name))->asString();
    }

    std::unique_ptr<DataSet> comuni = fixtures::makeComuni();
    std::unique_ptr<DataSet> uffici = fixtures::makeUffici();
    // The stored surname is replaced by "X", so a correct code can only come from the surname
    // typed or set in the test.
    std::unique_ptr<DataSet> soggetto = [] {
        auto ds = fixtures::makeSoggetto();
        ds->edit();
        ds->fieldByName("COGNOME-RAGSOC")->setAsString("X"); // too short for a code
        ds->post();
        return ds;
    }();
    // Holds plain pointers into the data sets above, so those members must be declared first.
    ReferenceTables tables { comuni.get(), uffici.get(), &DataSetTaxCodeCalculator::instance() };
    dataset::FieldBinder binder { soggetto.get() };
    ScriptedMessageBoxes boxes;
    // Declared after the data sets and the binder so that it is destroyed before them, while what
    // its editors refer to still exists.
    QWidget form;
    QLineEdit* cognome = nullptr;
    QComboBox* ldinas = nullptr;
    QLineEdit* pdinas = nullptr;
    QLineEdit* codfis = nullptr;
    QLineEdit* other = nullptr;
};

// The parameter is the order of binding and installing passed to build().
class TaxCodeOnLeaving : public SubjectFormTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TaxCodeOnLeaving, UsesWhatWasJustTyped)
{
    build(GetParam());
    cognome->setFocus();
    // Selects the stored "X" so that the typed name replaces it instead of being appended.
    cognome->selectAll();
    QTest::keyClicks(cognome, "Rossi");
    QTest::keyClick(cognome, Qt::Key_Tab);
    // RSS are the consonants of "Rossi", so the code was computed from the new text and not from
    // the stored "X".
    EXPECT_EQ(field("CODFIS"), QStringLiteral("RSSMRA80D09H501V"));
    EXPECT_EQ(codfis->text(), QStringLiteral("RSSMRA80D09H501V"));
    EXPECT_EQ(cognome->toolTip(), QStringLiteral("Cognome")); // the command never shows
    EXPECT_TRUE(boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BinderOrder, TaxCodeOnLeaving, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? std::string("bound_first") : std::string("installed_first");
});

// Separates writing a field from running its command. Focus lost to a popup, a menu bar or another
// window still writes the text, but the command waits until the focus moves to another control of
// the form.
TEST_F(SubjectFormTest, OpeningAPopupOrAnotherWindowIsNotLeaving)
{
    build(false);
    cognome->setFocus();
    cognome->setText("Rossi");
    for (const Qt::FocusReason reason :
        { Qt::PopupFocusReason, Qt::ActiveWindowFocusReason, Qt::MenuBarFocusReason }) {
        // Sent directly, so the handlers see the reason while the focus itself stays where it is.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(cognome, &out);
    }
    EXPECT_EQ(field("COGNOME-RAGSOC"), QStringLiteral("Rossi")); // written, as on any focus change
    EXPECT_EQ(field("CODFIS"), QStringLiteral("OLD"));

    QWidget elsewhere;
    auto* edit = new QLineEdit(&elsewhere);
    new QVBoxLayout(&elsewhere);
    elsewhere.layout()->addWidget(edit);
    cognome->setFocus();
    // Now a real change of window: the focus ends in an edit of another top-level window, and the
    // code must still be the old one.
    showActive(elsewhere);
    edit->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(field("CODFIS"), QStringLiteral("OLD"));

    showActive(form);
    // Back in the form, a move to a neighbouring control counts as leaving, and the pending
    // command runs.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(field("CODFIS"), QStringLiteral("RSSMRA80D09H501V"));
}

// Leaving is judged against the widget passed to installHandlers(), not against the top-level
// window. Both forms here share one window, so a check on the window alone would run the command
// too early.
TEST(LeavingTheForm, FocusGoingToAnotherFormOfTheSameWindowIsNotLeaving)
{
    // Two case windows side by side in one main window.
    const auto comuni = fixtures::makeComuni();
    const auto soggetto = fixtures::makeSoggetto();
    dataset::FieldBinder binder(soggetto.get());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QWidget(&window);
    auto* second = new QWidget(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    new QVBoxLayout(first);
    new QVBoxLayout(second);
    QLineEdit* cognome = lineEdit(*first, "cognome");
    QLineEdit* nome = lineEdit(*first, "nome");
    QLineEdit* altrove = lineEdit(*second, "altrove");
    cognome->setProperty(hintCommandProperty, cfHint);
    binder.bind(cognome, "COGNOME-RAGSOC");
    // Only the first form is watched. The office table is null because the tax code command works
    // without it.
    installHandlers(first, Handler::HintCommands,
        ReferenceTables { comuni.get(), nullptr, &DataSetTaxCodeCalculator::instance() });
    showActive(window);

    cognome->setFocus();
    altrove->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(soggetto->fieldByName("CODFIS")->asString(), QStringLiteral("OLD"));
    cognome->setFocus(Qt::MouseFocusReason);
    // Nome lies in the same form as cognome, so this move does run the command. Nothing is typed:
    // the fixture's own surname gives the code.
    nome->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(soggetto->fieldByName("CODFIS")->asString(), QStringLiteral("RSSMRA80D09H501V"));
}

TEST_F(SubjectFormTest, TheProvinceFollowsTheMunicipalityChosen)
{
    build(false);
    ldinas->setFocus();
    ldinas->setCurrentText("MILANO");
    other->setFocus(Qt::TabFocusReason);
    // The chosen name is written first, then the province is looked up from it, and the bound edit
    // shows the new field value.
    EXPECT_EQ(field("LDINAS"), QStringLiteral("MILANO"));
    EXPECT_EQ(field("PDINAS"), QStringLiteral("MI"));
    EXPECT_EQ(pdinas->text(), QStringLiteral("MI"));
}

// ---- which editors run which command

enum class Kind { LineEdit, PlainTextEdit, Combo, CheckBox, UnboundLineEdit };

struct KindCase
{
    const char* name;
    Kind kind;
    const char* field; ///< the field the editor is bound to
    QString hint;
    const char* target;
    const char* expected; ///< the target afterwards
};

// Names the case in gtest's failure output.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class CommandKindTest : public ::testing::TestWithParam<KindCase>
{
};

// Builds a form with one editor of the given kind, moves the focus off it and compares the target
// field. An editor of the wrong kind must leave the target as it was, and without any message.
TEST_P(CommandKindTest, RunsOnlyOnItsKindsOfEditor)
{
    const KindCase& c = GetParam();
    const auto comuni = fixtures::makeComuni();
    const auto uffici = fixtures::makeUffici();
    const auto soggetto = fixtures::makeSoggetto();
    soggetto->edit();
    // Gives the postal code and office commands a municipality they can find, so an unchanged
    // target is due to the kind of editor and not to missing data.
    soggetto->fieldByName("LDIRES")->setAsString("ROMA");
    soggetto->fieldByName("CITTA")->setAsString("ROMA");
    soggetto->post();
    dataset::FieldBinder binder(soggetto.get());
    ScriptedMessageBoxes boxes;

    QWidget form;
    new QVBoxLayout(&form);
    QWidget* editor = nullptr;
    switch (c.kind) {
    case Kind::LineEdit:
    case Kind::UnboundLineEdit:
        editor = lineEdit(form, "editor");
        break;
    case Kind::PlainTextEdit:
        editor = new QPlainTextEdit(&form);
        break;
    case Kind::Combo:
        editor = comboBox(form, "editor");
        break;
    case Kind::CheckBox:
        editor = new QCheckBox(&form);
        break;
    }
    form.layout()->addWidget(editor);
    QLineEdit* other = lineEdit(form, "other");
    editor->setProperty(hintCommandProperty, c.hint);
    // The unbound case keeps its hint but has no field, which alone must stop the tax code
    // command.
    if (c.kind != Kind::UnboundLineEdit) {
        ASSERT_TRUE(binder.bind(editor, QString::fromUtf8(c.field)));
    }
    installHandlers(&form, Handler::HintCommands,
        ReferenceTables { comuni.get(), uffici.get(), &DataSetTaxCodeCalculator::instance() });
    showActive(form);
    editor->setFocus();
    other->setFocus(Qt::TabFocusReason);

    EXPECT_EQ(soggetto->fieldByName(QString::fromUtf8(c.target))->asString(), QString::fromUtf8(c.expected));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The tax code runs on single-line and multi-line edits, the postal code on a line edit, the
// province and the office on combos. Each command also has cases where it must not run: with ROMA
// in LDIRES the postal code becomes 00100 from a line edit but stays empty from a combo. An
// unknown first word does nothing.
INSTANTIATE_TEST_SUITE_P(Editors, CommandKindTest,
    ::testing::Values(KindCase { "tax_code_on_a_line_edit", Kind::LineEdit, "COGNOME-RAGSOC", cfHint,
                          "CODFIS", "RSSMRA80D09H501V" },
        KindCase { "tax_code_on_a_multi_line_edit", Kind::PlainTextEdit, "NOME", cfHint, "CODFIS",
            "RSSMRA80D09H501V" },
        KindCase { "tax_code_not_on_a_combo", Kind::Combo, "LDINAS", cfHint, "CODFIS", "OLD" },
        KindCase { "tax_code_not_on_a_check_box", Kind::CheckBox, "CALCCODICE", cfHint, "CODFIS", "OLD" },
        KindCase { "tax_code_not_on_an_unbound_edit", Kind::UnboundLineEdit, "", cfHint, "CODFIS", "OLD" },
        KindCase {
            "province_on_a_combo", Kind::Combo, "LDINAS", "TROVAPROVINCIA;LDINAS;PDINAS", "PDINAS", "RM" },
        KindCase { "province_not_on_a_line_edit", Kind::LineEdit, "LDINAS", "TROVAPROVINCIA;LDINAS;PDINAS",
            "PDINAS", "" },
        KindCase { "postal_code_on_a_line_edit", Kind::LineEdit, "CAPDIRES", "TROVACAP;LDIRES;CAPDIRES",
            "CAPDIRES", "00100" },
        KindCase {
            "postal_code_not_on_a_combo", Kind::Combo, "LDIRES", "TROVACAP;LDIRES;CAPDIRES", "CAPDIRES", "" },
        KindCase { "office_on_a_combo", Kind::Combo, "CITTA", "TROVACODICEUFFICIO;CITTA;CODICEUFFICIO",
            "CODICEUFFICIO", "RM" },
        KindCase { "office_not_on_a_line_edit", Kind::LineEdit, "CITTA",
            "TROVACODICEUFFICIO;CITTA;CODICEUFFICIO", "CODICEUFFICIO", "" },
        KindCase {
            "another_word_runs_nothing", Kind::LineEdit, "CODFIS", "VERIFICAPIVA;CODFIS", "CODFIS", "OLD" }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the postal code on a plain edit

struct PlainCapCase
{
    const char* name;
    const char* municipality; ///< the text of the form's municipality combo
    QString hint;
    const char* expected;
};

void PrintTo(const PlainCapCase& c, std::ostream* os) { *os << c.name; }

class PlainEditCapTest : public ::testing::TestWithParam<PlainCapCase>
{
};

// Here no data set is involved: the fourth hint item names a control of the form, its text is
// looked up among the municipalities, and the postal code goes straight into the edit being left.
TEST_P(PlainEditCapTest, TakesTheMunicipalityFromTheNamedControl)
{
    const PlainCapCase& c = GetParam();
    const auto comuni = fixtures::makeComuni();
    QWidget form;
    new QVBoxLayout(&form);
    QComboBox* comune = comboBox(form, "cxLookupComboBoxCOMUNE");
    comune->setCurrentText(QString::fromUtf8(c.municipality));
    QLineEdit* cap = lineEdit(form, "cxTextEditCAP");
    // A marker that is no postal code, so a command that found nothing can be told from one that
    // cleared the edit.
    cap->setText("x");
    cap->setProperty(hintCommandProperty, c.hint);
    QLineEdit* other = lineEdit(form, "other");
    installHandlers(&form, Handler::HintCommands, ReferenceTables { comuni.get() });
    showActive(form);
    cap->setFocus();
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(cap->text(), QString::fromUtf8(c.expected));
}

// The lookup is case-sensitive, so "milano" finds nothing. An unknown control name or a hint with
// too few items leaves the "x" as well, with no other effect on the edit.
INSTANTIATE_TEST_SUITE_P(Hints, PlainEditCapTest,
    ::testing::Values(
        PlainCapCase { "found", "MILANO", "TROVACAP;COMUNE;CAP;cxLookupComboBoxCOMUNE", "20100" },
        PlainCapCase { "name_as_typed", "milano", "TROVACAP;COMUNE;CAP;cxLookupComboBoxCOMUNE", "x" },
        PlainCapCase { "no_such_control", "MILANO", "TROVACAP;COMUNE;CAP;cxLookupComboBoxALTRO", "x" },
        PlainCapCase { "too_few_items", "MILANO", "TROVACAP;cxLookupComboBoxCOMUNE", "x" }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the cadastral value on the property page

class PropertyFormTest : public ::testing::Test
{
protected:
    // Installs the handlers before binding and without reference tables, which the cadastral value
    // does not need.
    void SetUp() override
    {
        new QVBoxLayout(&form);
        diritto = comboBox(form, "cxDBComboBoxDIRITTO");
        rendita = lineEdit(form, "cxDBTextEditRENDITA");
        valore = lineEdit(form, "cxDBTextEditVALORECATASTALE");
        // Both inputs carry the same command, so leaving either one recomputes the value. The list
        // type is spelled out because the two pointers have different types.
        for (QWidget* w : std::initializer_list<QWidget*> { diritto, rendita })
            w->setProperty(hintCommandProperty, fixtures::valoreHint);
        installHandlers(&form, Handler::All);
        binder.bind(diritto, "DIRITTO");
        binder.bind(rendita, "RENDITA");
        binder.bind(valore, "VALORECATASTALE");
        showActive(form);
    }
    // The setting is static and outlives the fixture, so it must be put back for the tests that
    // follow.
    void TearDown() override { Settaggi::lArrotondaEuro = m_savedEuro; }

    double value() const { return immobile->fieldByName("VALORECATASTALE")->asDouble(); }

    // Declared first, so the folder with the system tables outlives the data set and the form.
    fixtures::SystemFolder system;
    std::unique_ptr<DataSet> immobile = fixtures::makeImmobile();
    dataset::FieldBinder binder { immobile.get() };
    ScriptedMessageBoxes boxes;
    QWidget form;
    QComboBox* diritto = nullptr;
    QLineEdit* rendita = nullptr;
    QLineEdit* valore = nullptr;

private:
    // Saves the old setting and switches it off in one step, before SetUp() runs.
    bool m_savedEuro = std::exchange(Settaggi::lArrotondaEuro, false);
};

TEST_F(PropertyFormTest, LeavingACadastralFieldRecomputesTheValue)
{
    rendita->setFocus();
    rendita->selectAll();
    QTest::keyClicks(rendita, "200.5"); // "." becomes "," in a number field
    QTest::keyClick(rendita, Qt::Key_Return); // Enter moves on, and that is leaving
    EXPECT_DOUBLE_EQ(immobile->fieldByName("RENDITA")->asDouble(), 200.5);
    // The result is 63 times the typed figure: 200.5 gives 12631.5, which the edit shows with a
    // decimal comma.
    EXPECT_DOUBLE_EQ(value(), 12631.5);
    EXPECT_EQ(valore->text(), QStringLiteral("12631,5"));

    diritto->setFocus();
    diritto->setCurrentText("USO/ABITAZIONE");
    rendita->setFocus(Qt::MouseFocusReason);
    // This right brings the value to zero, and leaving the combo is enough to apply it.
    EXPECT_DOUBLE_EQ(value(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Provokes two errors, a hint with too few items and a missing table file. Each must show exactly
// one box and leave the stored 999 untouched.
TEST_F(PropertyFormTest, AnErrorOfTheCommandIsShown)
{
    // Leaves one command on the form; otherwise moving the focus back from this combo would run
    // its own and add a second box. The new hints work without another installHandlers(), as the
    // property is read when the editor is left.
    diritto->setProperty(hintCommandProperty, QString());
    rendita->setProperty(
        hintCommandProperty, QStringLiteral("CALCOLAVALOREIMMOBILE;CATASTO;CATEGORIA;RENDITA"));
    rendita->setFocus();
    diritto->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_DOUBLE_EQ(value(), 999);

    // Drops the first error so that the next count covers the second one alone.
    boxes.clear();
    QFile::remove(system.file("MULTI.CDS"));
    // Restores a complete hint, so the missing file is the only reason left for an error.
    rendita->setProperty(hintCommandProperty, fixtures::valoreHint);
    rendita->setFocus();
    diritto->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains("MULTI.CDS"));
    EXPECT_DOUBLE_EQ(value(), 999);
}

}
