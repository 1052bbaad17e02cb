/*
 * Checks two helpers of the survey import on real files: the copy of a survey into the case folder
 * under a free name, and the table that turns a section name into its code. Both answer with an
 * empty string on failure and keep an error text, so the tests look at the two together. The
 * source files lie outside the case folder, which starts out empty.
 */
#include "importers/core/CadastralSectionFile.h"
#include "importers/core/SurveyCopy.h"
#include "platform/dataset/DataSet.h"
#include "platform/pdf/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SurveyFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("case")));
        m_case = m_dir.filePath(QStringLiteral("case"));
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Gives empty bytes when the file cannot be opened, so a missing copy fails the comparison of
    // its content.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_case;
};

TEST_F(SurveyFiles, EachImportedSurveyIsKeptUnderAFreeName)
{
    const QString first = write(QStringLiteral("visura mario.pdf"), "%PDF-1 first");
    const QString second = write(QStringLiteral("altra.PDF"), "%PDF-1 second");
    QString error;
    EXPECT_EQ(copySurveyIntoCase(first, m_case, &error), m_case + QStringLiteral("/VISURA.PDF"));
    EXPECT_EQ(copySurveyIntoCase(second, m_case, &error), m_case + QStringLiteral("/VISURA (1).PDF"));
    // The first survey once more: it gets a copy of its own with the next number, as equal content
    // is not looked for. The name of the source plays no part in the new name.
    EXPECT_EQ(copySurveyIntoCase(first, m_case, &error), m_case + QStringLiteral("/VISURA (2).PDF"));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(read(m_case + QStringLiteral("/VISURA.PDF")), "%PDF-1 first");
    EXPECT_EQ(read(m_case + QStringLiteral("/VISURA (1).PDF")), "%PDF-1 second");
}

TEST_F(SurveyFiles, AMissingSurveyCopiesNothing)
{
    QString error;
    EXPECT_TRUE(copySurveyIntoCase(m_dir.filePath(QStringLiteral("none.pdf")), m_case, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("none.pdf")));
    // No partly written file may stay behind.
    EXPECT_TRUE(QDir(m_case).isEmpty());
}

TEST_F(SurveyFiles, SectionTableIsReadOnFirstNeed)
{
    const QString path = m_dir.filePath(QStringLiteral("SEZCT.CDS"));
    // Created before the file exists, so a read in the constructor would find nothing and the
    // lookups below would fail.
    CadastralSectionFile sections(path);
    {
        dataset::DataSet sezct;
        sezct.setFieldDefs({ dataset::wideString(QStringLiteral("NOME"), 120),
            dataset::ansiString(QStringLiteral("SIGLA"), 3) });
        sezct.createDataSet();
        // VALLE MONTE is there twice, with B and with Z; the lookup below expects the first one.
        for (const auto& [nome, sigla] :
            { std::pair { "VALLE MONTE", "B" }, { "VALLE PIANO", "C" }, { "VALLE MONTE", "Z" } }) {
            sezct.append();
            sezct.fieldByName(QStringLiteral("NOME"))->setAsString(QLatin1String(nome));
            sezct.fieldByName(QStringLiteral("SIGLA"))->setAsString(QLatin1String(sigla));
            sezct.post();
        }
        sezct.saveToFile(path);
    }
    EXPECT_FALSE(sections.isLoaded());
    EXPECT_EQ(sections.sectionCode(QStringLiteral("VALLE MONTE")), QStringLiteral("B"));
    EXPECT_EQ(sections.sectionCode(QStringLiteral("VALLE PIANO")), QStringLiteral("C"));
    // Names must match in case. An unknown name gives an empty code and sets no error.
    EXPECT_EQ(sections.sectionCode(QStringLiteral("valle piano")), QString());
    EXPECT_TRUE(sections.errorString().isEmpty());
}

TEST_F(SurveyFiles, AnUnreadableSectionTableAnswersNothing)
{
    CadastralSectionFile sections(write(QStringLiteral("SEZCT.CDS"), "not a packet"));
    EXPECT_EQ(sections.sectionCode(QStringLiteral("VALLE MONTE")), QString());
    // A failed read counts as loaded too; the error text tells it apart from a name that is not in
    // the table.
    EXPECT_TRUE(sections.isLoaded());
    EXPECT_FALSE(sections.errorString().isEmpty());
}

} // namespace
