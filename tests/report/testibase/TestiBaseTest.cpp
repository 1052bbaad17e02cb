/*
 * Exercises the testibase functions directly, without a dialog, on files written into the
 * fixture's folder. It covers the life of a base text: its name is checked, the folder is listed,
 * and texts are copied, loaded and saved. The failure cases also check what must survive: an
 * existing file, the document already loaded, a folder with no leftovers.
 */
#include "report/core/TestiBase.h"

#include "BaseTextFixture.h"

#include <QTextDocument>

using testibase::NameCheck;

namespace {

struct NameCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* proposed;
    NameCheck expected;
};

class NewBaseTextName : public BaseTextFixture, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(NewBaseTextName, isCheckedBeforeAnyFileIsMade)
{
    write(testo(QStringLiteral("Lettera al Comune.rtf")), "{\\rtf1 x}");
    // The folder exists so that "sotto/lettera" is refused for its slash and not for a missing
    // folder. It also shows that a folder called "sotto" does not make that name taken.
    QDir().mkpath(testo(QStringLiteral("sotto")));
    EXPECT_EQ(testibase::checkNewName(testi(), QString::fromUtf8(GetParam().proposed)), GetParam().expected);
}

// Blanks around a name are dropped before it is judged, so "   " is Empty and not Invalid. Two
// dots are refused anywhere, even in "a..b", which leads to no other folder. A name is taken
// whatever its case or that of the file's suffix: "LETTERA AL COMUNE" meets "Lettera al
// Comune.rtf". Take care when adding text after "\x7f": a hex escape swallows any hex digits that
// follow it.
const NameCase kNames[] = {
    { "plain_name", "Richiesta al condominio", NameCheck::Ok },
    { "accents_and_apostrophe", "Delega all'agibilità", NameCheck::Ok },
    { "blanks_around_are_dropped", "  Nuova lettera  ", NameCheck::Ok },
    { "empty", "", NameCheck::Empty },
    { "blanks_only", "   ", NameCheck::Empty },
    { "slash", "sotto/lettera", NameCheck::Invalid },
    { "backslash", "sotto\\lettera", NameCheck::Invalid },
    { "parent_folder", "../fuori", NameCheck::Invalid },
    { "two_dots_inside", "a..b", NameCheck::Invalid },
    { "leading_dot", ".nascosto", NameCheck::Invalid },
    { "tab", "con\ttab", NameCheck::Invalid },
    { "line_break", "due\nrighe", NameCheck::Invalid },
    { "delete_character", "canc\x7f", NameCheck::Invalid },
    { "too_long",
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
        NameCheck::Invalid },
    { "existing_name", "Lettera al Comune", NameCheck::Exists },
    { "existing_name_in_other_case", "LETTERA AL COMUNE", NameCheck::Exists },
    { "folder_name_is_no_text", "sotto", NameCheck::Ok },
};

INSTANTIATE_TEST_SUITE_P(Names, NewBaseTextName, ::testing::ValuesIn(kNames),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Stricter than the check for new names: a lower-case first letter or one trailing blank is enough
// to lose the protection. Only the way an accent is encoded makes no difference.
TEST(BuiltInBaseTexts, areProtectedByTheirExactName)
{
    EXPECT_TRUE(testibase::TestoBaseProtetto(
        QStringLiteral("Informativa relativa al trattamento dei dati personali")));
    EXPECT_TRUE(testibase::TestoBaseProtetto(QStringLiteral("Delega per l'accesso agli atti urbanistici")));
    // "à" typed as "a" and a combining grave accent.
    EXPECT_TRUE(testibase::TestoBaseProtetto(QStringLiteral("Attestazione di conformita\u0300 catastale")));
    EXPECT_FALSE(testibase::TestoBaseProtetto(
        QStringLiteral("informativa relativa al trattamento dei dati personali")));
    EXPECT_FALSE(testibase::TestoBaseProtetto(QStringLiteral("Attestazione di conformità catastale ")));
    EXPECT_FALSE(testibase::TestoBaseProtetto(QStringLiteral("Lettera")));
}

TEST_F(BaseTextFixture, listsTheRtfFilesOfTheFolderWithTheirRealPaths)
{
    write(testo(QStringLiteral("b lettera.RTF")), "{\\rtf1 b}");
    // Written second but expected first, so the result does not follow the order of creation.
    write(testo(QStringLiteral("A lettera.rtf")), "{\\rtf1 a}");
    write(testo(QStringLiteral("modulo.pdf")), "%PDF");
    // A folder with the right suffix must still be left out, as must the PDF. The paths keep each
    // suffix as it is on disk, which matters where file names are case-sensitive.
    QDir().mkpath(testo(QStringLiteral("cartella.rtf")));
    EXPECT_EQ(testibase::ElencaTestiBase(testi()),
        (QList<testibase::BaseText> { { QStringLiteral("A lettera"), testo(QStringLiteral("A lettera.rtf")) },
            { QStringLiteral("b lettera"), testo(QStringLiteral("b lettera.RTF")) } }));
}

TEST_F(BaseTextFixture, aCopyNeverReplacesAFile)
{
    write(testo(QStringLiteral("modello.RTF")), "{\\rtf1 modello}");
    write(testo(QStringLiteral("altro.RTF")), "{\\rtf1 altro}");
    QString error;
    // The target exists, so the copy must fail and leave its content alone. The later call to a
    // free name succeeds, and shows that the error argument may be omitted.
    EXPECT_FALSE(testibase::copyBaseText(
        testo(QStringLiteral("modello.RTF")), testo(QStringLiteral("altro.RTF")), &error));
    EXPECT_EQ(read(testo(QStringLiteral("altro.RTF"))), "{\\rtf1 altro}");
    EXPECT_TRUE(
        testibase::copyBaseText(testo(QStringLiteral("modello.RTF")), testo(QStringLiteral("nuovo.RTF"))));
    EXPECT_EQ(read(testo(QStringLiteral("nuovo.RTF"))), "{\\rtf1 modello}");
}

TEST_F(BaseTextFixture, loadingFailsWithAMessageForAMissingOrNonRtfFile)
{
    QTextDocument document;
    // A marker: both failed loads must leave this text in the document.
    document.setPlainText(QStringLiteral("prima"));
    textcontrol::PageLayout page;
    QString error;
    EXPECT_FALSE(testibase::loadBaseText(testo(QStringLiteral("manca.RTF")), document, page, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("manca.RTF")));
    // The suffix is right but the content is not RTF, so the content decides.
    write(testo(QStringLiteral("testo.RTF")), "solo testo");
    EXPECT_FALSE(testibase::loadBaseText(testo(QStringLiteral("testo.RTF")), document, page, &error));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("prima"));
}

TEST_F(BaseTextFixture, aFailedSaveSaysSoAndLeavesNoFileBehind)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("testo"));
    QString error;
    // The folder "manca" is never made, so no file can be created there.
    const QString missingFolder = testo(QStringLiteral("manca/lettera.RTF"));
    EXPECT_FALSE(testibase::saveBaseText(missingFolder, document, {}, &error));
    EXPECT_EQ(error, QStringLiteral("Impossibile salvare il testo base ") + missingFolder);
    EXPECT_TRUE(testibase::saveBaseText(testo(QStringLiteral("lettera.RTF")), document, {}, &error));
    // Hidden files are included so that a temporary file left by either save would show up.
    EXPECT_EQ(
        QDir(testi()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("lettera.RTF") });
}

} // namespace
