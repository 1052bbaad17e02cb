/*
 * Exercises PdfForm, which opens a PDF, adds text fields placed in millimetres and saves the
 * result. Most tests go through fill(), which opens m_form, adds the fields in order and saves
 * "filled.pdf"; the file is then read back with the testpdfs helpers and pdftotext. Positions go
 * in as millimetres from the top left corner with pages counted from 0, and come back as points
 * from the bottom with pages counted from 1. The remaining tests cover forms that must not open,
 * fields that must be refused and a save that fails.
 */
#include "platform/pdf/PdfForm.h"

#include "support/TestPdfForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Points in a millimetre: an inch is 72 points or 25.4 mm, so 20 mm is about 56.69 points.
constexpr double kPt = 72.0 / 25.4;
// About 841.89 points. Subtracting from it turns a distance from the top edge into a PDF y, which
// grows upwards.
constexpr double kA4Height = 297 * kPt;

class PdfFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_form = make("modulo.pdf", "plain", 2, "Modulo");
    }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    QString make(const char* name, const char* kind, int pages, const char* title) const
    {
        const QString file = path(name);
        EXPECT_TRUE(testpdfs::make(file, QLatin1String(kind), pages, QLatin1String(title)));
        return file;
    }

    // Fills in what the tests vary; readOnly keeps its default, and a test that needs it sets it
    // on the returned field.
    static PdfTextField field(const char* name, int page, QRectF mm, const QString& value,
        PdfFieldAlignment alignment = PdfFieldAlignment::Default)
    {
        PdfTextField f;
        f.name = QLatin1String(name);
        f.page = page;
        f.boundsMm = mm;
        f.value = value;
        f.alignment = alignment;
        return f;
    }

    // Opens the test form, adds \a fields and saves it as "filled.pdf".
    QString fill(const QList<PdfTextField>& fields) const
    {
        // m_form is read at the time of the call, so a test can point it at another PDF before
        // calling fill().
        PdfForm form;
        QString error;
        EXPECT_TRUE(form.openFile(m_form, &error)) << error.toStdString();
        for (const PdfTextField& f : fields)
            EXPECT_TRUE(form.addTextField(f)) << f.name.toStdString();
        const QString out = path("filled.pdf");
        EXPECT_TRUE(form.save(out, &error)) << error.toStdString();
        return out;
    }

    QTemporaryDir m_dir;
    // The form that fill() opens: two plain pages unless a test replaces it.
    QString m_form;
};

TEST_F(PdfFormTest, FieldsCarryNameValuePlaceAndAlignmentAndShowTheirValues)
{
    // The values include what is easy to get wrong in a PDF string: an accented capital, the euro
    // sign, and the parentheses and backslash that PDF syntax itself uses and that have to be
    // escaped.
    const QString out = fill({
        field("CAMPO1_0", 0, QRectF(20, 48, 135, 5), QStringLiteral("ROSSI MARIO")),
        field("CAMPO2_0", 0, QRectF(50, 80, 6, 5), QStringLiteral("R"), PdfFieldAlignment::Centre),
        field("CAMPO3_0", 1, QRectF(100, 200, 60, 5), QStringLiteral("FORLÌ, 05/03/2021"),
            PdfFieldAlignment::Right),
        field("CAMPO4_0", 1, QRectF(20, 250, 80, 5), QStringLiteral("L'ALTRA (VIA) \\ N. 3 €"),
            PdfFieldAlignment::Left),
    });
    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(out);
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0].name, "CAMPO1_0");
    EXPECT_EQ(fields[0].value, "ROSSI MARIO");
    EXPECT_EQ(fields[0].fieldType, "/Tx");
    EXPECT_EQ(fields[0].page, 1);
    EXPECT_EQ(fields[0].flags, 0);
    // The field starts 20 mm from the left, 48 mm from the top and is 5 mm high. Its upper edge is
    // therefore at 841.89 - 136.06 = 705.83 points and its lower edge, 53 mm down, at 691.65.
    // QRectF calls the larger y bottom, so the two names look swapped.
    EXPECT_NEAR(fields[0].rect.left(), 20 * kPt, 0.01);
    EXPECT_NEAR(fields[0].rect.bottom(), kA4Height - 48 * kPt, 0.01); // the top edge (y up)
    EXPECT_NEAR(fields[0].rect.top(), kA4Height - 53 * kPt, 0.01);
    EXPECT_NEAR(fields[0].rect.width(), 135 * kPt, 0.01);
    // Quadding is PDF's number for alignment: 0 left, 1 centred, 2 right.
    EXPECT_EQ(fields[1].quadding, 1);
    EXPECT_EQ(fields[2].value, "FORLÌ, 05/03/2021");
    EXPECT_EQ(fields[2].page, 2);
    EXPECT_EQ(fields[2].quadding, 2);
    EXPECT_EQ(fields[3].quadding, 0);
    for (const testpdfs::FormField& f : fields)
        EXPECT_TRUE(f.appearance) << f.name.toStdString();
    // These values can all be drawn in the appearance's encoding, so viewers need not be asked to
    // draw the fields again. A later test covers the opposite case.
    EXPECT_FALSE(testpdfs::needAppearances(out));
    EXPECT_TRUE(testpdfs::qpdfCheck(out));

    // The appearance streams make the values part of what every reader shows.
    EXPECT_TRUE(testpdfs::pdfText(out, 1).contains(QLatin1String("ROSSI MARIO")));
    // The page's own text must still be there beside the added value.
    EXPECT_TRUE(testpdfs::pdfText(out, 1).contains(QLatin1String("Modulo pagina 1")));
    EXPECT_TRUE(testpdfs::pdfText(out, 2).contains(QStringLiteral("FORLÌ, 05/03/2021")));
    EXPECT_TRUE(testpdfs::pdfText(out, 2).contains(QStringLiteral("L'ALTRA (VIA) \\ N. 3 €")));
    EXPECT_FALSE(testpdfs::pdfText(out, 2).contains(QLatin1String("ROSSI")));
}

TEST_F(PdfFormTest, LeftCentredAndRightValuesSitWhereTheirAlignmentPutsThem)
{
    const QString out = fill({
        field("SINISTRA", 0, QRectF(20, 100, 170, 5), QStringLiteral("AAAA"), PdfFieldAlignment::Left),
        field("CENTRO", 0, QRectF(20, 120, 170, 5), QStringLiteral("BBBB"), PdfFieldAlignment::Centre),
        field("DESTRA", 0, QRectF(20, 140, 170, 5), QStringLiteral("CCCC"), PdfFieldAlignment::Right),
    });
    QProcess p;
    // With -bbox, pdftotext writes one element per word with its edges in points. The three values
    // have no spaces, so each is a single word.
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), out, QStringLiteral("-") });
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Returns the left and right edge of a word. The expression captures xMin and xMax, passes
    // over yMin, and requires the element's text to be exactly the word. Without a match both
    // numbers are 0 and the failure names the word.
    const auto span = [&html](const char* word) {
        const QRegularExpression re(
            QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>%1<")
                .arg(QLatin1String(word)));
        const QRegularExpressionMatch m = re.match(html);
        EXPECT_TRUE(m.hasMatch()) << word;
        return std::pair(m.captured(1).toDouble(), m.captured(2).toDouble());
    };
    // The three boxes share their sides: they start at 20 mm and are 170 mm wide, so they run from
    // about 56.69 to 538.58 points, with the middle near 297.64.
    const double left = 20 * kPt;
    const double right = 190 * kPt;
    // Text is expected 2 points inside the box's edge, with a tolerance of 1 point. The
    // right-aligned value below mirrors this, and the centred one is measured by its middle.
    EXPECT_NEAR(span("AAAA").first, left + 2, 1);
    const auto [centreMin, centreMax] = span("BBBB");
    EXPECT_NEAR((centreMin + centreMax) / 2, (left + right) / 2, 1);
    EXPECT_NEAR(span("CCCC").second, right - 2, 1);
}

TEST_F(PdfFormTest, KeepsTheFormsOwnFieldsAndTextThatPdfCannotDrawAsked)
{
    // This form already has a field of its own. It must come back first with its value unchanged,
    // and the added one after it.
    m_form = make("campo.pdf", "form", 1, "Modulo");
    const QString out = fill({ field("CAMPO1_0", 0, QRectF(20, 50, 80, 5), QStringLiteral("(A\\B) ΩMEGA")) });
    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(out);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].name, "campo");
    EXPECT_EQ(fields[0].value, "valore");
    EXPECT_EQ(fields[1].value, QStringLiteral("(A\\B) ΩMEGA"));
    // Omega is outside the appearance's encoding, so viewers are asked to draw the fields again
    // (poppler then draws what its fonts have).
    const QString text = testpdfs::pdfText(out);
    // The two parts are looked for separately because what is drawn for the omega depends on the
    // viewer's fonts. The stored value, checked above, must hold the whole text.
    EXPECT_TRUE(text.contains(QLatin1String("(A\\B)")) && text.contains(QLatin1String("MEGA")))
        << text.toStdString();
    EXPECT_TRUE(testpdfs::needAppearances(out));
}

TEST_F(PdfFormTest, ReadOnlyFieldsAndDocumentInformation)
{
    PdfForm form;
    ASSERT_TRUE(form.openFile(m_form));
    PdfTextField f = field("CAMPO1_0", 0, QRectF(20, 50, 80, 5), QStringLiteral("X"));
    f.readOnly = true;
    ASSERT_TRUE(form.addTextField(f));
    // A null string is accepted too; the title then reads back as empty.
    form.setInfo(QStringLiteral("Title"), QString());
    form.setInfo(QStringLiteral("Author"), QStringLiteral("Velmora"));
    const QString out = path("info.pdf");
    ASSERT_TRUE(form.save(out));
    // Read-only is the lowest bit of the PDF field flags, so the value is 1, where the ordinary
    // field in the first test has 0.
    EXPECT_EQ(testpdfs::formFieldDetails(out).value(0).flags, 1);
    EXPECT_EQ(testpdfs::pdfInfo(out, QStringLiteral("Author")), "Velmora");
    EXPECT_EQ(testpdfs::pdfInfo(out, QStringLiteral("Title")), "");
}

TEST_F(PdfFormTest, HostileBoundsStayFiniteAndInsideThePdfLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Every call has to succeed, since fill() expects addTextField to return true: odd bounds are
    // corrected, not refused. The last field puts 5000 characters in a box 10 mm wide.
    const QString out = fill({
        field("NAN", 0, QRectF(nan, nan, nan, nan), QStringLiteral("A")),
        field("INF", 0, QRectF(-inf, inf, inf, 5), QStringLiteral("B")),
        field("NEG", 0, QRectF(10, 10, -40, -5), QStringLiteral("C")),
        field("LONG", 0, QRectF(20, 60, 10, 5), QString(5000, QLatin1Char('W'))),
    });
    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(out);
    ASSERT_EQ(fields.size(), 4);
    for (const testpdfs::FormField& f : fields) {
        EXPECT_TRUE(std::isfinite(f.rect.left()) && std::isfinite(f.rect.top())) << f.name.toStdString();
        // 14400 points is 200 inches, the usual limit for the side of a PDF page. An infinite
        // position has to end within it.
        EXPECT_LE(std::abs(f.rect.left()), 14400);
        EXPECT_LE(std::abs(f.rect.bottom()), 14400);
        EXPECT_GE(f.rect.width(), 0);
    }
    // A NaN position becomes 0. A negative width becomes 0 as well and is not turned around:
    // flipping the -40 mm box would give a width of about 113 points.
    EXPECT_NEAR(fields[0].rect.left(), 0, 0.01);
    EXPECT_EQ(fields[2].rect.width(), 0);
    // A value that cannot fit its box is still stored whole.
    EXPECT_EQ(fields[3].value.size(), 5000);
}

TEST_F(PdfFormTest, AFieldOnAPageTheFormLacksIsRefused)
{
    PdfForm form;
    ASSERT_TRUE(form.openFile(m_form));
    // The form has pages 0 and 1, so index 2 is the first one past the end.
    EXPECT_FALSE(form.addTextField(field("X", 2, QRectF(0, 0, 10, 5), {})));
    EXPECT_FALSE(form.addTextField(field("Y", -1, QRectF(0, 0, 10, 5), {})));
    EXPECT_EQ(form.pageCount(), 2);
    // A form that was never opened has no page to take a field and nothing to save, and the failed
    // save must not create the file.
    PdfForm closed;
    EXPECT_FALSE(closed.addTextField(field("Z", 0, QRectF(0, 0, 10, 5), {})));
    EXPECT_FALSE(closed.save(path("nothing.pdf")));
    EXPECT_FALSE(QFile::exists(path("nothing.pdf")));
}

// One file that openFile must refuse. The cases have no captures, so their lambdas convert to the
// plain function pointer below.
struct RefusedForm
{
    const char* name;
    PdfFormFailure failure;
    // Writes the file to open into \a path (nothing for a missing file).
    void (*write)(const QString& path, const QString& goodForm);
};

// Returns void because ASSERT_TRUE needs it. An empty array still creates the file, which the
// "empty_file" case relies on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PdfFormRefusedTest : public PdfFormTest, public ::testing::WithParamInterface<RefusedForm>
{
};

TEST_P(PdfFormRefusedTest, IsRefusedWithItsReason)
{
    const QString file = path("rifiutato.pdf");
    // m_form was made by SetUp and is intact; the cases for damaged files copy its bytes and break
    // the copy.
    GetParam().write(file, m_form);
    PdfForm form;
    QString error;
    PdfFormFailure failure = PdfFormFailure::None;
    EXPECT_FALSE(form.openFile(file, &error, &failure));
    EXPECT_EQ(failure, GetParam().failure);
    EXPECT_FALSE(error.isEmpty());
    // A refused form stays closed: it has no pages, and even page 0 takes no field.
    EXPECT_EQ(form.pageCount(), 0);
    EXPECT_FALSE(form.addTextField(field("X", 0, QRectF(0, 0, 10, 5), {})));
}

// A folder at the path counts as NotFound, like no file at all. Damaged covers whatever opens as a
// file but cannot be read as a PDF, down to an empty one.
INSTANTIATE_TEST_SUITE_P(Forms, PdfFormRefusedTest,
    ::testing::Values(
        RefusedForm { "missing", PdfFormFailure::NotFound, [](const QString&, const QString&) {} },
        RefusedForm {
            "folder", PdfFormFailure::NotFound, [](const QString& p, const QString&) { QDir().mkpath(p); } },
        RefusedForm { "user_password", PdfFormFailure::Password,
            [](const QString& p, const QString&) {
                ASSERT_TRUE(testpdfs::make(p, QStringLiteral("locked"), 1, QStringLiteral("Chiuso")));
            } },
        RefusedForm { "not_a_pdf", PdfFormFailure::Damaged,
            [](const QString& p, const QString&) { writeBytes(p, QByteArray("Non sono un PDF\n", 16)); } },
        RefusedForm { "empty_file", PdfFormFailure::Damaged,
            [](const QString& p, const QString&) { writeBytes(p, QByteArray()); } },
        RefusedForm { "truncated", PdfFormFailure::Damaged,
            [](const QString& p, const QString& good) {
                const QByteArray bytes = readBytes(good);
                // The second half is dropped, and with it the end of the file, where a PDF reader
                // starts looking for the cross-reference table.
                writeBytes(p, bytes.left(bytes.size() / 2));
            } },
        RefusedForm { "broken_xref", PdfFormFailure::Damaged,
            [](const QString& p, const QString& good) {
                QByteArray bytes = readBytes(good);
                // The last "startxref" is the one that counts, since a PDF can hold several after
                // updates. The objects before it stay as they were; just the offset is wrong, and
                // that alone must be reported as damage instead of being repaired silently.
                const qsizetype at = bytes.lastIndexOf("startxref");
                writeBytes(p, bytes.left(at) + "startxref\n999999\n%%EOF\n");
            } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PdfFormTest, AFormWithAnEmptyUserPasswordOpens)
{
    // Encrypted with an empty user password, so it opens without asking for one, unlike the
    // "locked" form above.
    m_form = make("owner.pdf", "owner", 1, "Certificato");
    const QString out = fill({ field("CAMPO1_0", 0, QRectF(20, 50, 80, 5), QStringLiteral("APERTO")) });
    EXPECT_EQ(testpdfs::formFieldDetails(out).value(0).value, "APERTO");
}

TEST_F(PdfFormTest, AFailedSaveReportsItAndLeavesWhatWasThere)
{
    const QString out = path("uscita.pdf");
    // The output path is a folder that is not empty, so no file can be written there or moved over
    // it.
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/dentro")));
    PdfForm form;
    ASSERT_TRUE(form.openFile(m_form));
    ASSERT_TRUE(form.addTextField(field("CAMPO1_0", 0, QRectF(20, 50, 80, 5), QStringLiteral("X"))));
    QString error;
    EXPECT_FALSE(form.save(out, &error));
    // The message must name the path, so the user can tell which file was not written.
    EXPECT_TRUE(error.contains(out)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/dentro")).isDir());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1); // the form alone: no stray temporary file
}

} // namespace
