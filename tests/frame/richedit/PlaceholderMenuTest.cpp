/*
 * Tests the menu that offers text placeholders for insertion into an editor. The fixture writes a
 * small catalogue to a temporary folder; placeholders::entries picks the rows for a family and
 * sorts them, and CreaMenuVariabili makes menu items of them that insert their name. Headings
 * become disabled items, with a separator before a heading that is not the first. An unreadable
 * catalogue makes entries throw, while the menu builder shows a message box instead. A
 * parameterised suite checks how bracketed tags in descriptions become HTML.
 */
#include "frame/MenuVariabili.h"
#include "frame/core/PlaceholderCatalogue.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "support/ScriptedMessageBoxes.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <ostream>

using dataset::FieldType;

// GoogleTest finds PrintTo through the namespace of the argument's type. QString lives in the
// global namespace, so this cannot move into the unnamed namespace below.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// One catalogue record; with separator set it is a heading and nome is its caption.
struct Row
{
    int idunico;
    // Decides the display order. Of two rows with the same number the one with the lower IDUNICO
    // comes first: both placeholders of family 10 have 2, and $DATI-PROFESSIONISTA$ is listed
    // before $LUOGOSTUDIO$ although it is stored after it.
    int ordine;
    // The family the row belongs to. Rows of family 11 are listed for 10 and for 01 alike.
    const char* tipo;
    bool separator;
    const char* nome;
    const char* descrizione;
};

// A catalogue in a temporary system folder, its rows stored out of display order.
class PlaceholderCatalogueFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that was not created.
        ASSERT_TRUE(m_dir.isValid());
        const Row rows[] = {
            { 7, 4, "11", false, "$INDIRIZZO-IMMOBILE$", "Indirizzo [B]e numero civico[/B]" },
            { 1, 1, "10", true, "Professionista", "" },
            { 3, 2, "10", false, "$LUOGOSTUDIO$", "Comune dello studio" },
            { 2, 2, "10", false, "$DATI-PROFESSIONISTA$", "Dati <completi> & iscrizione" },
            { 5, 3, "11", true, "Comuni a tutti i testi", "" },
            { 8, 5, "01", true, "Titoli della relazione", "" },
            { 9, 6, "01", false, "$TITOLO1$", "Prima riga del titolo" },
        };
        // The fields have to be added before createDataSet(), and each row is completed by post()
        // before the next append().
        dataset::DataSet table;
        table.addField(dataset::makeField(QStringLiteral("IDUNICO"), FieldType::Integer));
        table.addField(dataset::makeField(QStringLiteral("ORDINE"), FieldType::Integer));
        table.addField(dataset::makeField(QStringLiteral("TIPO"), FieldType::String, 2));
        table.addField(dataset::makeField(QStringLiteral("SEPARATOR"), FieldType::Boolean));
        table.addField(dataset::makeField(QStringLiteral("NOME"), FieldType::WideString, 60));
        table.addField(dataset::makeField(QStringLiteral("DESCRIZIONE"), FieldType::WideMemo));
        table.createDataSet();
        for (const Row& row : rows) {
            table.append();
            table.fieldByName(QStringLiteral("IDUNICO"))->setAsInteger(row.idunico);
            table.fieldByName(QStringLiteral("ORDINE"))->setAsInteger(row.ordine);
            table.fieldByName(QStringLiteral("TIPO"))->setAsString(QString::fromLatin1(row.tipo));
            table.fieldByName(QStringLiteral("SEPARATOR"))->setAsBoolean(row.separator);
            table.fieldByName(QStringLiteral("NOME"))->setAsString(QString::fromUtf8(row.nome));
            table.fieldByName(QStringLiteral("DESCRIZIONE"))->setAsString(QString::fromUtf8(row.descrizione));
            table.post();
        }
        // The tests pass just the folder, so this file name has to be the one the catalogue reader
        // looks for.
        table.saveToFile(m_dir.filePath(QStringLiteral("VARIABILI.CDS")));
    }

    // Writes a separator as "---" so that it keeps its place: the index of a caption is then also
    // its index in menu.actions().
    static QStringList captions(const QMenu& menu)
    {
        QStringList out;
        for (const QAction* action : menu.actions())
            out << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return out;
    }

    QTemporaryDir m_dir;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(PlaceholderCatalogueFixture, baseTextMenuListsFamiliesTenAndElevenInOrderButNotOtherFamilies)
{
    QTextEdit editor;
    QMenu menu;
    MethodsGenerali::CreaMenuVariabili(QStringLiteral("10"), &editor, m_dir.path(), &menu);
    // Other tests rely on these indexes: 1 and 2 are the placeholders of family 10, 3 is the
    // separator and 5 the placeholder of family 11.
    EXPECT_EQ(captions(menu),
        (QStringList { "Professionista", "$DATI-PROFESSIONISTA$", "$LUOGOSTUDIO$", "---",
            "Comuni a tutti i testi", "$INDIRIZZO-IMMOBILE$" }));
    const QList<QAction*> items = menu.actions();
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[0]->font().bold());
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_TRUE(menu.toolTipsVisible());
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(PlaceholderCatalogueFixture, anotherFamilyStillGetsTheCommonRows)
{
    // The common rows come first because their ORDINE values 3 and 4 are lower than the 5 and 6 of
    // family 01, not because they are common.
    const QList<placeholders::Entry> entries = placeholders::entries(m_dir.path(), QStringLiteral("01"));
    QStringList names;
    for (const placeholders::Entry& entry : entries)
        names << entry.name;
    EXPECT_EQ(names,
        (QStringList {
            "Comuni a tutti i testi", "$INDIRIZZO-IMMOBILE$", "Titoli della relazione", "$TITOLO1$" }));
}

TEST_F(PlaceholderCatalogueFixture, buildingTheMenuTwiceListsEachPlaceholderOnce)
{
    QTextEdit editor;
    QMenu menu;
    MethodsGenerali::CreaMenuVariabili(QStringLiteral("10"), &editor, m_dir.path(), &menu);
    const QStringList first = captions(menu);
    // Counted after the first build rather than fixed at six, because a menu can own actions
    // besides its items.
    const qsizetype owned = menu.findChildren<QAction*>(Qt::FindDirectChildrenOnly).size();
    MethodsGenerali::CreaMenuVariabili(QStringLiteral("10"), &editor, m_dir.path(), &menu);
    EXPECT_EQ(captions(menu), first);
    // The items of the first build are gone, not just hidden.
    EXPECT_EQ(menu.findChildren<QAction*>(Qt::FindDirectChildrenOnly).size(), owned);
}

TEST_F(PlaceholderCatalogueFixture, choosingAPlaceholderReplacesTheSelection)
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("Il XXX scrive"));
    QTextCursor cursor(editor.document());
    // Positions 3 to 6 enclose "XXX"; the blanks on both sides stay outside the selection and must
    // survive the insertion.
    cursor.setPosition(3);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    QMenu menu;
    MethodsGenerali::CreaMenuVariabili(QStringLiteral("10"), &editor, m_dir.path(), &menu);
    menu.actions().at(2)->trigger();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Il $LUOGOSTUDIO$ scrive"));
    // A heading inserts nothing.
    menu.actions().at(0)->trigger();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Il $LUOGOSTUDIO$ scrive"));
}

TEST_F(PlaceholderCatalogueFixture, tooltipShowsNameAndEscapedDescription)
{
    QTextEdit editor;
    QMenu menu;
    MethodsGenerali::CreaMenuVariabili(QStringLiteral("10"), &editor, m_dir.path(), &menu);
    // Item 1 is $DATI-PROFESSIONISTA$, whose description has angle brackets and an ampersand. They
    // must reach the tooltip escaped, or it would take "<completi>" for a tag.
    const QString tip = menu.actions().at(1)->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("<b>$DATI-PROFESSIONISTA$</b>"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Dati &lt;completi&gt; &amp; iscrizione"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("width=\"300\""))) << tip.toStdString();
    // Item 5 has a description with [B] tags, which do become HTML, unlike angle brackets.
    EXPECT_TRUE(menu.actions().at(5)->toolTip().contains(QStringLiteral("Indirizzo <b>e numero civico</b>")));
}

TEST_F(PlaceholderCatalogueFixture, aMissingCatalogueShowsTheErrorAndLeavesTheMenuEmpty)
{
    QTextEdit editor;
    QMenu menu;
    // Fills the menu first, so the failing build below also has to remove the old items.
    MethodsGenerali::CreaMenuVariabili(QStringLiteral("10"), &editor, m_dir.path(), &menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    QTemporaryDir empty;
    MethodsGenerali::CreaMenuVariabili(QStringLiteral("10"), &editor, empty.path(), &menu);
    EXPECT_TRUE(menu.actions().isEmpty());
    // One box for two builds: the first succeeded and showed none.
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
    // The reader throws, so the menu builder has to catch this error to show it as a box.
    EXPECT_THROW(placeholders::entries(empty.path(), QStringLiteral("10")), dataset::DataSetError);
}

struct MarkupCase
{
    const char* name;
    const char* description;
    const char* html;
};

class DescriptionMarkup : public ::testing::TestWithParam<MarkupCase>
{
};

TEST_P(DescriptionMarkup, convertsTagsAndEscapesTheRest)
{
    EXPECT_EQ(placeholders::formattedDescriptionHtml(QString::fromUtf8(GetParam().description)),
        QString::fromUtf8(GetParam().html));
}

// A closing tag also closes what was opened inside it: in "[B]a[U]b[/B]c" the [/B] ends underline
// and then bold, so "c" is plain. A tag left open is closed at the end of the text. An unknown tag
// or one with an unusable colour stays as escaped text, and its closing tag stays too, having no
// opening. Tag names ignore case, and colours come out as lower-case #rrggbb. An entity already in
// the text is escaped once more, so "&amp;" becomes "&amp;amp;".
const MarkupCase kMarkup[] = {
    { "plain_text", "Comune dell'immobile", "Comune dell'immobile" },
    { "bold_and_italic", "[B]Data[/B] in [i]lettere[/i]", "<b>Data</b> in <i>lettere</i>" },
    { "nested_closed_out_of_order", "[B]a[U]b[/B]c", "<b>a<u>b</u></b>c" },
    { "left_open_is_closed", "[S]barrato", "<s>barrato</s>" },
    { "closing_without_opening_stays_text", "a[/B]b", "a[/B]b" },
    { "unknown_tag_stays_text", "[URL=x]sito[/URL]", "[URL=x]sito[/URL]" },
    { "markup_of_its_own_is_escaped", "<script>&amp;\"", "&lt;script&gt;&amp;amp;&quot;" },
    { "colour_by_value", "[COLOR=#FF0000]rosso[/COLOR]", "<span style=\"color:#ff0000\">rosso</span>" },
    { "colour_by_name", "[color=blue]blu[/color]", "<span style=\"color:#0000ff\">blu</span>" },
    { "bad_colour_stays_text", "[COLOR=\"><x]t[/COLOR]", "[COLOR=&quot;&gt;&lt;x]t[/COLOR]" },
    { "size", "[SIZE=12]grande[/SIZE]", "<span style=\"font-size:12pt\">grande</span>" },
    { "line_breaks", "uno\r\ndue\nTre", "uno<br/>due<br/>Tre" },
};

INSTANTIATE_TEST_SUITE_P(Descriptions, DescriptionMarkup, ::testing::ValuesIn(kMarkup),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

} // namespace
