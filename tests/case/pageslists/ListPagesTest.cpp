/*
 * Checks the list pages of a case on their own, without the case window. Most tests run once per
 * page: the fixture makes the page, binds it to the datasets of a new case, and the test compares
 * editors, control names, stored values, tab order and detail visibility with the file schema or
 * the page configuration. Edits are followed both ways, from widget to field and from field back
 * to widget. The tests after them cover the fields of the general data, the analysis boxes, date
 * entry and the cadastral sub-pages, which share one dataset and one notes editor.
 */
#include "case/ListPages.h"

#include "CaseFixture.h"
#include "case/CadastralDocumentsPage.h"
#include "case/CasePages.h"
#include "case/ListGrid.h"
#include "case/ListPage.h"
#include "case/PageCodeCombo.h"
#include "case/PageComboBox.h"
#include "case/PhotoDocumentationPage.h"
#include "platform/dataset/FieldBinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Two pages have classes of their own; the others are a plain ListPage built from its
// configuration. The configuration found is dereferenced at once, so tabSheet must be the name of
// a configured page.
std::unique_ptr<ListPage> makePage(const QString& tabSheet)
{
    if (tabSheet == QLatin1String("cxTabSheetIPOCATASTALE"))
        return std::make_unique<CadastralDocumentsPage>();
    if (tabSheet == QLatin1String("cxTabSheetDOCUMENTAZIONEFOTO"))
        return std::make_unique<PhotoDocumentationPage>();
    return std::make_unique<ListPage>(*findListPageConfig(tabSheet));
}

/// field name (upper case) → editor, for the editors of \a binder under \a page.
QHash<QString, QWidget*> boundEditors(const QWidget* page, const dataset::FieldBinder* binder)
{
    // A page without a binder simply has no bound editors. The keys are in upper case so that they
    // can be compared with the names in the schema. If two widgets were bound to one field, only
    // the one visited last would be kept.
    QHash<QString, QWidget*> editors;
    if (!binder)
        return editors;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const QString field = binder->fieldOf(w);
        if (!field.isEmpty())
            editors.insert(field.toUpper(), w);
    }
    return editors;
}

// What the tests expect of one page. The notes field must come last in datiFields, because the
// test of the general considerations takes last() as the field behind the notes editor.
struct PageCase
{
    const char* name;
    const char* tabSheet;
    const char* file;
    /// The fields of the general data edited on the page.
    QStringList datiFields;
};

// Builds the four general fields of a page with an analysis: "LEGALE" gives CHECKANALISILEGALE,
// ATTESTAZIONELEGALE and COSTILEGALE. The notes field does not follow that pattern, so its full
// name is passed and placed last.
QStringList analysis(const char* suffix, const char* notes)
{
    const QString s = QString::fromLatin1(suffix);
    return { QStringLiteral("CHECKANALISI") + s, QStringLiteral("ATTESTAZIONE") + s,
        QStringLiteral("COSTI") + s, QString::fromLatin1(notes) };
}

// Pages without an analysis list only their notes field. The cadastral page lists
// NOTEIPOCATASTALI1 because its notes editor is bound to the first sub-page at the start; the
// fields of the other sub-pages are covered by a separate test.
const PageCase kPages[] = {
    { "cadastral", "cxTabSheetIPOCATASTALE", "IPOCATASTALE.XML",
        analysis("IPOCATASTALE", "NOTEIPOCATASTALI1") },
    { "urban_planning", "cxTabSheetURBANISTICA", "URBANISTICA.XML",
        analysis("URBANISTICA", "NOTEURBANISTICA") },
    { "deeds", "cxTabSheetATTI", "ATTI.XML", analysis("LEGALE", "NOTEATTIPROVENIENZA") },
    { "certifications", "cxTabSheetCERTIFICAZIONI", "CERTIFICAZIONI.XML",
        analysis("IMPIANTI", "NOTECERTIFICAZIONI") },
    { "other_documents", "cxTabSheetALTRO", "ALTRO.XML", { "NOTEALTRADOCUMENTAZIONE" } },
    { "easements", "cxTabSheetSERVITU", "SERVITU.XML", { "NOTESERVITU" } },
    { "constraints", "cxTabSheetVINCOLI", "VINCOLI.XML", { "NOTEVINCOLI" } },
    { "photos", "cxTabSheetDOCUMENTAZIONEFOTO", "DOCFOTO.XML", { "NOTEDOCFOTO" } },
    { "site_visits", "cxTabSheetSOPRALLUOGHI", "SOPRALLUOGHI.XML", { "NOTESOPRALLUOGHI" } },
    { "structural", "cxTabSheetANALISISTRUTTURALE", "STRUTTURALE.XML",
        analysis("STRUTTURALE", "NOTESTRUTTURALE") },
    { "safety", "cxTabSheetANALISISICUREZZA", "SICUREZZA.XML", analysis("SICUREZZA", "NOTESICUREZZA") },
    { "environment", "cxTabSheetANALISIAMBIENTALE", "AMBIENTE.XML", analysis("AMBIENTALE", "NOTEAMBIENTE") },
    { "maintenance", "cxTabSheetANALISIMANUTENZIONE", "MANUTENZIONE.XML",
        analysis("MANUTENZIONE", "NOTEMANUTENZIONE") },
};

/// The fields of the list files that have no editor, and why.
struct Unedited
{
    const char* file; ///< nullptr: every list file
    const char* field;
    const char* why;
};
// The list works both ways: a field named here must have no editor, and any other field of the
// file must have one. Giving one of these fields an editor therefore means removing its row.
const Unedited kUnedited[] = {
    { nullptr, "ORDINE", "the user's order, kept by the append, insert and move actions" },
    { nullptr, "IDUNICO", "the auto-increment identity" },
    { "IPOCATASTALE.XML", "TIPO",
        "the kind is the sub-page shown; a new document takes it from the grid's tag" },
    { "DOCFOTO.XML", "CODICEALLEGATO", "kept in the file; nothing reads or writes it" },
    { "SOPRALLUOGHI.XML", "CODICEALLEGATO", "kept in the file; nothing reads or writes it" },
};

// A null file name matches every list file, so ORDINE and IDUNICO are excluded everywhere, while
// TIPO is excluded only for the cadastral documents.
bool isUnedited(const QString& file, const QString& field)
{
    for (const Unedited& u : kUnedited) {
        if ((!u.file || file == QLatin1String(u.file)) && field == QLatin1String(u.field))
            return true;
    }
    return false;
}

void PrintTo(const PageCase& p, std::ostream* os) { *os << p.name; }

/// A posted record; a cadastral document of the first kind.
void addDocument(dataset::DataSet& list)
{
    // Only the cadastral list has a TIPO field. Kind 1 belongs to the sub-page at index 0, the one
    // a new page starts on.
    if (list.findField(QStringLiteral("TIPO")))
        CaseFixture::addRow(list, { { QStringLiteral("TIPO"), 1 } });
    else
        CaseFixture::addRow(list, {});
}

// Holds one page bound to a new case. The lists are empty at the start, so a test that needs a
// record adds it itself.
class PageTest : public ::testing::TestWithParam<PageCase>
{
protected:
    void SetUp() override
    {
        // The page is bound while its list is still empty, so records added later also test that
        // the page follows changes in the dataset.
        page = makePage(QString::fromLatin1(GetParam().tabSheet));
        page->bind(c.d);
        list = c.file(QString::fromLatin1(GetParam().file));
    }

    // Declared before the page, so the page is destroyed first, while the datasets it is bound to
    // still exist.
    CaseFixture c;
    std::unique_ptr<ListPage> page;
    // Points into the fixture, which owns the dataset.
    dataset::DataSet* list = nullptr;
};

// Walks the schema of the file rather than the page, so a field added to the file fails here until
// it gets an editor or a row in kUnedited.
TEST_P(PageTest, EveryEditableFieldHasABoundEditor)
{
    const PageCase& p = GetParam();
    const caseschema::CaseFileSchema* file = caseschema::findCaseFile(QString::fromLatin1(p.file));
    ASSERT_TRUE(file);
    // Compares pointers: the page must work on the very dataset of the fixture, not on another
    // with the same content.
    ASSERT_EQ(page->listDataSet(), list);
    const auto editors = boundEditors(page.get(), page->listBinder());
    for (const dataset::FieldDef& f : file->fields) {
        if (isUnedited(file->fileName, f.name)) {
            EXPECT_FALSE(editors.contains(f.name)) << qPrintable(f.name) << " is listed as without editor";
            continue;
        }
        ASSERT_TRUE(editors.contains(f.name)) << qPrintable(file->fileName + u' ' + f.name);
        QWidget* editor = editors.value(f.name);
        // A size above zero limits the text. The editor must have exactly that limit: a larger one
        // would accept text that does not fit the field, a smaller one would refuse text that
        // does.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && f.size > 0) {
            EXPECT_EQ(line->maxLength(), f.size) << qPrintable(f.name);
        }
        if (auto* combo = qobject_cast<PageComboBox*>(editor); combo && f.size > 0) {
            EXPECT_EQ(combo->maxLength(), f.size) << qPrintable(f.name);
        }
    }
    const auto general = boundEditors(page.get(), page->generalBinder());
    // Compared as whole sets, so an unexpected extra editor fails just as a missing one does.
    EXPECT_EQ(QSet<QString>(general.keyBegin(), general.keyEnd()),
        QSet<QString>(p.datiFields.begin(), p.datiFields.end()));
}

// The names come from the page's own configuration, and the optional parts are checked only where
// the configuration has them.
TEST_P(PageTest, CarriesTheControlNamesOfItsPage)
{
    const ListPageConfig& config = page->config();
    EXPECT_EQ(page->tabSheetName(), QString::fromLatin1(GetParam().tabSheet));
    EXPECT_EQ(page->objectName(), config.layoutControl);
    ASSERT_TRUE(page->findChild<QTableView*>(config.gridName));
    // The tag holds the index of the sub-page shown, which is 0 at the start, also on pages
    // without sub-pages.
    EXPECT_EQ(page->findChild<QTableView*>(config.gridName)->property("tag").toInt(), 0);
    EXPECT_TRUE(page->findChild<QWidget*>(config.detailGroupName));
    EXPECT_TRUE(page->findChild<QWidget*>(config.gridGroupName));
    if (config.gridGroupButton) {
        EXPECT_TRUE(page->findChild<QWidget*>(config.gridGroupName + QStringLiteral("Button0")));
    }
    if (!config.helpButton.isEmpty()) {
        EXPECT_EQ(page->findChild<QWidget*>(config.helpButton)->size(), QSize(46, 46));
    }
    if (config.hasAttachments) {
        const QString code = config.attachments.code;
        EXPECT_TRUE(
            page->findChild<QTableView*>(QStringLiteral("cxGrid") + code + QStringLiteral("ALLEGATI")));
        EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("cxButton") + code + QStringLiteral("SCANNER")));
        EXPECT_TRUE(page->findChild<QWidget*>(config.attachments.folderButton));
        EXPECT_TRUE(page->findChild<QSlider*>(config.attachments.trackBar));
    }
    if (config.hasAnalysis) {
        // The name of the cost box ends with the chapter, for example
        // cxDBButtonEditCOSTIREGOLARIZZAZIONELEGALE. Its tag carries the analysis number, and the
        // box is read-only, so the amount cannot be typed on the page.
        auto* cost = page->findChild<QLineEdit*>(
            QStringLiteral("cxDBButtonEditCOSTIREGOLARIZZAZIONE") + config.analysis.chapter);
        ASSERT_TRUE(cost);
        EXPECT_EQ(cost->property("tag").toInt(), config.analysis.number);
        EXPECT_TRUE(cost->isReadOnly());
    }
}

/// Puts a value into \a editor as a user would and returns what the field should then hold.
QVariant typeInto(QWidget* editor, const dataset::Field& field)
{
    // An editable box takes free text, cut to the field size: with a size of 10 the expected value
    // is "Valore scr". A fixed box accepts only its own entries, so the last one is chosen.
    if (auto* combo = qobject_cast<PageComboBox*>(editor)) {
        if (combo->isEditable()) {
            combo->setEditText(QStringLiteral("Valore scritto a mano"));
            return QStringLiteral("Valore scritto a mano").left(field.size());
        }
        combo->setCurrentIndex(combo->count() - 1);
        return combo->currentText();
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The field name is part of the text, so that two editors bound to each other's fields
        // give different values as far as the size leaves room for the name.
        line->setText(
            QStringLiteral("Testo di prova per ") + field.name() + QStringLiteral(" abbastanza lungo"));
        return line->text(); // already cut to the field size
    }
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        date->setDate(QDate(2024, 3, 15));
        return QDate(2024, 3, 15);
    }
    // The editor separates lines with a line feed alone, while the field must hold a carriage
    // return and a line feed.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
        memo->setPlainText(QStringLiteral("Prima riga\nSeconda riga"));
        return QStringLiteral("Prima riga\r\nSeconda riga");
    }
    if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        box->setChecked(true);
        return true;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(7);
        return 7;
    }
    return {};
}

// The counterpart of typeInto(): it must know the same kinds of editor, or the comparison on the
// way back fails. Memo line breaks are turned into the stored form, so one expected value serves
// both directions.
QVariant shownBy(QWidget* editor)
{
    if (auto* combo = qobject_cast<PageComboBox*>(editor))
        return combo->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    if (auto* date = qobject_cast<QDateEdit*>(editor))
        return date->date();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        return memo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (auto* box = qobject_cast<QCheckBox*>(editor))
        return box->isChecked();
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        return spin->value();
    return {};
}

// First compares the stored fields with what was typed, then moves away and back to compare what
// the editors show.
TEST_P(PageTest, EditsThroughTheWidgetsReachTheFieldsAndComeBack)
{
    addDocument(*list);
    const auto editors = boundEditors(page.get(), page->listBinder());
    ASSERT_FALSE(editors.isEmpty());
    QHash<QString, QVariant> expected;
    // All editors are filled before the single post(), so an editor that reset its neighbours on a
    // change would be noticed.
    for (auto it = editors.cbegin(); it != editors.cend(); ++it)
        expected.insert(it.key(), typeInto(it.value(), *list->fieldByName(it.key())));
    list->post(); // the binder writes pending texts first
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(list->fieldByName(it.key())->value(), it.value()) << qPrintable(it.key());

    // Another record clears the editors; coming back shows what was stored.
    addDocument(*list);
    // Returns to the record that was typed into; the one just added is empty apart from what
    // addDocument() and the dataset fill in.
    list->first();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(shownBy(editors.value(it.key())), it.value()) << qPrintable(it.key());
}

// Compares the focus chain with the order of the configured sections. The chain also contains
// hidden widgets, so no record is needed to show the detail.
TEST_P(PageTest, TabMovesThroughTheDetailTopToBottom)
{
    // The editors in the order the detail shows them.
    QList<QWidget*> shown;
    for (const SectionConfig& section : page->config().detail) {
        for (const FieldConfig& f : section.fields)
            shown.append(page->editorOf(f.field));
    }
    QList<QWidget*> visited;
    // Starts at the grid so that the first editor met should be the first one of the detail.
    QWidget* w = page->grid();
    // The focus chain is a ring and would never end if an editor were missing from it; the guard
    // stops after 500 steps.
    for (int guard = 0; guard < 500 && visited.size() < shown.size(); ++guard) {
        w = w->nextInFocusChain();
        for (QWidget* e : shown) {
            // Focus can land on a widget inside a composite editor, such as the line edit of a
            // spin box, so the enclosing editor is recorded. Several stops in a row within one
            // editor count once, and widgets that Tab does not reach are passed over.
            if ((w == e || e->isAncestorOf(w)) && (visited.isEmpty() || visited.last() != e)
                && (w->focusPolicy() & Qt::TabFocus))
                visited.append(e);
        }
    }
    EXPECT_EQ(visited, shown);
}

// The notes below the list belong to DATI, not to the list file, so they can be edited and posted
// while the list has no record.
TEST_P(PageTest, GeneralConsiderationsAreEditedInTheGeneralData)
{
    auto* memo = qobject_cast<QPlainTextEdit*>(page->notesEditor());
    ASSERT_TRUE(memo);
    memo->setPlainText(QStringLiteral("Considerazioni\nsulla sezione"));
    c.d.DATI->post();
    EXPECT_EQ(c.d.DATI->fieldByName(GetParam().datiFields.last())->asString(),
        QStringLiteral("Considerazioni\r\nsulla sezione"));
}

// The page is never shown here, so isVisible() would be false throughout. isVisibleTo() tells
// whether the group would appear if the page did. The three steps are an empty list, one record,
// and empty again after the deletion.
TEST_P(PageTest, DetailGroupShowsExactlyWhenTheListHoldsARecord)
{
    QWidget* detail = page->findChild<QWidget*>(page->config().detailGroupName);
    EXPECT_FALSE(detail->isVisibleTo(page.get()));
    addDocument(*list);
    EXPECT_TRUE(detail->isVisibleTo(page.get()));
    list->deleteRecord();
    EXPECT_FALSE(detail->isVisibleTo(page.get()));
}

// The short page name becomes the end of each test name, so it must be unique and free of spaces
// and punctuation other than underscores.
INSTANTIATE_TEST_SUITE_P(ListPages, PageTest, ::testing::ValuesIn(kPages),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// Works from the general data towards the pages: it collects all fields bound on the list pages
// and then requires each chapter field of DATI.XML among them.
TEST(ListPages, EveryChapterFieldOfTheGeneralDataIsOnAPage)
{
    CaseFixture c;
    QSet<QString> bound;
    const QList<CasePage*> pages = createCasePages(nullptr);
    for (CasePage* p : pages) {
        p->bind(c.d);
        if (auto* lp = qobject_cast<ListPage*>(p)) {
            const auto general = boundEditors(lp, lp->generalBinder());
            for (auto it = general.cbegin(); it != general.cend(); ++it)
                bound.insert(it.key());
        }
        if (auto* cadastral = qobject_cast<CadastralDocumentsPage*>(p)) {
            // Index 0 is already covered by the editors collected above. Selecting another
            // sub-page binds the same notes editor to another field, so the field must be read
            // again after each switch.
            for (int i = 1; i < 4; ++i) {
                cadastral->setSubPageIndex(i);
                bound.insert(cadastral->generalBinder()->fieldOf(cadastral->notesEditor()).toUpper());
            }
        }
    }
    // Equals the number of rows in kPages, so a list page added to the program must be added to
    // that table as well.
    EXPECT_EQ(std::count_if(pages.cbegin(), pages.cend(),
                  [](CasePage* p) { return qobject_cast<ListPage*>(p) != nullptr; }),
        13);
    for (const dataset::FieldDef& f : caseschema::findCaseFile(QStringLiteral("DATI.XML"))->fields) {
        // A field counts as a chapter field by its prefix. The one named exactly NOTE is left out,
        // although it starts with the same letters as the notes of the chapters.
        const bool chapter = f.name.startsWith(QLatin1String("CHECKANALISI"))
            || f.name.startsWith(QLatin1String("ATTESTAZIONE")) || f.name.startsWith(QLatin1String("COSTI"))
            || (f.name.startsWith(QLatin1String("NOTE")) && f.name != QLatin1String("NOTE"));
        if (chapter) {
            EXPECT_TRUE(bound.contains(f.name)) << qPrintable(f.name);
        }
    }
    // The pages have no parent, so they are freed here, before the fixture with their datasets
    // goes out of scope.
    qDeleteAll(pages);
}

// An analysis never marked shows "Da completare" without the page writing a state into the case.
TEST(ListPages, AnUnmarkedAnalysisStaysUnmarkedWhenShown)
{
    CaseFixture c;
    // Both fields are set to null explicitly, so the test does not depend on the values a new case
    // starts with.
    c.d.DATI->edit();
    c.d.DATI->fieldByName("CHECKANALISILEGALE")->clear();
    c.d.DATI->fieldByName("ATTESTAZIONELEGALE")->clear();
    c.d.DATI->post();
    ListPage page(*findListPageConfig(QStringLiteral("cxTabSheetATTI")));
    page.bind(c.d);
    auto* state = page.findChild<PageCodeCombo*>(QStringLiteral("cxDBImageComboBoxCHECKANALISILEGALE"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->currentText(), QStringLiteral("Da completare"));
    // Still in Browse: showing the default text has not even begun an edit, which a later post
    // would have written to the case.
    EXPECT_EQ(c.d.DATI->state(), dataset::DataSetState::Browse);
    EXPECT_TRUE(c.d.DATI->fieldByName("CHECKANALISILEGALE")->isNull());
    EXPECT_TRUE(c.d.DATI->fieldByName("ATTESTAZIONELEGALE")->isNull());
}

// Unlike the other editors, these boxes do not wait for a post by the caller: a choice is stored
// at once.
TEST(ListPages, AnalysisBoxesPostAtOnceAndShowTheCosts)
{
    CaseFixture c;
    ListPage page(*findListPageConfig(QStringLiteral("cxTabSheetATTI")));
    page.bind(c.d);
    auto* judgement = page.findChild<PageCodeCombo*>(QStringLiteral("cxDBImageComboBoxATTESTAZIONELEGALE"));
    auto* state = page.findChild<PageCodeCombo*>(QStringLiteral("cxDBImageComboBoxCHECKANALISILEGALE"));
    ASSERT_TRUE(judgement && state);
    EXPECT_EQ(state->currentText(), QStringLiteral("Da completare"));
    EXPECT_EQ(judgement->currentText(), QString()); // a new case has no judgement
    judgement->setCurrentIndex(judgement->indexOfCode(QStringLiteral("4")));
    // Stands for the user's choice, because setCurrentIndex() alone does not emit activated().
    emit judgement->activated(judgement->currentIndex());
    EXPECT_EQ(c.d.DATI->state(), dataset::DataSetState::Browse);
    EXPECT_EQ(c.d.DATI->fieldByName("ATTESTAZIONELEGALE")->asInteger(), 4);

    // The amount is changed in the dataset and not through the page, so the read-only box must
    // follow the field.
    c.d.DATI->edit();
    c.d.DATI->fieldByName("COSTILEGALE")->setAsDouble(1234.5);
    c.d.DATI->post();
    auto* cost = page.findChild<QLineEdit*>(QStringLiteral("cxDBButtonEditCOSTIREGOLARIZZAZIONELEGALE"));
    // The number format may differ: 1234.5 passes as "1234,5", also with more text around it, or
    // as exactly "1.234,50".
    EXPECT_TRUE(cost->text().contains(QStringLiteral("1234,5")) || cost->text() == QStringLiteral("1.234,50"))
        << qPrintable(cost->text());
}

TEST(ListPages, DatesAreTypedAndEmptied)
{
    CaseFixture c;
    // The record must exist before typing, as the date editor writes into the current one.
    CaseFixture::addRow(*c.d.URBANISTICA, {});
    ListPage page(*findListPageConfig(QStringLiteral("cxTabSheetURBANISTICA")));
    page.bind(c.d);
    auto* date = qobject_cast<QDateEdit*>(page.editorOf(QStringLiteral("DATAPRATICAEDILIZIA")));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->text().trimmed(), QString()); // an empty date shows nothing
    // Only digits are typed and the editor passes over the separators by itself: 15032024 becomes
    // 15 March 2024.
    QTest::keyClicks(date, QStringLiteral("15032024"));
    c.d.URBANISTICA->post();
    EXPECT_EQ(c.d.URBANISTICA->fieldByName("DATAPRATICAEDILIZIA")->asDate(), QDate(2024, 3, 15));
    date->selectAll();
    // Deleting the whole text must leave the field null, not a minimum or default date.
    QTest::keyClick(date, Qt::Key_Delete);
    c.d.URBANISTICA->post();
    EXPECT_TRUE(c.d.URBANISTICA->fieldByName("DATAPRATICAEDILIZIA")->isNull());
}

// Five documents of four kinds go through the range, the tag, the notes and the mortgage item. The
// sub-page at index n lists kind n + 1, so the expected row counts are 1, 1, 2 and 1; the second
// is not visited here.
TEST(CadastralPage, EachSubPageListsItsKindWithItsOwnConsiderations)
{
    CaseFixture c;
    dataset::DataSet& docs = *c.d.IPOCATASTALE;
    for (int tipo : { 1, 2, 3, 3, 4 })
        CaseFixture::addRow(
            docs, { { "TIPO", tipo }, { "DESCRIZIONE", QStringLiteral("Documento %1").arg(tipo) } });
    CadastralDocumentsPage page;
    page.bind(c.d);
    auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("cxPageControlIPOCATASTALE"));
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Ispezioni ipotecarie"));
    auto* grid = page.findChild<QTableView*>(QStringLiteral("cxGridIPOCATASTALE"));
    QWidget* mortgage
        = page.findChild<QWidget*>(QStringLiteral("dxLayoutControlIPOCATASTALEItemIPOTECAATTIVA"));
    ASSERT_TRUE(mortgage);

    // Loading leaves the list unranged; choosing the page ranges it.
    EXPECT_FALSE(docs.hasRange());
    EXPECT_EQ(grid->model()->rowCount(), 5);
    page.applySubPageRange();
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_FALSE(mortgage->isVisibleTo(&page));

    // Typing in the considerations of "Planimetrie" and switching keeps the text there.
    auto* notes
        = qobject_cast<QPlainTextEdit*>(page.findChild<QWidget*>(QStringLiteral("cxDBMemoNOTEIPOCATASTALI")));
    ASSERT_TRUE(notes);
    notes->setPlainText(QStringLiteral("Planimetrie conformi"));
    // The switch must write the pending text to the old field before the editor is bound to the
    // new one. In the other order "Planimetrie conformi" would be lost or end up in
    // NOTEIPOCATASTALI3.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(c.d.DATI->fieldByName("NOTEIPOCATASTALI1")->asString(), QStringLiteral("Planimetrie conformi"));
    EXPECT_EQ(page.generalBinder()->fieldOf(notes), QStringLiteral("NOTEIPOCATASTALI3"));
    EXPECT_TRUE(notes->toPlainText().isEmpty());

    EXPECT_EQ(grid->property("tag").toInt(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        // Row numbers count within the range, so rows 0 and 1 are the two documents of kind 3 and
        // not the first two of the file.
        docs.moveToRow(row);
        EXPECT_EQ(docs.fieldByName("TIPO")->asInteger(), 3);
    }
    EXPECT_TRUE(mortgage->isVisibleTo(&page));
    EXPECT_TRUE(page.detailGroup()->isVisibleTo(&page));

    // After a freeze the range is set again to the sub-page shown.
    docs.cancelRange();
    EXPECT_EQ(grid->model()->rowCount(), 5);
    // The range is taken from the sub-page still selected, so the count returns to 2 without
    // touching the tabs.
    page.applySubPageRange();
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // Index 3 means kind 4: one row, and the mortgage item, which was visible for kind 3,
    // disappears.
    tabs->setCurrentIndex(3);
    EXPECT_FALSE(mortgage->isVisibleTo(&page));
    EXPECT_EQ(grid->model()->rowCount(), 1);
}

// The detail depends on the rows within the range and not on the whole file: the only document is
// of kind 2, so the first sub-page is empty although the dataset has a record.
TEST(CadastralPage, AnEmptyKindHidesTheDetail)
{
    CaseFixture c;
    CaseFixture::addRow(*c.d.IPOCATASTALE, { { "TIPO", 2 } });
    CadastralDocumentsPage page;
    page.bind(c.d);
    page.applySubPageRange();
    page.updateDetailVisibility();
    EXPECT_FALSE(page.detailGroup()->isVisibleTo(&page));
    // Switching the sub-page sets the range and updates the detail by itself; no further call is
    // needed.
    page.setSubPageIndex(1);
    EXPECT_TRUE(page.detailGroup()->isVisibleTo(&page));
}

} // namespace
