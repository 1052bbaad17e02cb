/*
 * Tests two dialogs by working their controls directly: the editor for long texts and the search
 * for a property. The editor tests follow a text from the constructor through the edit box to
 * cResult(), with attention to line ends and to what OK, cancel and read-only mode give back. The
 * search tests run on a case with two properties and check how the dialog moves the dataset's
 * current record. Two further tests save pictures of the dialogs under the build folder.
 */
#include "case/RicercaImmobile.h"
#include "case/VelEditor.h"
#include "case/core/RecordEditing.h"
#include "case/recordediting/CaseFixture.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Creates the folder before returning the path, because saving a picture does not create missing
// folders; mkpath() also succeeds when the folder is already there.
QString screenshotPath(const char* name)
{
    const QString dir
        = QDir(QStringLiteral(ARDEVO_BINARY_DIR)).filePath(QStringLiteral("screenshots/actions"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QString::fromLatin1(name));
}

TEST(VelEditorTest, ReadOnlyShowsNoOkAndGivesTheTextBack)
{
    TVelEditorForm form(QStringLiteral("Conclusioni"), QStringLiteral("riga 1\r\nriga 2"), false);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Conclusioni"));
    // isHidden() is used because the form is not shown here: isVisible() would be false for a
    // button that is meant to be seen as well.
    EXPECT_TRUE(form.buttonOK()->isHidden());
    EXPECT_TRUE(form.editor()->isReadOnly());
    // The edit box works with bare line feeds, so the CR LF of the original cannot be recovered
    // from it; the result after reject() has to come from the text passed in.
    EXPECT_EQ(form.editor()->toPlainText(), QStringLiteral("riga 1\nriga 2"));
    form.reject();
    EXPECT_EQ(form.cResult(), QStringLiteral("riga 1\r\nriga 2"));
}

TEST(VelEditorTest, OkGivesTheEditedTextWithCrLfAndAnUntouchedTextExactly)
{
    {
        TVelEditorForm form(QStringLiteral("Note"), QStringLiteral("prima\r\nseconda"), true);
        EXPECT_FALSE(form.buttonOK()->isHidden());
        form.editor()->setPlainText(QStringLiteral("prima\nseconda\nterza"));
        form.buttonOK()->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The editor was given bare line feeds, yet an edited text leaves with CR LF:
        // "prima\nseconda\nterza" gains two carriage returns.
        EXPECT_EQ(form.cResult(), QStringLiteral("prima\r\nseconda\r\nterza"));
    }
    {
        // A text with bare line feeds that the user does not touch comes back unchanged.
        TVelEditorForm form(QStringLiteral("Note"), QStringLiteral("a\nb"), true);
        form.buttonOK()->click();
        // Converting on every OK would turn "a\nb" into "a\r\nb" and change a text nobody edited.
        EXPECT_EQ(form.cResult(), QStringLiteral("a\nb"));
    }
    {
        TVelEditorForm form(QStringLiteral("Note"), QStringLiteral("tenuto"), true);
        form.editor()->setPlainText(QStringLiteral("scartato"));
        form.buttonAnnulla()->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        // Cancel drops "scartato" and leaves the text the form was opened with.
        EXPECT_EQ(form.cResult(), QStringLiteral("tenuto"));
    }
}

TEST(VelEditorTest, LooksLikeAnEditor)
{
    TVelEditorForm form(QStringLiteral("Considerazioni generali"),
        QStringLiteral("Dall'esame della documentazione catastale\r\nnon emergono difformità."), true);
    form.show();
    EXPECT_EQ(form.size(), QSize(784, 663));
    const QString path = screenshotPath("VelEditor.png");
    EXPECT_TRUE(form.grab().save(path));
}

// Gives the tests two properties on the same FOGLIO 12 that differ only in SUB, 1 and 2, with the
// first one current.
class RicercaImmobileTest : public ::testing::Test
{
protected:
    TestCase c;
    // Bound to a dataset inside c, so c has to stay declared before it.
    dataset::DataSet& immobili = *c.d.IMMOBILI;
    ScriptedMessageBoxes boxes;

    void SetUp() override
    {
        recordediting::CaseRecordEditor editor(c.d, c.path());
        for (const char* sub : { "1", "2" }) {
            // The new row is left current, and the edit below relies on that to fill in the right
            // property.
            editor.appendi(recordediting::CaseList::Immobili, 0);
            immobili.edit();
            immobili.fieldByName(QStringLiteral("FOGLIO"))->setValue(QStringLiteral("12"));
            immobili.fieldByName(QStringLiteral("SUB"))->setValue(QString::fromLatin1(sub));
            immobili.post();
        }
        // Back to property 1, so that a failed search can be told from a successful one by the
        // IDUNICO of the current record.
        immobili.first();
    }
};

TEST_F(RicercaImmobileTest, OkWaitsForAKeyAndANotFoundPropertyKeepsTheDialogOpen)
{
    TRicercaImmobileForm form(immobili);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ricerca immobile"));
    EXPECT_FALSE(form.buttonOK()->isEnabled());
    EXPECT_TRUE(form.buttonOK()->isDefault());
    // One key is enough to enable OK. No property has SUB 7, so this search must fail.
    form.sub()->setText(QStringLiteral("7"));
    EXPECT_TRUE(form.buttonOK()->isEnabled());
    form.show();
    form.buttonOK()->click();
    EXPECT_EQ(boxes.texts(), QStringList({ QStringLiteral("Immobile non trovato.") }));
    EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
    EXPECT_FALSE(form.lResult);
    // A search without a match leaves the current record where it was.
    EXPECT_EQ(immobili.fieldByName(QStringLiteral("IDUNICO"))->asInteger(), 1);

    form.sub()->setText(QStringLiteral("2"));
    QTest::keyClick(form.sub(), Qt::Key_Return); // the default button
    EXPECT_TRUE(form.lResult);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(immobili.fieldByName(QStringLiteral("IDUNICO"))->asInteger(), 2);
    // SUB was the only key filled in, so clearing it leaves nothing to search for and OK is
    // disabled again.
    form.sub()->clear();
    EXPECT_FALSE(form.buttonOK()->isEnabled());
}

TEST_F(RicercaImmobileTest, LooksLikeASearch)
{
    TRicercaImmobileForm form(immobili);
    form.foglio()->setText(QStringLiteral("12"));
    form.show();
    EXPECT_TRUE(form.grab().save(screenshotPath("RicercaImmobile.png")));
}

} // namespace
