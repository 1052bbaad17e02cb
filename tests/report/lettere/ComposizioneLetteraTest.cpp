/*
 * Checks the composition of a letter from file to file. A base text is written into the base-text
 * folder, ComponiTestoRTF fills it from m_dati and saves it in the case folder, and letterText
 * reads the result back, so the RTF writer and reader take part in the comparisons. The last test
 * covers isNellaCartellaTesti, which decides whether a path lies directly in the base-text folder.
 */
#include "LettereFixture.h"
#include "frame/core/DescrizioniPratica.h"

#include <QDir>
#include <QFileInfo>

namespace {

using lettere::TipoTestoBase;

TEST_F(LetterFixture, LetterIsNamedByPrintDateAndBaseTextAndReplacesAnEarlierOne)
{
    // These margins must come back from the finished letter, which shows that the page layout is
    // carried over from the base text.
    textcontrol::PageLayout page;
    page.marginLeft = 850;
    page.marginRight = 850;
    // TuttoMaiuscolo[...] puts its content in capitals after filling: the placeholder alone gives
    // "San Giovanni Bianco", here it becomes "SAN GIOVANNI BIANCO".
    const QString base = writeBaseText(QStringLiteral("Delega per l'accesso agli atti urbanistici.rtf"),
        QStringLiteral("$LUOGOSTUDIO$, $DATASTAMPA$\nOggetto: TuttoMaiuscolo[$COMUNE-IMMOBILE$]"), page);
    const QString expected
        = m_case.filePath(QStringLiteral("2021.03.05. Delega per l'accesso agli atti urbanistici.RTF"));
    // A file already bears the name the letter will get. It must be overwritten, so the folder
    // ends with one file and not two.
    QFile earlier(expected);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("old");
    earlier.close();

    m_dati.tipo = TipoTestoBase::DelegaAtti;
    QString letter;
    QString error;
    ASSERT_TRUE(lettere::ComponiTestoRTF(base, m_case.path(), m_dati, &letter, &error))
        << error.toStdString();
    EXPECT_EQ(letter, expected);
    textcontrol::PageLayout read;
    EXPECT_EQ(letterText(letter, &read), QStringLiteral("Lecco, 5 marzo 2021\nOggetto: SAN GIOVANNI BIANCO"));
    EXPECT_EQ(read, page);
    EXPECT_EQ(QDir(m_case.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(LetterFixture, ValuesReachTheLetterAsTextWhateverTheyHold)
{
    // Holds RTF control words, an accent and one closing brace too many. Written unescaped it
    // would change or cut the document; it must come back character by character.
    const QString value = QStringLiteral("{\\b grassetto}\\par {\\*\\x} è } fine");
    set("DATI", "IMMOBILISTATO", value);
    const QString base
        = writeBaseText(QStringLiteral("Lettera.rtf"), QStringLiteral("[$IMMOBILE-STATODICONSERVAZIONE$]"));
    QString letter;
    ASSERT_TRUE(lettere::ComponiTestoRTF(base, m_case.path(), m_dati, &letter, nullptr));
    EXPECT_EQ(letterText(letter), QLatin1Char('[') + value + QLatin1Char(']'));
}

TEST_F(LetterFixture, PrivacyNoticeGivesOneCopyPerSubjectWithoutTheLastTwoLines)
{
    const QString base
        = writeBaseText(QStringLiteral("Informativa relativa al trattamento dei dati personali.rtf"),
            QStringLiteral("Gentile $DANTICAUSA-NOMINATIVI$:\n$ILSOTTOSCRITTO$ $DATI-SOGGETTO$\n\n----"));
    m_dati.tipo = TipoTestoBase::Informativa;
    // The privacy notice ignores the selection: with nobody selected it is still made out for each
    // of the three subjects.
    m_dati.selezionati = {};
    // Builds the expected sentence with marital status and without the attached copy. In the
    // notice it has no leading "- ".
    const auto sentence = [this](int row) {
        return MethodsGenerali::DescriviSoggetto(
            m_snapshot.table(QStringLiteral("SOGGETTI")).at(row), false, true, true, false, false)
            .trimmed();
    };
    QString letter;
    ASSERT_TRUE(lettere::ComponiTestoRTF(base, m_case.path(), m_dati, &letter, nullptr));
    const QString head = QStringLiteral("Gentile BIANCHI Anna e ROSSI Mario:\n");
    // The names of both clients repeat in each copy, while the speaker changes from one to the
    // next. The empty line and "----" separate the copies and are dropped after the third.
    EXPECT_EQ(letterText(letter).toStdString(),
        (head + QStringLiteral("la sottoscritta ") + sentence(0) + QStringLiteral("\n\n----\n") + head
            + QStringLiteral("il sottoscritto ") + sentence(1) + QStringLiteral("\n\n----\n") + head
            + QStringLiteral("il sottoscritto ") + sentence(2))
            .toStdString());
}

TEST_F(LetterFixture, ABaseTextThatIsNoRtfWritesNoLetter)
{
    const QString base = m_testi.filePath(QStringLiteral("Rotto.rtf"));
    QFile file(base);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists but does not parse as RTF; the second call below names a file that does not
    // exist. Both must fail, leaving the letter path empty and the case folder untouched.
    file.write("not rich text");
    file.close();
    QString letter;
    QString error;
    EXPECT_FALSE(lettere::ComponiTestoRTF(base, m_case.path(), m_dati, &letter, &error));
    EXPECT_TRUE(error.contains(QLatin1String("Rotto.rtf"))) << error.toStdString();
    EXPECT_FALSE(lettere::ComponiTestoRTF(
        m_testi.filePath(QStringLiteral("Assente.rtf")), m_case.path(), m_dati, &letter, &error));
    EXPECT_TRUE(letter.isEmpty());
    EXPECT_TRUE(QDir(m_case.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LetterFixture, OnlyFilesDirectlyInTheBaseTextFolderAreComposed)
{
    const QString inside = writeBaseText(QStringLiteral("Lettera.rtf"), QStringLiteral("x"));
    EXPECT_TRUE(lettere::isNellaCartellaTesti(inside, m_testi.path()));
    EXPECT_TRUE(
        lettere::isNellaCartellaTesti(m_testi.path() + QStringLiteral("/./Lettera.rtf"), m_testi.path()));
    // A sibling folder whose name is the base-text folder's plus "x". Comparing text prefixes
    // would accept it even after resolving "..".
    EXPECT_FALSE(lettere::isNellaCartellaTesti(m_testi.path() + QStringLiteral("/../")
            + QFileInfo(m_testi.path()).fileName() + QStringLiteral("x/a.rtf"),
        m_testi.path()));
    QFile outside(m_case.filePath(QStringLiteral("Altrove.rtf")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    EXPECT_FALSE(lettere::isNellaCartellaTesti(outside.fileName(), m_testi.path()));
    // The file exists and the path begins inside the folder, but ".." leads out of it to the case
    // folder.
    EXPECT_FALSE(lettere::isNellaCartellaTesti(m_testi.path() + QStringLiteral("/../")
            + QFileInfo(m_case.path()).fileName() + QStringLiteral("/Altrove.rtf"),
        m_testi.path()));
    // The link lies in the folder but points outside, so a file is judged by where it really is.
    ASSERT_TRUE(QFile::link(outside.fileName(), m_testi.filePath(QStringLiteral("Collegamento.rtf"))));
    EXPECT_FALSE(
        lettere::isNellaCartellaTesti(m_testi.filePath(QStringLiteral("Collegamento.rtf")), m_testi.path()));
    // The folder is not a file within itself.
    EXPECT_FALSE(lettere::isNellaCartellaTesti(m_testi.path(), m_testi.path()));
}

} // namespace
