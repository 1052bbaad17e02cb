/*
 * Draws survey layouts into PDF files in a temporary folder and checks what SurveyPdfReader gets
 * back from them. One parameterized fixture runs every layout of survey::layouts() through the
 * reader twice, by path and from the file's bytes. The other fixture feeds it input that must give
 * nothing: a page with just an image, plain text named .pdf, a missing path and a document with
 * too many pages. Those cases share expectNoData, so they all have to end in the same state.
 */
#include "SurveyFixtures.h"
#include "importers/core/CadastralSectionLookup.h"
#include "importers/core/SurveyPdfReader.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const CadastralSectionHash kSections({ { QStringLiteral("VALLE MONTE"), QStringLiteral("B") } });
const QString kNoData = QStringLiteral("Nessun dato disponibile nel file selezionato");

class SurveyPdfFile : public ::testing::TestWithParam<survey::Layout>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The layout's name serves as file name here and as test name in the instantiation below, so
    // it has to suit both: googletest accepts letters, digits and underscores, and wants each name
    // once.
    QString path(const char* name) const
    {
        return m_dir.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
    }

    QTemporaryDir m_dir;
};

// Each layout drawn by reportlab, one drawString per run, and read back from the PDF.
TEST_P(SurveyPdfFile, ReadsTheLayoutFromThePdf)
{
    const survey::Layout& layout = GetParam();
    const QString file = path(layout.name);
    QString error;
    ASSERT_TRUE(testpdf::drawPages(layout.pages, file, &error)) << error.toStdString();

    SurveyPdfReader reader(&kSections);
    ASSERT_TRUE(reader.read(file));
    EXPECT_EQ(survey::describe(reader.rows()), layout.rows);
    EXPECT_EQ(reader.isPerImmobile(), layout.perImmobile);

    // The same bytes go through a second, fresh reader, so its rows cannot be left over from the
    // read by path.
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    SurveyPdfReader fromMemory(&kSections);
    ASSERT_TRUE(fromMemory.readData(bytes.readAll()));
    EXPECT_EQ(survey::describe(fromMemory.rows()), layout.rows);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SurveyPdfFile, ::testing::ValuesIn(survey::layouts()),
    [](const ::testing::TestParamInfo<survey::Layout>& info) { return std::string(info.param.name); });

class SurveyPdfNoData : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A refused read must leave three things behind: a false result, an empty row list and the
    // message shown to the user.
    void expectNoData(const QString& file)
    {
        SurveyPdfReader reader(&kSections);
        EXPECT_FALSE(reader.read(file));
        EXPECT_TRUE(reader.rows().isEmpty());
        EXPECT_EQ(reader.errorString(), kNoData);
    }

    QTemporaryDir m_dir;
};

TEST_F(SurveyPdfNoData, ScannedSurvey)
{
    const QString file = m_dir.filePath(QStringLiteral("scanned.pdf"));
    QString error;
    ASSERT_TRUE(testpdf::drawPdf(
        QJsonObject { { "pages", QJsonArray { QJsonObject { { "image", true } } } } }, file, &error))
        << error.toStdString();
    expectNoData(file);
}

TEST_F(SurveyPdfNoData, TextFileNamedPdf)
{
    // The page-text lines of a real survey, saved as text: they are not a PDF and give nothing.
    const QString file = m_dir.filePath(QStringLiteral("visura.pdf"));
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(
        survey::linesOf(survey::joined(survey::layouts().at(0).pages)).join(QStringLiteral("\r\n")).toUtf8());
    text.close();
    expectNoData(file);
    expectNoData(m_dir.filePath(QStringLiteral("missing.pdf")));
}

TEST_F(SurveyPdfNoData, SurveyOfMoreThan500Pages)
{
    // The first page holds a real survey that reads well on its own, so empty rows mean the whole
    // document was refused, not that nothing was found in it. The loop stops at MaxPages + 1
    // pages, the smallest count over the limit.
    QJsonArray pages { testpdf::page(survey::joined(survey::layouts().at(0).pages)) };
    while (pages.size() <= SurveyPdfReader::MaxPages)
        pages.append(testpdf::page({ { 30, QStringLiteral("pagina") } }));
    const QString file = m_dir.filePath(QStringLiteral("long.pdf"));
    QString error;
    ASSERT_TRUE(testpdf::drawPdf(
        QJsonObject { { "pagesize", QJsonArray { 842, 595 } }, { "pages", pages } }, file, &error))
        << error.toStdString();
    expectNoData(file);
}

} // namespace
