// Every field of the five files of the main pages has an editor bound to it on some page of the
// case window, except the fields listed below, each with the reason it has none.

#include "CaseFixture.h"
#include "case/CasePage.h"
#include "case/PageBinder.h"
#include "frame/core/CaseSchema.h"
#include "platform/dataset/FieldBinder.h"

#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One field that is meant to have no editor. The tests read file and field; reason is there for
// the reader alone.
struct Unbound
{
    const char* file;
    const char* field;
    const char* reason;
};

// Each entry is checked two ways: it fails when the field gains an editor, and it fails when the
// schema no longer has the field. A new schema field without an editor needs an entry here with
// its reason.
const Unbound unboundFields[] = {
    { "DATI.XML", "DESCRIZIONEFASCICOLO", "kept in the file; nothing reads or writes it" },
    { "DATI.XML", "QUOTE", "the quota list: written by the quota dialog, shown as QUOTETESTO" },
    { "IMMOBILI.XML", "ORDINE", "the list order, kept by the editing actions" },
    { "IMMOBILI.XML", "IDUNICO", "the record's identity, assigned by the dataset" },
    { "IMMOBILI.XML", "RDL", "kept in the file; filled only by copies" },
    { "IMMOBILI.XML", "GRAFFATI", "written by the joined-parcel dialog, shown as GRAFFATITESTO" },
    { "IMMOBILI.XML", "QUOTE", "written by the quota dialog, shown as QUOTETESTO" },
    { "IMMOBILI.XML", "IDZONA", "written by the planning-zone dialog with ZONATESTO" },
    { "SOGGETTI.XML", "TIPO", "the subject group, set by the editing actions" },
    { "SOGGETTI.XML", "IDUNICO", "the record's identity, assigned by the dataset" },
    { "SOGGETTI.XML", "AGEVOLAZIONE", "kept in the file; filled only by copies" },
    { "SOGGETTI.XML", "PARENTELA", "kept in the file; filled only by copies" },
    { "SOGGETTI.XML", "NUMDOCCCF", "identity-document dialog; shown in the TIPODOCCCF box" },
    { "SOGGETTI.XML", "AUTDOCCCF", "identity-document dialog; shown in the TIPODOCCCF box" },
    { "SOGGETTI.XML", "DATADOCCCF", "identity-document dialog; shown in the TIPODOCCCF box" },
    { "SOGGETTI.XML", "DATASCADENZACCF", "identity-document dialog; shown in the TIPODOCCCF box" },
    { "PROFESSIONISTA.XML", "NUMDOC", "identity-document dialog; shown in the TIPODOC box" },
    { "PROFESSIONISTA.XML", "AUTDOC", "identity-document dialog; shown in the TIPODOC box" },
    { "PROFESSIONISTA.XML", "DATADOC", "identity-document dialog; shown in the TIPODOC box" },
    { "OPZIONISTAMPA.XML", "IDUNICO", "the record's identity, assigned by the dataset" },
};

// Limits the coverage test to these files; fields of other case files are not checked for an
// editor. An entry added above for another file would have its existence checked, but not its lack
// of an editor.
const char* const pageFiles[]
    = { "DATI.XML", "IMMOBILI.XML", "SOGGETTI.XML", "PROFESSIONISTA.XML", "OPZIONISTAMPA.XML" };

// Upper-cases the field but not the file, so "Quote" in "DATI.XML" gives "DATI.XML.QUOTE". Both
// sides of a comparison have to be built with this function.
QString key(const QString& file, const QString& field) { return file + QLatin1Char('.') + field.toUpper(); }

// Collects the fields that have an editor once per test, by asking the binders of the pages
// instead of trusting what the widgets declare.
class FieldCoverageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (CasePage* page : pages.pages()) {
            // Each binder is asked about each widget of its page, since a page can hold several
            // binders and a widget does not tell which one serves it.
            const auto binders = page->findChildren<dataset::FieldBinder*>();
            const auto widgets = page->findChildren<QWidget*>();
            for (const dataset::FieldBinder* binder : binders) {
                // For a reference table this is empty, which gives keys such as ".COMUNE". They
                // match no schema field, so lookup tables cannot count as coverage.
                const QString file = fixture.fileOf(binder->dataSet());
                for (const QWidget* widget : widgets) {
                    // An empty name means that this binder does not hold the widget.
                    const QString field = binder->fieldOf(widget);
                    if (!field.isEmpty())
                        bound.insert(key(file, field));
                }
            }
        }
    }

    // The order of the members matters: the pages are built from the fixture's datasets and, being
    // declared later, are destroyed before them.
    CaseFixture fixture;
    CasePageSet pages { fixture.datasets };
    QSet<QString> bound;
};

// Goes from the schema to the editors, so a field added to one of the five files fails here until
// it has an editor or a listed reason.
TEST_F(FieldCoverageTest, EveryFieldHasAnEditorOrAReason)
{
    QSet<QString> unbound;
    for (const Unbound& u : unboundFields)
        unbound.insert(key(QString::fromLatin1(u.file), QString::fromLatin1(u.field)));

    // The cadastral notes editor is bound to the notes of the sub-page shown, one at a time.
    const QSet<QString> followSubPage { key(u"DATI.XML"_qs, u"NOTEIPOCATASTALI1"_qs),
        key(u"DATI.XML"_qs, u"NOTEIPOCATASTALI2"_qs), key(u"DATI.XML"_qs, u"NOTEIPOCATASTALI3"_qs),
        key(u"DATI.XML"_qs, u"NOTEIPOCATASTALI4"_qs) };
    for (const char* fileName : pageFiles) {
        const caseschema::CaseFileSchema* file = caseschema::findCaseFile(QString::fromLatin1(fileName));
        ASSERT_NE(file, nullptr) << fileName;
        // EXPECT is used inside this loop so that one run reports all the uncovered fields, not
        // just the first.
        for (const dataset::FieldDef& def : file->fields) {
            const QString k = key(file->fileName, def.name);
            // These four are skipped in both directions, because which of them is bound depends on
            // the sub-page shown when SetUp ran.
            if (followSubPage.contains(k))
                continue;
            // For a listed field the expectation is reversed. IMMOBILI.XML.QUOTE, for example,
            // must be absent from bound, so an entry cannot outlive the addition of an editor.
            if (unbound.contains(k))
                EXPECT_FALSE(bound.contains(k)) << qPrintable(k) << " is listed as unbound but has an editor";
            else
                EXPECT_TRUE(bound.contains(k)) << qPrintable(k) << " has no editor on its page";
        }
    }
}

// Without this test a misspelt or removed field could stay in the list unnoticed, because the
// coverage test only looks up names that come from the schema.
TEST_F(FieldCoverageTest, ListedFieldsExist)
{
    for (const Unbound& u : unboundFields) {
        const caseschema::CaseFileSchema* file = caseschema::findCaseFile(QString::fromLatin1(u.file));
        ASSERT_NE(file, nullptr) << u.file;
        EXPECT_NE(file->field(QString::fromLatin1(u.field)), nullptr) << u.file << " " << u.field;
    }
}

// A declared field that the dataset lacks would bind nothing and show an empty box forever.
TEST_F(FieldCoverageTest, EveryDeclaredEditorIsBoundToAnExistingField)
{
    // Goes the other way from the coverage test, from the declarations on the widgets to the
    // datasets, and covers all the pages, including editors on reference tables.
    for (CasePage* page : pages.pages()) {
        const auto widgets = page->findChildren<QWidget*>();
        for (const QWidget* widget : widgets) {
            // property() gives an invalid value for a widget that has no such property, which is
            // how labels and containers are passed over.
            const QVariant declared = widget->property("dataField");
            if (!declared.isValid())
                continue;
            // The declaration names both a dataset and a field; an empty dataset name stops the
            // test, as the lookups below could not work without it.
            const auto [setName, fieldName] = PageBinder::splitDataField(declared.toString());
            ASSERT_FALSE(setName.isEmpty()) << qPrintable(widget->objectName());
            dataset::DataSet* ds = PageBinder::dataSetByName(fixture.datasets, setName);
            ASSERT_NE(ds, nullptr) << qPrintable(widget->objectName());
            EXPECT_NE(ds->findField(fieldName), nullptr)
                << qPrintable(widget->objectName()) << " names " << qPrintable(declared.toString());
            // findChild() matches the object name, so a binder has to be named after its dataset
            // in upper case to be found here.
            const auto* binder = page->findChild<dataset::FieldBinder*>(setName.toUpper());
            ASSERT_NE(binder, nullptr) << qPrintable(setName);
            // The existence of the field is not enough: the binder must also hold this very
            // widget, under the name exactly as declared, including its case.
            EXPECT_EQ(binder->fieldOf(widget), fieldName) << qPrintable(widget->objectName());
        }
    }
}

} // namespace
