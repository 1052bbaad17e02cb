// Editing through the widgets of the pages writes the dataset fields, and showing or browsing
// records writes nothing.

#include "CaseFixture.h"
#include "case/CasePage.h"
#include "case/PageDateEdit.h"
#include "case/PageGrid.h"
#include "case/PageLookupCombo.h"
#include "platform/dataset/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using dataset::DataSet;
using dataset::DataSetState;

// Selects the branch of perform() that drives the editor. Type works on a line edit, an editable
// combo box or a plain text box, while the other three each demand one widget class and fail the
// test if the editor is of another.
enum class Action { Type, Choose, Toggle, SetDate };

// One row is one run of EditingTheWidgetWritesTheField. Controls and fields are given by name and
// looked up at run time, so a wrong name shows only when the test runs.
struct EditCase
{
    const char* name;
    const char* page;
    const char* editor;
    Action action;
    // Read as UTF-8. Toggle ignores it, so those rows pass an empty string; a newline here becomes
    // a press of Return in a memo.
    const char* input; // typed text, the entry chosen, or an ISO date
    const char* file;
    const char* field;
    QVariant expected;
};

// In several rows what is stored differs from what is entered. Choosing "CT - Catasto terreni"
// stores only CT, BOLOGNA is cut to BO, and the newline between the description lines comes back
// as a carriage return and line feed. A point is a thousands separator in 1.234,56 but a decimal
// sign in 12.5. Field and control names need not agree either: the QUALITA lookup writes
// UBICAZIONE, and the surname and company name boxes share COGNOME-RAGSOC. QUOTEUNIVOCHE expects
// false after one click, so its row relies on the flag starting as true.
const EditCase editCases[] = {
    { "foglio", "PropertiesPage", "cxDBTextEditFOGLIO", Action::Type, "12A", "IMMOBILI.XML", "FOGLIO",
        QStringLiteral("12A") },
    { "rendita_italian", "PropertiesPage", "cxDBTextEditRENDITA", Action::Type, "1.234,56", "IMMOBILI.XML",
        "RENDITA", 1234.56 },
    { "rendita_point_decimal", "PropertiesPage", "cxDBTextEditRENDITA", Action::Type, "12.5", "IMMOBILI.XML",
        "RENDITA", 12.5 },
    { "quota_numerator", "PropertiesPage", "cxDBTextEditDIVENDO", Action::Type, "3", "IMMOBILI.XML",
        "DIVENDO", 3 },
    { "register_code", "PropertiesPage", "cxDBComboBoxCATASTO", Action::Choose, "CT - Catasto terreni",
        "IMMOBILI.XML", "CATASTO", QStringLiteral("CT") },
    { "category_typed", "PropertiesPage", "cxDBComboBoxCATEGORIA", Action::Type, "A/2", "IMMOBILI.XML",
        "CATEGORIA", QStringLiteral("A/2") },
    { "right_chosen", "PropertiesPage", "cxDBComboBoxDIRITTO", Action::Choose, "USUFRUTTO", "IMMOBILI.XML",
        "DIRITTO", QStringLiteral("USUFRUTTO") },
    { "land_quality", "PropertiesPage", "cxDBLookupComboBoxQUALITA", Action::Choose, "VIGNETO",
        "IMMOBILI.XML", "UBICAZIONE", QStringLiteral("VIGNETO") },
    { "computed_value_flag", "PropertiesPage", "cxDBCheckBoxCALVALORECATASTALE", Action::Toggle, "",
        "IMMOBILI.XML", "CALVALORECATASTALE", true },
    { "case_municipality", "PropertiesPage", "cxDBLookupComboBoxCOMUNE", Action::Choose, "MILANO", "DATI.XML",
        "COMUNE", QStringLiteral("MILANO") },
    { "municipality_typed", "PropertiesPage", "cxDBLookupComboBoxCOMUNE", Action::Type, "Borgo Nuovo",
        "DATI.XML", "COMUNE", QStringLiteral("Borgo Nuovo") },
    { "province_cut_to_size", "PropertiesPage", "cxDBTextEditPROVINCIA", Action::Type, "BOLOGNA", "DATI.XML",
        "PROVINCIA", QStringLiteral("BO") },
    { "let", "PropertiesPage", "cxDBCheckBoxIMMOBILELOCATO", Action::Toggle, "", "DATI.XML", "IMMOBILELOCATO",
        true },
    { "lease_expiry", "PropertiesPage", "cxDBDateEditDATASCADENZALOCAZIONE", Action::SetDate, "2030-12-31",
        "DATI.XML", "DATASCADENZALOCAZIONE", QDate(2030, 12, 31) },
    { "measuring_method", "PropertiesPage", "cxDBComboBoxTIPOCALCOLOSUP", Action::Choose,
        "Superficie esterna lorda - SEL", "DATI.XML", "TIPOCALCOLOSUP", QStringLiteral("3") },
    { "case_quotas_off", "PropertiesPage", "cxDBCheckBoxQUOTEUNIVOCHE", Action::Toggle, "", "DATI.XML",
        "QUOTEUNIVOCHE", false },
    { "description_lines", "PropertiesPage", "cxDBBlobEditDESCRIZIONE", Action::Type, "Appartamento\nCantina",
        "DATI.XML", "IMMOBILIDESCRIZIONECONFINI", QStringLiteral("Appartamento\r\nCantina") },
    { "nature", "SubjectsPage", "cxDBComboBoxNATURA", Action::Choose, "PERSONA GIURIDICA", "SOGGETTI.XML",
        "NATURA", QStringLiteral("PERSONA GIURIDICA") },
    { "surname", "SubjectsPage", "cxDBTextEditCOGNOMERAGSOC", Action::Type, "Bianchi", "SOGGETTI.XML",
        "COGNOME-RAGSOC", QStringLiteral("Bianchi") },
    { "company_name", "SubjectsPage", "cxDBTextEditCOGNOMERAGSOC_PG", Action::Type, "Alfa S.p.A.",
        "SOGGETTI.XML", "COGNOME-RAGSOC", QStringLiteral("Alfa S.p.A.") },
    { "share_capital", "SubjectsPage", "cxDBTextEditCAPSOC", Action::Type, "10.000,50", "SOGGETTI.XML",
        "CAPSOC", 10000.5 },
    { "sex", "SubjectsPage", "cxDBComboBoxSESSO", Action::Choose, "FEMMINILE", "SOGGETTI.XML", "SESSO",
        QStringLiteral("FEMMINILE") },
    { "birth_date", "SubjectsPage", "cxDBDateEditDDINAS", Action::SetDate, "1970-01-31", "SOGGETTI.XML",
        "DDINAS", QDate(1970, 1, 31) },
    { "birthplace", "SubjectsPage", "cxDBLookupComboBoxLDINAS", Action::Choose, "FIRENZE", "SOGGETTI.XML",
        "LDINAS", QStringLiteral("FIRENZE") },
    { "marital_status", "SubjectsPage", "cxDBComboBoxSCIVILE", Action::Choose, "VEDOVO/A", "SOGGETTI.XML",
        "SCIVILE", QStringLiteral("VEDOVO/A") },
    { "client", "SubjectsPage", "cxDBCheckBoxCOMMITTENTE", Action::Toggle, "", "SOGGETTI.XML", "COMMITTENTE",
        true },
    { "print_notes", "SubjectsPage", "cxDBBlobEditNOTEPG", Action::Type, "Nota", "SOGGETTI.XML", "NOTE",
        QStringLiteral("Nota") },
    { "register", "TechnicianPage", "cxDBComboBoxALBO", Action::Choose,
        "Ordine degli Ingegneri della Provincia di", "PROFESSIONISTA.XML", "ALBO",
        QStringLiteral("Ordine degli Ingegneri della Provincia di") },
    { "insured_maximum", "TechnicianPage", "cxDBTextEditASSICURAZIONEMASSIMALE", Action::Type, "500000",
        "PROFESSIONISTA.XML", "ASSICURAZIONEMASSIMALE", 500000.0 },
    { "certified_mail", "TechnicianPage", "cxDBTextEditPEC", Action::Type, "a@pec.it", "PROFESSIONISTA.XML",
        "PEC", QStringLiteral("a@pec.it") },
    { "registration_date", "TechnicianPage", "cxDBDateEditDATAALBO", Action::SetDate, "2001-09-10",
        "PROFESSIONISTA.XML", "DATAALBO", QDate(2001, 9, 10) },
    { "title_replaced", "PrintOptionsPage", "cxDBTextEditTITOLO1", Action::Type, "PERIZIA DI",
        "OPZIONISTAMPA.XML", "TITOLO1", QStringLiteral("PERIZIA DI") },
    { "print_signature", "PrintOptionsPage", "cxDBCheckBoxSTAMPAFIRMA", Action::Toggle, "",
        "OPZIONISTAMPA.XML", "STAMPAFIRMA", true },
    { "scope_replaced", "GeneralDataPage", "cxDBMemoSCOPO", Action::Type, "Verifica", "DATI.XML",
        "SCOPODUEDILIGENCE", QStringLiteral("Verifica") },
    { "conclusions", "ConclusionsPage", "cxDBMemoCONCLUSIONI", Action::Type, "Conforme.", "DATI.XML",
        "CONCLUSIONI", QStringLiteral("Conforme.") },
};

// GoogleTest builds a new object of this class for each row, so each row starts with its own
// datasets and an edit made by one cannot reach the next.
class PageEditingTest : public ::testing::TestWithParam<EditCase>
{
protected:
    // The rows that edit IMMOBILI.XML and SOGGETTI.XML need a current record in those lists. It is
    // added here, before the test body builds the pages, so the pages bind to tables that already
    // have one.
    void SetUp() override
    {
        CaseFixture::appendRecord(*fixture.datasets.IMMOBILI, { { QStringLiteral("ORDINE"), 1 } });
        CaseFixture::appendRecord(*fixture.datasets.SOGGETTI,
            { { QStringLiteral("TIPO"), 1 },
                { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Nuovo soggetto") } });
    }

    CaseFixture fixture;
};

// Acts on the editor as a user would, through key presses, clicks or a change of entry, and leaves
// the dataset alone. It returns void because the ASSERT and FAIL macros leave the function with a
// plain return; the caller has to ask whether one of them fired.
void perform(QWidget* editor, const EditCase& c)
{
    const QString input = QString::fromUtf8(c.input);
    switch (c.action) {
    case Action::Type:
        // A qobject_cast gives null for a widget of another class, so the chain tries the three
        // kinds in turn. Keys are sent one by one, which lets the length limit act as it does for
        // a user: after BO the other letters of BOLOGNA are refused.
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // Selecting first makes the first key replace the old value. Without it, text already
            // in the field would be mixed with the input.
            edit->selectAll();
            QTest::keyClicks(edit, input);
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->lineEdit()->selectAll();
            QTest::keyClicks(combo->lineEdit(), input);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->selectAll();
            // Text without a newline gives a list of one, and no Return is sent.
            // "Appartamento\nCantina" gives two: the first is typed at i = 0, then Return and the
            // second at i = 1.
            const QStringList lines = input.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(memo, Qt::Key_Return);
                QTest::keyClicks(memo, lines[i]);
            }
        } else {
            FAIL() << "cannot type into " << c.editor;
        }
        break;
    case Action::Choose: {
        auto* combo = qobject_cast<QComboBox*>(editor);
        ASSERT_NE(combo, nullptr) << c.editor;
        // The default match is exact and case sensitive. It returns -1 when the entry is missing,
        // and 0 is a valid find, hence the test against 0 below.
        const int i = combo->findText(input);
        ASSERT_GE(i, 0) << c.input;
        // This raises currentIndexChanged but not activated, and only if the index really changes.
        // A row must therefore choose an entry other than the one already shown, or nothing would
        // be written.
        combo->setCurrentIndex(i);
        break;
    }
    case Action::Toggle: {
        auto* box = qobject_cast<QCheckBox*>(editor);
        ASSERT_NE(box, nullptr) << c.editor;
        // A click inverts the state and emits clicked as well as toggled, so the expected value
        // depends on the one before: a flag that starts false must end true.
        box->click();
        break;
    }
    case Action::SetDate: {
        auto* edit = qobject_cast<QDateEdit*>(editor);
        ASSERT_NE(edit, nullptr) << c.editor;
        edit->setDate(QDate::fromString(input, Qt::ISODate));
        break;
    }
    }
}

TEST_P(PageEditingTest, EditingTheWidgetWritesTheField)
{
    const EditCase& c = GetParam();
    CasePageSet pages(fixture.datasets);
    CasePage* page = pages.page(QString::fromLatin1(c.page));
    ASSERT_NE(page, nullptr);
    auto* editor = page->findChild<QWidget*>(QString::fromLatin1(c.editor));
    ASSERT_NE(editor, nullptr) << c.editor;
    DataSet* ds = fixture.byFile(QString::fromLatin1(c.file));

    perform(editor, c);
    // A fatal failure inside perform() ends only that function. Without this check the test would
    // go on and add misleading failures about a field that was never edited.
    if (::testing::Test::HasFatalFailure())
        return;
    // The state has to be read before post(), since posting ends the edit and the sign that the
    // widget started it would be gone.
    EXPECT_NE(ds->state(), DataSetState::Browse) << "the first change puts the record in edit";
    ds->post(); // a post takes the text still being typed
    EXPECT_EQ(ds->fieldByName(QString::fromLatin1(c.field))->value(), c.expected);
}

// The row name becomes the last part of the test name, as in
// Pages/PageEditingTest.EditingTheWidgetWritesTheField/foglio. GoogleTest accepts only letters,
// digits and underscores there, and no two rows may share a name.
INSTANTIATE_TEST_SUITE_P(Pages, PageEditingTest, ::testing::ValuesIn(editCases),
    [](const auto& info) { return std::string(info.param.name); });

class PageBrowsingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CaseFixture::appendRecord(*fixture.datasets.IMMOBILI,
            { { QStringLiteral("ORDINE"), 1 }, { QStringLiteral("CATASTO"), QStringLiteral("CF") },
                { QStringLiteral("FOGLIO"), QStringLiteral("1") },
                { QStringLiteral("CATEGORIA"), QStringLiteral("A/2") },
                { QStringLiteral("UBICAZIONE"), QStringLiteral("Via Roma 1") },
                { QStringLiteral("RENDITA"), 681.72 } });
        // This record leaves RENDITA out and holds a DIRITTO that the combo box does not list, so
        // moving to it tests both clearing an editor and showing an unknown value.
        CaseFixture::appendRecord(*fixture.datasets.IMMOBILI,
            { { QStringLiteral("ORDINE"), 2 }, { QStringLiteral("CATASTO"), QStringLiteral("CT") },
                { QStringLiteral("FOGLIO"), QStringLiteral("2") },
                { QStringLiteral("UBICAZIONE"), QStringLiteral("SEMINATIVO") },
                { QStringLiteral("DIRITTO"), QStringLiteral("DIRITTO IGNOTO") } });
        CaseFixture::appendRecord(*fixture.datasets.SOGGETTI,
            { { QStringLiteral("TIPO"), 1 }, { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Alfa") },
                { QStringLiteral("NATURA"), QStringLiteral("PERSONA GIURIDICA") },
                { QStringLiteral("LSEDELEG"), QStringLiteral("ROMA") } });
        CaseFixture::appendRecord(*fixture.datasets.SOGGETTI,
            { { QStringLiteral("TIPO"), 1 }, { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Beta") },
                { QStringLiteral("SESSO"), QStringLiteral("SCONOSCIUTO") } });
        fixture.datasets.IMMOBILI->first();
        fixture.datasets.SOGGETTI->first();
        for (const QString& name :
            { QStringLiteral("DATI.XML"), QStringLiteral("IMMOBILI.XML"), QStringLiteral("SOGGETTI.XML"),
                QStringLiteral("PROFESSIONISTA.XML"), QStringLiteral("OPZIONISTAMPA.XML") }) {
            // The records appended above count as changes. Merging them into the base data brings
            // changeCount() to 0; without it expectUntouched() would report the set-up itself.
            fixture.byFile(name)->mergeChangeLog();
            watched << fixture.byFile(name);
        }
    }

    // The two checks catch different slips. The state shows a record put in edit but not posted,
    // and the count shows a change that was posted and so returned the dataset to browse. As
    // EXPECT does not stop the loop, every file touched is named.
    void expectUntouched()
    {
        for (const DataSet* ds : std::as_const(watched)) {
            EXPECT_EQ(ds->state(), DataSetState::Browse) << qPrintable(fixture.fileOf(ds));
            EXPECT_EQ(ds->changeCount(), 0) << qPrintable(fixture.fileOf(ds));
        }
    }

    CaseFixture fixture;
    QList<DataSet*> watched;
};

// Loading values into combo boxes (lists, codes unknown to the list, lookups) must not count as
// the user's change.
TEST_F(PageBrowsingTest, BindingAndBrowsingWriteNothing)
{
    CasePageSet pages(fixture.datasets);
    for (CasePage* page : pages.pages())
        page->show();
    // Lets events queued by showing the pages run first, so that a write made late by one of them
    // is still caught.
    QCoreApplication::processEvents();
    expectUntouched();

    fixture.datasets.IMMOBILI->next();
    fixture.datasets.SOGGETTI->next();
    fixture.datasets.IMMOBILI->first();
    fixture.datasets.SOGGETTI->first();
    expectUntouched();
}

TEST_F(PageBrowsingTest, EditorsAndListFollowTheCursor)
{
    CasePageSet pages(fixture.datasets);
    CasePage* page = pages.page(QStringLiteral("PropertiesPage"));
    auto* foglio = page->findChild<QLineEdit*>(QStringLiteral("cxDBTextEditFOGLIO"));
    auto* rendita = page->findChild<QLineEdit*>(QStringLiteral("cxDBTextEditRENDITA"));
    auto* catasto = page->findChild<QComboBox*>(QStringLiteral("cxDBComboBoxCATASTO"));
    auto* diritto = page->findChild<QComboBox*>(QStringLiteral("cxDBComboBoxDIRITTO"));
    auto* grid = page->findChild<PageGrid*>(QStringLiteral("cxGridIMMOBILI"));
    ASSERT_TRUE(foglio && rendita && catasto && diritto && grid);

    // No events are processed between a cursor move and the checks after it, so the editors must
    // be up to date by the time the move returns.
    EXPECT_EQ(foglio->text(), QStringLiteral("1"));
    EXPECT_EQ(rendita->text(), QStringLiteral("681,72")); // the Italian decimal comma
    EXPECT_EQ(catasto->currentText(), QStringLiteral("CF - Catasto fabbricati"));
    EXPECT_EQ(grid->currentIndex().row(), 0);

    fixture.datasets.IMMOBILI->next();
    EXPECT_EQ(foglio->text(), QStringLiteral("2"));
    // The second record has no RENDITA; the box must be emptied and not keep 681,72 from the
    // first.
    EXPECT_TRUE(rendita->text().isEmpty());
    EXPECT_EQ(catasto->currentText(), QStringLiteral("CT - Catasto terreni"));
    EXPECT_EQ(
        diritto->currentText(), QStringLiteral("DIRITTO IGNOTO")); // a value off the list shows as it is
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // Choosing a row in the list moves the cursor.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    // Record numbers count from 1 and model rows from 0, so row 0 is record 1.
    EXPECT_EQ(fixture.datasets.IMMOBILI->recNo(), 1);
    EXPECT_EQ(foglio->text(), QStringLiteral("1"));
}

TEST_F(PageBrowsingTest, ListShowsTheOrdinalAndTheColumns)
{
    CasePageSet pages(fixture.datasets);
    auto* grid = pages.page(QStringLiteral("PropertiesPage"))
                     ->findChild<PageGrid*>(QStringLiteral("cxGridIMMOBILI"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("#"));
    EXPECT_EQ(grid->displayText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(grid->displayText(1, 0), QStringLiteral("2"));
    // Columns are addressed by position. A column added or moved before Foglio or Rendita shifts
    // the numbers 3 and 9.
    EXPECT_EQ(grid->displayText(1, 3), QStringLiteral("2")); // Foglio
    EXPECT_EQ(grid->displayText(0, 9), QStringLiteral("681,72")); // Rendita

    auto* subjects
        = pages.page(QStringLiteral("SubjectsPage"))->findChild<PageGrid*>(QStringLiteral("cxGridSOGGETTI"));
    ASSERT_NE(subjects, nullptr);
    EXPECT_EQ(subjects->displayText(0, 0), QStringLiteral("Alfa"));
    EXPECT_EQ(subjects->displayText(1, 0), QStringLiteral("Beta"));
}

// Each page is taken through an empty list, a list of one and an empty list again. The lists must
// start empty, so the test uses a bare CaseFixture with no records appended.
TEST(PageDetailTest, DetailGroupFollowsTheList)
{
    CaseFixture fixture;
    CasePageSet pages(fixture.datasets);
    for (const auto& [pageName, groupName] :
        { std::pair { "PropertiesPage", "dxLayoutControlIMMOBILIGroupDETTAGLIO" },
            std::pair { "SubjectsPage", "dxLayoutControlSOGGETTIGroupDETTAGLIO" } }) {
        CasePage* page = pages.page(QString::fromLatin1(pageName));
        // isVisible() is true only if all ancestors are shown too. With the page hidden, the check
        // after the append could not pass.
        page->show();
        QWidget* group = page->findChild<QWidget*>(QString::fromLatin1(groupName));
        ASSERT_NE(group, nullptr) << groupName;
        EXPECT_FALSE(group->isVisible()) << groupName;
        CaseFixture::appendRecord(*page->listDataSet(), {});
        page->updateDetailVisibility();
        EXPECT_TRUE(group->isVisible()) << groupName;
        page->listDataSet()->deleteRecord();
        page->updateDetailVisibility();
        EXPECT_FALSE(group->isVisible()) << groupName;
    }
    EXPECT_EQ(pages.page(QStringLiteral("PropertiesPage"))->listDataSet(), fixture.datasets.IMMOBILI);
    EXPECT_EQ(pages.page(QStringLiteral("SubjectsPage"))->listDataSet(), fixture.datasets.SOGGETTI);
    EXPECT_EQ(pages.page(QStringLiteral("TechnicianPage"))->listDataSet(), nullptr);
}

// Without the main window's reference tables the lookups are plain editable combo boxes.
TEST(PageLookupTest, WithoutReferenceTheLookupTakesTypedText)
{
    CaseFixture fixture(false);
    CasePageSet pages(fixture.datasets);
    auto* comune = pages.page(QStringLiteral("PropertiesPage"))
                       ->findChild<PageLookupCombo*>(QStringLiteral("cxDBLookupComboBoxCOMUNE"));
    ASSERT_NE(comune, nullptr);
    EXPECT_EQ(comune->referenceDataSet(), nullptr);
    EXPECT_EQ(comune->count(), 0);
    EXPECT_TRUE(comune->isEditable());
    QTest::keyClicks(comune->lineEdit(), QStringLiteral("ROMA"));
    fixture.datasets.DATI->post();
    EXPECT_EQ(
        fixture.datasets.DATI->fieldByName(QStringLiteral("COMUNE"))->asString(), QStringLiteral("ROMA"));
}

TEST(PageLookupTest, LookupListsTheReferenceWithItsProvince)
{
    CaseFixture fixture;
    CasePageSet pages(fixture.datasets);
    auto* comune = pages.page(QStringLiteral("SubjectsPage"))
                       ->findChild<PageLookupCombo*>(QStringLiteral("cxDBLookupComboBoxLDIRES"));
    ASSERT_NE(comune, nullptr);
    EXPECT_EQ(comune->referenceDataSet(), fixture.datasets.COMUNIFORLOOKUP);
    ASSERT_EQ(comune->count(), 4);
    EXPECT_EQ(comune->itemText(0), QStringLiteral("CASTEL SAN PIETRO TERME")); // in the table's order
    // The second model column carries the province beside the name: row 0 pairs CASTEL SAN PIETRO
    // TERME with BO.
    EXPECT_EQ(comune->model()->columnCount(), 2);
    EXPECT_EQ(comune->model()->index(0, 1).data().toString(), QStringLiteral("BO"));
    const int before = fixture.datasets.COMUNIFORLOOKUP->recNo();
    comune->setCurrentIndex(2);
    EXPECT_EQ(fixture.datasets.COMUNIFORLOOKUP->recNo(), before)
        << "choosing never moves the reference table";
}

} // namespace

namespace {

struct TypedDate
{
    const char* name;
    const char* typed;
    QDate expected;
};

// All four read the day first: 1/2/2030 is the first of February, not the second of January.
// 31122030 has no separators, so the editor has to split it as 31, 12 and 2030 by itself.
const TypedDate typedDates[] = {
    { "digits_only", "31122030", QDate(2030, 12, 31) },
    { "with_slashes", "31/12/2030", QDate(2030, 12, 31) },
    { "short_day_and_month", "1/2/2030", QDate(2030, 2, 1) },
    { "with_points", "05.06.2031", QDate(2031, 6, 5) },
};

// An empty class is enough, as the editor under test needs no dataset. A separate type is needed
// because GetParam() returns the type named here, TypedDate and not EditCase.
class PageDateEditTest : public ::testing::TestWithParam<TypedDate>
{
};

// An empty date editor takes a date typed as people type it.
TEST_P(PageDateEditTest, EmptyEditorTakesATypedDate)
{
    PageDateEdit edit;
    edit.show();
    // A new editor must be empty before the keys arrive. Otherwise they would fall into the
    // sections of an existing date and test something else.
    ASSERT_TRUE(edit.isEmpty());
    QTest::keyClicks(&edit, QString::fromLatin1(GetParam().typed));
    EXPECT_EQ(edit.date(), GetParam().expected) << qPrintable(edit.text());
}

INSTANTIATE_TEST_SUITE_P(Dates, PageDateEditTest, ::testing::ValuesIn(typedDates),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageDateEditErase, DeleteOnTheSelectedDateEmptiesIt)
{
    PageDateEdit edit;
    edit.show();
    edit.setDate(QDate(2020, 1, 2));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.isEmpty());
    // Trimmed, because an empty editor may show blanks in place of the date.
    EXPECT_EQ(edit.text().trimmed(), QString());
}

} // namespace
