/*
 * Checks the delegation from layout table and blank PDF form to the written file. Tests put the
 * two into the base-text folder, as the installed pair or as generated ones, compose with the
 * fixture's case data and read the form fields back from the result. Expectations rest on the rows
 * being ordered by RIGA, then COLONNA: row n becomes field CAMPOn, at index n - 1 of the list read
 * back. The refusal cases share one body that seeds an earlier output and expects it untouched,
 * while one test calls the general form filler directly with its own settings.
 */
#include "DelegaFixture.h"
#include "frame/core/TextRoutines.h"
#include "report/core/MethodsStampe.h"
#include "support/ScriptedSeams.h"
#include "support/TestPdfForms.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace {

const QString kInstalled = QStringLiteral(ARDEVO_BINARY_DIR "/share/ardevo/testi");
// Fixed, so that the place and date line can be compared as text: it ends in 05/03/2021.
const QDate kPrintDate(2021, 3, 5);
// Points per millimetre, about 2.835. The layout is in millimetres and the PDF rectangles are in
// points, so 55 mm becomes about 155.9 pt.
constexpr double kPt = 72.0 / 25.4;

// One layout row, in millimetres. A NaN colonna or dim leaves that field null in the table; riga
// has no such case and is always written. An empty giustifica is stored as an empty string, not as
// null.
struct Place
{
    double riga;
    double colonna;
    double dim;
    const char* giustifica;
    const char* stringa;
};

class ComponiDelegaTest : public DelegaFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp creates the datasets, so it has to run before a subject can be added.
        DelegaFixture::SetUp();
        m_rossi = add(*m_soggetti,
            { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "Rossi" }, { "NOME", "Mario" },
                { "LDINAS", "Forlì" }, { "CODFIS", "RSSMRA80A01D704X" } });
    }

    QString testo(const char* name) const { return m_testi.filePath(QString::fromUtf8(name)); }

    /// The layout table of the delegation in the test's base-text folder, with \a places in that
    /// physical order.
    void writeLayout(const QList<Place>& places, bool withStringa = true) const
    {
        dataset::DataSet table;
        QList<dataset::FieldDef> fields { { QStringLiteral("RIGA"), dataset::FieldType::Float, 0 },
            { QStringLiteral("COLONNA"), dataset::FieldType::Float, 0 },
            dataset::wideString(QStringLiteral("GIUSTIFICA"), 10),
            { QStringLiteral("DIM"), dataset::FieldType::Float, 0 },
            dataset::integer(QStringLiteral("FONTSIZE")) };
        // Leaving the column out altogether, rather than empty, gives the table that the
        // layout_without_text_field case needs.
        if (withStringa)
            fields << dataset::wideString(QStringLiteral("STRINGA"), 200);
        table.setFieldDefs(fields);
        table.createDataSet();
        // Rows are appended in the order given and no index is set, so a test can store them out
        // of reading order and see whether composition sorts them.
        for (const Place& p : places) {
            table.append();
            table.fieldByName(QStringLiteral("RIGA"))->setAsDouble(p.riga);
            // Not a number: left null.
            if (!std::isnan(p.colonna))
                table.fieldByName(QStringLiteral("COLONNA"))->setAsDouble(p.colonna);
            if (!std::isnan(p.dim))
                table.fieldByName(QStringLiteral("DIM"))->setAsDouble(p.dim);
            table.fieldByName(QStringLiteral("GIUSTIFICA"))->setAsString(QLatin1String(p.giustifica));
            table.fieldByName(QStringLiteral("FONTSIZE"))->setAsInteger(10);
            if (withStringa)
                table.fieldByName(QStringLiteral("STRINGA"))->setAsString(QString::fromUtf8(p.stringa));
            table.post();
        }
        // Same name as the installed layout, since composition looks for it by name in the
        // base-text folder.
        table.saveToFile(testo("DELEGA PER L'ACCESSO ALLE PLANIMETRIE.CDS"));
    }

    void writeForm(const char* kind = "plain", int pages = 1) const
    {
        ASSERT_TRUE(testpdfs::make(testo("Delega per l'accesso alle planimetrie.pdf"), QLatin1String(kind),
            pages, QStringLiteral("Delega")));
    }

    void copyInstalled() const
    {
        // The loop stops at the first file that can't be copied. ASSERT leaves only this helper,
        // so the calling test goes on and fails at its own checks.
        for (const char* name :
            { "Delega per l'accesso alle planimetrie.pdf", "DELEGA PER L'ACCESSO ALLE PLANIMETRIE.CDS" })
            ASSERT_TRUE(QFile::copy(kInstalled + QLatin1Char('/') + QString::fromUtf8(name), testo(name)))
                << name;
    }

    qint64 m_rossi = 0;
    // Collects the paths that composition opens, so tests can tell a file opened once, twice or
    // not at all.
    RecordingShellOpen m_shell;
};

TEST_F(ComponiDelegaTest, TheInstalledFormGetsItsSeventyNineFieldsOnTheirPlacesAndOpens)
{
    copyInstalled();
    QString error;
    QString written;
    ASSERT_TRUE(ComponiDelegaPlanimetrie(input(), m_rossi, kPrintDate, &error, &written))
        << error.toStdString();
    EXPECT_EQ(written, output());
    EXPECT_EQ(m_shell.opened(), QStringList { output() });
    EXPECT_TRUE(testpdfs::qpdfCheck(output()));

    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(output());
    ASSERT_EQ(fields.size(), kRigheDelegaPlanimetrie);
    // The expected texts come from the same function that supplies the values, so this loop checks
    // their way into the PDF; the literal texts further down check the values themselves.
    const QList<std::optional<QString>> values = ValoriDelegaPlanimetrie(input(), m_rossi, kPrintDate);
    for (int i = 0; i < fields.size(); ++i) {
        // Field numbers start at 1 and end with the output's suffix, here 0: index 0 is CAMPO1_0
        // and index 78 is CAMPO79_0.
        EXPECT_EQ(fields[i].name, QStringLiteral("CAMPO%1_0").arg(i + 1));
        // A row without a value keeps the layout's own text, so comparing with an empty string
        // also requires the installed layout to have no text on those rows.
        EXPECT_EQ(fields[i].value, values[i].value_or(QString())) << "row " << i + 1;
        EXPECT_EQ(fields[i].page, 1);
        EXPECT_EQ(fields[i].flags, 0) << "editable";
    }
    // Row 1 of the layout: RIGA 50, COLONNA 55, DIM 135; measured from the top of the page.
    const double pageHeight
        = testpdfs::pdfInfo(output(), QStringLiteral("Page size")).section(QLatin1Char(' '), 2, 2).toDouble();
    ASSERT_NEAR(pageHeight, 297 * kPt, 1);
    EXPECT_NEAR(fields[0].rect.left(), 55 * kPt, 0.01);
    // PDF y grows upwards, so QRectF's bottom, its larger y, is the upper edge on paper. The field
    // starts 2 mm above RIGA: 50 - 2 = 48 mm from the top, or about 841.9 - 136.1 = 705.8 pt from
    // the foot of the page.
    EXPECT_NEAR(fields[0].rect.bottom(), pageHeight - 48 * kPt, 0.01);
    EXPECT_NEAR(fields[0].rect.width(), 135 * kPt, 0.01);
    EXPECT_NEAR(fields[0].rect.height(), 5 * kPt, 0.01);
    EXPECT_EQ(fields[6].quadding, 1); // the tax code's boxes are centred

    const QString text = testpdfs::pdfText(output());
    for (const char* shown : { "ROSSI MARIO", "FORLÌ", "VERDI LUCA", "CANTÙ", "BERGAMO, 05/03/2021",
             "DELEGA PER L'ACCESSO ALLE PLANIMETRIE CATASTALI" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    EXPECT_EQ(testpdfs::pdfInfo(output(), QStringLiteral("Title")), "");
    EXPECT_EQ(testpdfs::pdfInfo(output(), QStringLiteral("Author")), "Velmora");
    EXPECT_FALSE(testpdfs::pdfInfo(output(), QStringLiteral("Creator")).isEmpty());
}

TEST_F(ComponiDelegaTest, TheInstalledLayoutPlacesEveryValueInsideThePageWithoutOverlaps)
{
    dataset::DataSet layout;
    layout.loadFromFile(kInstalled + QStringLiteral("/DELEGA PER L'ACCESSO ALLE PLANIMETRIE.CDS"));
    ASSERT_EQ(layout.recordCount(), kRigheDelegaPlanimetrie);
    QList<QRectF> places;
    for (layout.first(); !layout.eof(); layout.next()) {
        const double riga = layout.fieldByName(QStringLiteral("RIGA"))->asDouble();
        // The same box that composition draws: 5 mm high, starting 2 mm above RIGA. RIGA 50 covers
        // 48 to 53 mm.
        places << QRectF(layout.fieldByName(QStringLiteral("COLONNA"))->asDouble(), riga - 2,
            layout.fieldByName(QStringLiteral("DIM"))->asDouble(), 5);
    }
    for (qsizetype i = 0; i < places.size(); ++i) {
        // Leaves a 10 mm margin on an A4 page of 210 by 297 mm: x from 10 to 200, y from 10 to
        // 287.
        EXPECT_TRUE(QRectF(10, 10, 190, 277).contains(places[i])) << "row " << i + 1;
        // Starting at i + 1 compares each pair once. Boxes that only touch don't intersect for
        // QRectF, so rows 5 mm apart in one column still pass.
        for (qsizetype j = i + 1; j < places.size(); ++j)
            EXPECT_FALSE(places[i].intersects(places[j])) << "rows " << i + 1 << " and " << j + 1;
    }
}

TEST_F(ComponiDelegaTest, ASecondCompositionReplacesTheSameFile)
{
    copyInstalled();
    ASSERT_TRUE(ComponiDelegaPlanimetrie(input(), m_rossi, kPrintDate, nullptr));
    const qint64 other = add(*m_soggetti,
        { { "NATURA", "PERSONA GIURIDICA" }, { "COGNOME-RAGSOC", "Edil Più" }, { "PIVA", "01234567890" } });
    ASSERT_TRUE(ComponiDelegaPlanimetrie(input(), other, kPrintDate, nullptr));
    // One file in the folder shows that the second run wrote over the first and left nothing
    // beside it.
    EXPECT_EQ(QDir(m_temp.filePath(QStringLiteral("TEMPPDF"))).entryList(QDir::Files),
        QStringList { "DELEGA PLANIMETRIE_0.PDF" });
    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(output());
    ASSERT_EQ(fields.size(), kRigheDelegaPlanimetrie);
    // A company leaves the person's row 1 empty and appears on row 30 instead. Finding "ROSSI
    // MARIO" here would mean that the first run's content had survived.
    EXPECT_EQ(fields[0].value, "");
    EXPECT_EQ(fields[29].value, QStringLiteral("EDIL PIÙ"));
    EXPECT_EQ(m_shell.opened().size(), 2);
}

TEST_F(ComponiDelegaTest, RowsAreFilledInLineAndColumnOrderAndRowsBeyondKeepTheirText)
{
    writeForm();
    QList<Place> places;
    // Physically from the bottom up, and right to left within a line.
    places << Place { 280, 20, 60, "SINISTRA", "TESTO FISSO" };
    // Two rows share each line, odd ones at column 20 and even ones at 110. Row 1 gives (20, 20),
    // row 2 (20, 110), row 7 (29, 20) and row 79 (137, 20), so the fixed text at 280 sorts last
    // although it is stored first.
    for (int row = kRigheDelegaPlanimetrie; row >= 1; --row)
        places << Place { 20.0 + 3 * ((row - 1) / 2), (row - 1) % 2 ? 110.0 : 20.0, 80, "", "" };
    writeLayout(places);
    ASSERT_TRUE(ComponiDelegaPlanimetrie(input(), m_rossi, kPrintDate, nullptr));
    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(output());
    ASSERT_EQ(fields.size(), kRigheDelegaPlanimetrie + 1);
    EXPECT_EQ(fields[0].value, "ROSSI MARIO");
    EXPECT_NEAR(fields[0].rect.left(), 20 * kPt, 0.01);
    EXPECT_EQ(fields[1].value, "FORLÌ");
    EXPECT_NEAR(fields[1].rect.left(), 110 * kPt, 0.01);
    // Row 7 is the first box of the tax code and takes only its first character, the R of
    // RSSMRA80A01D704X.
    EXPECT_EQ(fields[6].value, "R");
    EXPECT_EQ(fields[78].value, "BERGAMO, 05/03/2021");
    // Row 80 has no value of its own to receive, so the text stored in the layout stays.
    EXPECT_EQ(fields[79].value, "TESTO FISSO");
    EXPECT_EQ(fields[79].name, "CAMPO80_0");
}

TEST_F(ComponiDelegaTest, AShortLayoutEndsWithThePlaceAndDateOnItsLastRow)
{
    writeForm();
    writeLayout(
        { { 20, 20, 80, "SINISTRA", "" }, { 30, 20, 80, "CENTRO", "" }, { 40, 20, 80, "DESTRA", "" } });
    ASSERT_TRUE(ComponiDelegaPlanimetrie(input(), m_rossi, kPrintDate, nullptr));
    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(output());
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].value, "ROSSI MARIO");
    EXPECT_EQ(fields[1].value, "FORLÌ");
    // With three rows the closing line moves from row 79 to row 3, in place of the value that row
    // would otherwise get.
    EXPECT_EQ(fields[2].value, "BERGAMO, 05/03/2021");
    // PDF quadding is 0 for left, 1 for centred and 2 for right, matching SINISTRA, CENTRO and
    // DESTRA.
    EXPECT_EQ((QList<int> { fields[0].quadding, fields[1].quadding, fields[2].quadding }),
        (QList<int> { 0, 1, 2 }));
}

TEST_F(ComponiDelegaTest, WithoutASubjectTheTechnicianStillGoesOnItsOwnRow)
{
    writeForm();
    QList<Place> places;
    for (int row = 1; row <= kRigheDelegaPlanimetrie; ++row)
        places << Place { 10.0 + 3 * row, 20, 80, "", row == 1 ? "SCRITTO A MANO" : "" };
    writeLayout(places);
    ASSERT_TRUE(ComponiDelegaPlanimetrie(input(), std::nullopt, kPrintDate, nullptr));
    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(output());
    ASSERT_EQ(fields.size(), kRigheDelegaPlanimetrie);
    // Without a subject row 1 has no value at all, which is different from an empty one: the
    // layout's own text is kept.
    EXPECT_EQ(fields[0].value, "SCRITTO A MANO");
    EXPECT_EQ(fields[48].value, "VERDI LUCA");
    EXPECT_EQ(fields[78].value, "BERGAMO, 05/03/2021");
}

struct Refusal
{
    const char* name;
    // A plain function pointer, which the captureless lambdas below convert to. It takes the base
    // class, so each lambda casts to the refusal test; that holds because the test body passes its
    // own object.
    void (*prepare)(ComponiDelegaTest& test);
    const char* message; ///< part of the error
};

// Makes the protected helpers public, since the lambdas that prepare each case stand outside the
// class.
class ComponiDelegaRefusalTest : public ComponiDelegaTest, public ::testing::WithParamInterface<Refusal>
{
public:
    using ComponiDelegaTest::copyInstalled;
    using ComponiDelegaTest::testo;
    using ComponiDelegaTest::writeForm;
    using ComponiDelegaTest::writeLayout;
};

// Returns void because ASSERT needs it. The bytes are flushed and the file closed when f goes out
// of scope, before composition reads it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST_P(ComponiDelegaRefusalTest, GivesAMessageAndWritesNothing)
{
    QDir().mkpath(m_temp.filePath(QStringLiteral("TEMPPDF")));
    // An output from an earlier run stands ready, so a refusal that truncates, replaces or deletes
    // it shows up below.
    writeFile(output(), "earlier");
    GetParam().prepare(*this);
    QString error;
    EXPECT_FALSE(ComponiDelegaPlanimetrie(input(), m_rossi, kPrintDate, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().message))) << error.toStdString();
    QFile f(output());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "earlier");
    // Still one file, so no half-written or temporary output is left next to the earlier one.
    EXPECT_EQ(QDir(m_temp.filePath(QStringLiteral("TEMPPDF"))).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(m_shell.opened().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, ComponiDelegaRefusalTest,
    ::testing::Values(Refusal { "missing_layout",
                          [](ComponiDelegaTest& t) { static_cast<ComponiDelegaRefusalTest&>(t).writeForm(); },
                          "tabella delle posizioni" },
        Refusal { "layout_not_a_table",
            [](ComponiDelegaTest& t) {
                auto& r = static_cast<ComponiDelegaRefusalTest&>(t);
                r.writeForm();
                // XML that breaks off inside its first tag: the file exists but can't be loaded,
                // and the message is the one for a missing table.
                writeFile(r.testo("DELEGA PER L'ACCESSO ALLE PLANIMETRIE.CDS"),
                    "<?xml version=\"1.0\"?><DATAPACKET");
            },
            "tabella delle posizioni" },
        Refusal { "empty_layout",
            [](ComponiDelegaTest& t) {
                auto& r = static_cast<ComponiDelegaRefusalTest&>(t);
                r.writeForm();
                r.writeLayout({});
            },
            "non contiene righe" },
        Refusal { "two_rows_on_one_place",
            [](ComponiDelegaTest& t) {
                auto& r = static_cast<ComponiDelegaRefusalTest&>(t);
                r.writeForm();
                // Both rows have RIGA 20 and COLONNA 20. The different widths, 80 and 40, don't
                // tell them apart, because the position alone has to be unique.
                r.writeLayout({ { 20, 20, 80, "", "" }, { 20, 20, 40, "", "" } });
            },
            "tabella delle posizioni" },
        Refusal { "layout_without_text_field",
            [](ComponiDelegaTest& t) {
                auto& r = static_cast<ComponiDelegaRefusalTest&>(t);
                r.writeForm();
                r.writeLayout({ { 20, 20, 80, "", "" } }, false);
            },
            "STRINGA" },
        Refusal { "missing_form",
            [](ComponiDelegaTest& t) {
                static_cast<ComponiDelegaRefusalTest&>(t).writeLayout({ { 20, 20, 80, "", "" } });
            },
            "non esiste" },
        Refusal { "form_with_password",
            [](ComponiDelegaTest& t) {
                auto& r = static_cast<ComponiDelegaRefusalTest&>(t);
                r.writeForm("locked");
                r.writeLayout({ { 20, 20, 80, "", "" } });
            },
            "password" },
        Refusal { "damaged_form",
            [](ComponiDelegaTest& t) {
                auto& r = static_cast<ComponiDelegaRefusalTest&>(t);
                r.writeLayout({ { 20, 20, 80, "", "" } });
                // Has a PDF header and end mark but no pages, cross-reference table or trailer.
                writeFile(
                    r.testo("Delega per l'accesso alle planimetrie.pdf"), "%PDF-1.4\n1 0 obj <<>>\n%%EOF\n");
            },
            "danneggiato" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponiDelegaTest, FieldsRepeatOnEveryPageAskedForAndNumberOnAcrossPages)
{
    writeForm("plain", 2);
    writeLayout({ { 20, 20, 80, "SINISTRA", "UNO" }, { 30, 20, 80, "", "DUE" } });
    dataset::DataSet layout;
    layout.loadFromFile(testo("DELEGA PER L'ACCESSO ALLE PLANIMETRIE.CDS"));
    // The form filler is called directly here, so the test sets the row order itself.
    layout.setIndexFieldNames(QStringLiteral("RIGA;COLONNA"));
    ModelloPDFOutput out;
    out.cTempPath = m_temp.path();
    out.nome = QStringLiteral("PROVA");
    out.suffisso = 3;
    out.campiModificabili = false;
    // More pages than the form has are cut down to its own two, giving 2 rows x 2 pages = 4
    // fields.
    out.pagine = 5; // the form has two
    out.apri = false;
    QString error;
    QString written;
    ASSERT_TRUE(
        CompilaModelloPDF(layout, testo("Delega per l'accesso alle planimetrie.pdf"), out, &error, &written))
        << error.toStdString();
    EXPECT_EQ(written, m_temp.filePath(QStringLiteral("TEMPPDF/PROVA_3.PDF")));
    EXPECT_EQ(written, percorsoModelloCompilato(out));
    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(written);
    ASSERT_EQ(fields.size(), 4);
    // Numbers run on over the pages and don't restart: page 2 repeats rows 1 and 2 as CAMPO3 and
    // CAMPO4, so index 2 holds "UNO" again.
    EXPECT_EQ((QStringList { fields[0].name, fields[1].name, fields[2].name, fields[3].name }),
        (QStringList { "CAMPO1_3", "CAMPO2_3", "CAMPO3_3", "CAMPO4_3" }));
    EXPECT_EQ((QList<int> { fields[0].page, fields[1].page, fields[2].page, fields[3].page }),
        (QList<int> { 1, 1, 2, 2 }));
    EXPECT_EQ(fields[2].value, "UNO");
    EXPECT_EQ(fields[3].flags, 1) << "read-only";
    EXPECT_TRUE(m_shell.opened().isEmpty());
}

TEST_F(ComponiDelegaTest, HostileValuesStayTextAndNullNumbersCountAsZero)
{
    writeForm();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    writeLayout({ { 20, 20, 80, "", "" }, { 30, nan, nan, "", "" } });
    // Parentheses and backslashes delimit and escape PDF strings. Left unescaped, the surname
    // would end its string early and the rest would be read as drawing operators.
    const qint64 id = add(*m_soggetti,
        { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", ") Tj (x" }, { "NOME", "\\ <> /Name" },
            { "LDINAS", "ΔX" } });
    ASSERT_TRUE(ComponiDelegaPlanimetrie(input(), id, kPrintDate, nullptr));
    const QList<testpdfs::FormField> fields = testpdfs::formFieldDetails(output());
    ASSERT_EQ(fields.size(), 2);
    // Surname and name are joined by a space and put in capitals, with every special character
    // kept.
    EXPECT_EQ(fields[0].value, ") TJ (X \\ <> /NAME");
    EXPECT_NEAR(fields[1].rect.left(), 0, 0.01); // a null column is the left edge
    EXPECT_EQ(fields[1].rect.width(), 0);
    EXPECT_TRUE(testpdfs::pdfText(output()).contains(QLatin1String(") TJ (X \\ <> /NAME")));
}

} // namespace
