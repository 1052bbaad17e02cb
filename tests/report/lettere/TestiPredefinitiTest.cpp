/*
 * Runs the letter composition once for each RTF base text in the source tree's resources. A text
 * is first read as it ships, to compare its placeholders with the known list, then copied into the
 * fixture's folder and composed from there with the fixture's case data.
 */
#include "LettereFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QStringList shippedBaseTexts()
{
    QStringList out;
    const QDir dir(QStringLiteral(ARDEVO_SOURCE_DIR "/resources/testi"));
    for (const QString& name : dir.entryList({ QStringLiteral("*.rtf") }, QDir::Files))
        out << dir.filePath(name);
    return out;
}

// The letters the program ships fill completely from a case that has what they ask for.
TEST_F(LetterFixture, ShippedBaseTextsUseTheVocabularyAndFillCompletely)
{
    const QStringList texts = shippedBaseTexts();
    // entryList gives an empty list for a missing folder, and the loop below would then pass
    // without checking anything.
    ASSERT_GE(texts.size(), 2);
    static const QRegularExpression token(QStringLiteral("\\$[A-Za-z_-]+\\$"));
    for (const QString& path : texts) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument base;
        ASSERT_TRUE(textcontrol::readRtf(file.readAll(), base));
        for (auto it = token.globalMatch(base.toPlainText()); it.hasNext();)
            EXPECT_TRUE(lettere::elencoSegnaposto().contains(it.next().captured()));

        const QString copy = m_testi.filePath(QFileInfo(path).fileName());
        ASSERT_TRUE(QFile::copy(path, copy));
        // m_dati outlives each pass of the loop, so the type is taken again from every text before
        // it is composed.
        m_dati.tipo = lettere::regoleTestoBase(copy).tipo;
        QString letter;
        QString error;
        ASSERT_TRUE(lettere::ComponiTestoRTF(copy, m_case.path(), m_dati, &letter, &error))
            << error.toStdString();
        const QString text = letterText(letter);
        EXPECT_FALSE(text.contains(QLatin1Char('$'))) << text.toStdString();
        // This word carries no dollar sign, so the check above would miss it if it stayed in the
        // letter.
        EXPECT_FALSE(text.contains(QLatin1String("PrimaLetteraMaiuscola"))) << text.toStdString();
        if (qEnvironmentVariableIsSet("ARDEVO_KEEP_LETTERS"))
            QFile::copy(letter,
                qEnvironmentVariable("ARDEVO_KEEP_LETTERS") + QLatin1Char('/')
                    + QFileInfo(letter).fileName());
    }
}

} // namespace
