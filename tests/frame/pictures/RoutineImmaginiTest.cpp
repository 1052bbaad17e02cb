/*
 * Checks picture files and picture fields: importing by extension, turning a picture into a PDF,
 * fitting and measuring sizes, recognising bitmaps in a field and reading a photo's date. Tests
 * that touch files share a fixture with a temporary folder and scripted message boxes, so they can
 * compare both the files left behind and the messages shown. Dialogs for documents and drawings
 * are replaced through a seam, and the clock is fixed where today's date is the fallback. Purely
 * arithmetic cases run without the folder.
 */
#include "frame/core/RoutineImmagini.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"
#include "support/TestExif.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testpictures;

namespace {

class PictureFolder : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QString put(const QString& name, const QByteArray& bytes) const
    {
        EXPECT_TRUE(writeFile(path(name), bytes));
        return path(name);
    }
    // Hidden files are listed too, so a leftover temporary file would be noticed. The sorting
    // respects case, which puts "pianta.JPG" before "pianta.bmp" in the expected lists.
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;
};

// --- ImportaImmagine without a field -----------------------------------------------------------

struct IntakeCase
{
    const char* name;
    const char* file;
    const char* format; ///< what is written into it; null for "not a picture"
    // The return value expected from ImportaImmagine.
    bool taken;
    QStringList after; ///< the folder's files afterwards
};

void PrintTo(const IntakeCase& c, std::ostream* os) { *os << c.name; }

// A JPEG is renamed or left alone, while BMP and PNG stay and get a JPEG beside them. The ".GIF"
// holds valid PNG data, so it is turned down for its extension and not for its content, and
// without a message.
const IntakeCase kIntakes[] = {
    { "jpeg_renamed_to_jpg", "foto.jpeg", "jpeg", true, { "foto.JPG" } },
    { "jpg_left_as_is", "foto.jpg", "jpeg", true, { "foto.jpg" } },
    { "bmp_gets_jpg_beside", "pianta.bmp", "bmp", true, { "pianta.JPG", "pianta.bmp" } },
    { "png_gets_jpg_beside", "pianta.PNG", "png", true, { "pianta.JPG", "pianta.PNG" } },
    { "gif_ignored", "anim.GIF", "png", false, { "anim.GIF" } },
    { "damaged_jpg_refused", "rotta.jpg", nullptr, false, { "rotta.jpg" } },
};

class IntakeTest : public PictureFolder, public ::testing::WithParamInterface<IntakeCase>
{
};

TEST_P(IntakeTest, TakesTheFileByItsExtension)
{
    const IntakeCase& c = GetParam();
    // The replacement bytes begin like a JPEG but cannot be decoded, so the extension is accepted
    // and the decoding fails.
    const QString file = put(QString::fromLatin1(c.file),
        c.format ? encode(makeImage(64, 48), c.format, 3780) : QByteArray("\xFF\xD8\xFF\xE0 broken"));
    EXPECT_EQ(ImportaImmagine(file, nullptr), c.taken);
    EXPECT_EQ(names(), c.after);
    for (const QString& name : names()) {
        // The upper-case extension marks the files that the import named itself; for those
        // converted from BMP or PNG this proves that the content was converted along with the
        // name.
        if (name.endsWith(QLatin1String(".JPG"))) {
            EXPECT_EQ(picture::kindOf(readFile(path(name))), picture::PictureKind::Jpeg)
                << name.toStdString();
        }
    }
    // Only the damaged picture says something.
    EXPECT_EQ(boxes.shown().size(), c.format ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Files, IntakeTest, ::testing::ValuesIn(kIntakes),
    [](const auto& info) { return std::string(info.param.name); });

// Documents and drawings go to their dialogs, whatever the case of the extension.
class RecordedDocumentPictures final : public DocumentPictureSeam
{
public:
    // Answers true where fromDxf answers false, so the test can see that the import passes on the
    // dialog's own result.
    bool fromPdf(const QString& file, dataset::Field* field) override
    {
        calls << QStringLiteral("pdf:") + QFileInfo(file).fileName()
                + (field ? QStringLiteral(":field") : QString());
        return true;
    }
    bool fromDxf(const QString& file, dataset::Field* field) override
    {
        calls << QStringLiteral("dxf:") + QFileInfo(file).fileName()
                + (field ? QStringLiteral(":field") : QString());
        return false;
    }
    QStringList calls;
};

TEST_F(PictureFolder, DocumentsAndDrawingsGoToTheirDialogs)
{
    // With no recording seam installed yet, a drawing ends in a message and a false result.
    EXPECT_FALSE(ImportaImmagine(put(QStringLiteral("pianta.dxf"), "0\nEOF\n"), nullptr));
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("Funzione non ancora disponibile.") });

    RecordedDocumentPictures dialogs;
    // The seam is global and will point to a local object, so the previous one has to be put back
    // before the test ends. The checks in between are EXPECTs, which do not leave the function
    // early.
    DocumentPictureSeam* previous = DocumentPictureSeam::setInstance(&dialogs);
    dataset::DataSet set;
    set.setFieldDefs({ dataset::makeField(QStringLiteral("IMMAGINE"), dataset::FieldType::Graphic) });
    set.createDataSet();
    set.append();
    EXPECT_TRUE(ImportaImmagine(put(QStringLiteral("atto.PDF"), "%PDF"), nullptr));
    EXPECT_FALSE(
        ImportaImmagine(path(QStringLiteral("pianta.dxf")), set.fieldByName(QStringLiteral("IMMAGINE"))));
    DocumentPictureSeam::setInstance(previous);
    EXPECT_EQ(dialogs.calls,
        (QStringList { QStringLiteral("pdf:atto.PDF"), QStringLiteral("dxf:pianta.dxf:field") }));
    // Still the one message from the first call: the recorded dialogs were used without a further
    // box.
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(PictureFolder, JpegRenameReplacesTheOldPicture)
{
    put(QStringLiteral("foto.JPG"), encode(makeImage(10, 10), "jpeg"));
    const QByteArray newer = encode(makeImage(30, 20), "jpeg");
    // The rename meets an existing "foto.JPG" and must overwrite it; the different picture sizes
    // make the two files distinguishable by their bytes.
    EXPECT_TRUE(ImportaImmagine(put(QStringLiteral("foto.jpeg"), newer), nullptr));
    EXPECT_EQ(names(), QStringList { QStringLiteral("foto.JPG") });
    EXPECT_EQ(readFile(path(QStringLiteral("foto.JPG"))), newer);
}

TEST_F(PictureFolder, IntoAFieldAPngBecomesJpegAndTheRecordIsPosted)
{
    dataset::DataSet set;
    set.setFieldDefs({ dataset::picture(QStringLiteral("FIRMA")) });
    set.createDataSet();
    set.append();
    // Posting leaves the set in Browse state, so the import must switch to editing by itself and
    // post again afterwards.
    set.post();
    ASSERT_TRUE(ImportaImmagine(put(QStringLiteral("firma.PNG"), encode(makeImage(50, 20), "png")),
        set.fieldByName(QStringLiteral("FIRMA"))));
    EXPECT_EQ(set.state(), dataset::DataSetState::Browse);
    EXPECT_EQ(
        picture::kindOf(set.fieldByName(QStringLiteral("FIRMA"))->asBytes()), picture::PictureKind::Jpeg);
    // A JPEG goes in as its own bytes.
    const QByteArray jpeg = encode(makeImage(50, 20), "jpeg");
    // Comparing whole byte arrays rules out a decode and re-encode, which would cost quality.
    ASSERT_TRUE(
        ImportaImmagine(put(QStringLiteral("firma.jpg"), jpeg), set.fieldByName(QStringLiteral("FIRMA"))));
    EXPECT_EQ(set.fieldByName(QStringLiteral("FIRMA"))->asBytes(), jpeg);
}

// --- ConvertiImmagineInPdf ---------------------------------------------------------------------

TEST_F(PictureFolder, PictureBecomesAPdfOfTheSameNameAndGoes)
{
    const QByteArray jpeg = encode(makeImage(90, 60), "jpeg");
    QString pdf;
    // Only the extension changes, to upper-case PDF; the dollar signs and the number in the name
    // are kept. The picture itself is gone afterwards.
    ASSERT_TRUE(ConvertiImmagineInPdf(put(QStringLiteral("$ATT$007-pianta.jpg"), jpeg), &pdf));
    EXPECT_EQ(pdf, path(QStringLiteral("$ATT$007-pianta.PDF")));
    EXPECT_EQ(names(), QStringList { QStringLiteral("$ATT$007-pianta.PDF") });
    // The JPEG data sits in the PDF unchanged, so no quality is lost.
    EXPECT_TRUE(readFile(pdf).contains(jpeg));

    // A BMP is encoded as JPEG for the PDF.
    ASSERT_TRUE(ConvertiImmagineInPdf(put(QStringLiteral("scan.BMP"), encode(makeImage(90, 60), "bmp"))));
    // DCTDecode is the PDF filter name for JPEG data.
    EXPECT_TRUE(readFile(path(QStringLiteral("scan.PDF"))).contains("/DCTDecode"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(PictureFolder, APictureThatFailsStaysAndNoPdfIsLeft)
{
    // Cut off after 300 bytes, the JPEG cannot be decoded. The source must survive, and no
    // half-made PDF may stay beside it.
    put(QStringLiteral("rotta.jpg"), encode(makeImage(90, 60), "jpeg").left(300));
    EXPECT_FALSE(ConvertiImmagineInPdf(path(QStringLiteral("rotta.jpg"))));
    EXPECT_EQ(names(), QStringList { QStringLiteral("rotta.jpg") });
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
}

TEST_F(PictureFolder, AnExistingPdfIsNeverReplaced)
{
    // The existing file ends in lower-case "pdf", whereas the conversion writes "PDF". The clash
    // therefore has to be found regardless of case, even where the file system would allow both
    // names.
    put(QStringLiteral("pianta.pdf"), "old deed");
    EXPECT_FALSE(ConvertiImmagineInPdf(put(QStringLiteral("pianta.png"), encode(makeImage(20, 20), "png"))));
    EXPECT_EQ(names(), (QStringList { QStringLiteral("pianta.pdf"), QStringLiteral("pianta.png") }));
    EXPECT_EQ(readFile(path(QStringLiteral("pianta.pdf"))), QByteArray("old deed"));
    EXPECT_EQ(boxes.shown().size(), 1);
}

// --- Sizes -------------------------------------------------------------------------------------

struct FitCase
{
    const char* name;
    double width, height, maxWidth, maxHeight;
    double fittedWidth, fittedHeight;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

// The smaller of the two ratios scales both sides: for 400 x 300 in 210 x 297 they are 0.525 and
// 0.99, giving 210 x 157.5. The tall strip is bound by its height, 297 / 600 = 0.495, so 100
// becomes 49.5. A size within the bounds is not enlarged, and bounds of 0 set no limit.
const FitCase kFits[] = {
    { "landscape_scan", 400, 300, 210, 297, 210, 157.5 },
    { "portrait_a2", 420, 594, 210, 297, 210, 297 },
    { "within", 100, 200, 210, 297, 100, 200 },
    { "tall_strip", 100, 600, 210, 297, 49.5, 297 },
    { "no_bounds", 400, 300, 0, 0, 400, 300 },
};

class FitTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitTest, KeepsTheProportions)
{
    const FitCase& c = GetParam();
    // Copies, because AdattaDimensioni changes its first two arguments in place.
    double w = c.width;
    double h = c.height;
    AdattaDimensioni(w, h, c.maxWidth, c.maxHeight);
    EXPECT_DOUBLE_EQ(w, c.fittedWidth);
    EXPECT_DOUBLE_EQ(h, c.fittedHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitTest, ::testing::ValuesIn(kFits),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapSize, WithoutResolutionMeasuresAt72Or96)
{
    // Without a stored resolution one set of functions assumes 72 dpi and the other 96: 720 pixels
    // are 720 / 72 * 25.4 = 254 mm or 720 / 96 * 25.4 = 190.5 mm.
    const picture::Picture none = picture::Picture::fromBytes(bmpWithResolution(makeImage(720, 360), 0));
    EXPECT_EQ(LeggiDpiBitmap(none), 72);
    EXPECT_DOUBLE_EQ(LarghezzaBitmapMm(none), 254.0);
    EXPECT_DOUBLE_EQ(AltezzaBitmapMm(none), 127.0);
    EXPECT_EQ(LeggiDpiBitmap32(none), 96);
    EXPECT_DOUBLE_EQ(LarghezzaBitmap32Mm(none), 190.5);
    // BMP stores pixels per metre: 11811 * 0.0254 is 300 dpi, and 600 pixels then measure 50.8 mm.
    const picture::Picture at300 = picture::Picture::fromBytes(bmpWithResolution(makeImage(600, 300), 11811));
    EXPECT_EQ(LeggiDpiBitmap(at300), 300);
    EXPECT_DOUBLE_EQ(LarghezzaBitmapMm(at300), 50.8);
}

TEST(PictureField, ABitmapIsToldFromAJpegAndLoadedWithItsResolution)
{
    dataset::DataSet set;
    set.setFieldDefs({ dataset::picture(QStringLiteral("IMMAGINE")) });
    set.createDataSet();
    set.append();
    dataset::Field* field = set.fieldByName(QStringLiteral("IMMAGINE"));
    // An empty field is no bitmap and loads as a null picture, without an error.
    EXPECT_FALSE(VerificaCampoBitmap(*field));
    EXPECT_TRUE(CaricaBitmapDaCampo(*field).isNull());

    // A bitmap as the original platform stores it: behind the 8-byte graphic header.
    const QByteArray bmp = encode(makeImage(40, 20), "bmp", 11811);
    // The explicit length is needed because the literal contains zero bytes, at which a plain
    // conversion would stop.
    QByteArray wrapped("\x01\x00\x00\x01", 4);
    // Writes the bitmap's length as four bytes, lowest first. The upper two are fixed at zero, so
    // this holds only below 65536 bytes, which a 40 x 20 picture does not reach.
    wrapped.append(char(bmp.size() & 0xFF)).append(char(bmp.size() >> 8 & 0xFF)).append(2, '\0').append(bmp);
    for (const QByteArray& stored : { bmp, wrapped }) {
        field->setAsBytes(stored);
        EXPECT_TRUE(VerificaCampoBitmap(*field));
        const picture::Picture loaded = CaricaBitmapDaCampo(*field);
        EXPECT_EQ(loaded.image().size(), QSize(40, 20));
        EXPECT_EQ(LeggiDpiBitmap(loaded), 300);
    }
    field->setAsBytes(jpegWithDensity(makeImage(40, 20), 1, 300));
    EXPECT_FALSE(VerificaCampoBitmap(*field));
    // The 300 dpi written into the JPEG does not come through; the answer is the 72 given to a
    // picture without a resolution.
    EXPECT_EQ(LeggiDpiBitmap(CaricaBitmapDaCampo(*field)), 72);
}

// --- LeggiDataExif -----------------------------------------------------------------------------

struct ExifDateCase
{
    const char* name;
    const char* original;
    const char* modified;
    QDate expected; ///< invalid: today
};

void PrintTo(const ExifDateCase& c, std::ostream* os) { *os << c.name; }

// The original date wins over the modified one, but if both lie in 1999 neither counts and today
// is used. An empty string stands for a date that is not there, an invalid QDate for today.
const ExifDateCase kExifDates[] = {
    { "original_first", "2015:04:03 10:00:00", "2016:01:01 00:00:00", QDate(2015, 4, 3) },
    { "modified_without_original", "", "2012:11:30 18:00:00", QDate(2012, 11, 30) },
    { "both_from_1999", "1999:05:01 10:00:00", "1999:06:01 10:00:00", QDate() },
    // One later date is enough, and then the original counts when present.
    { "old_original_new_modified", "1999:05:01 10:00:00", "2005:06:01 10:00:00", QDate(1999, 5, 1) },
    { "none", "", "", QDate() },
};

class ExifDateTest : public PictureFolder, public ::testing::WithParamInterface<ExifDateCase>
{
};

TEST_P(ExifDateTest, IsThePhotosDateOrToday)
{
    const ExifDateCase& c = GetParam();
    // Pins today, so the fallback can be compared with a constant on whatever day the test runs.
    FixedClock clock(QDate(2026, 3, 8));
    const QByteArray jpeg = encode(makeImage(20, 20), "jpeg");
    // With both strings empty the JPEG is written without any Exif block, not with an empty one.
    const QString file = put(QStringLiteral("foto.jpg"),
        *c.original || *c.modified ? testexif::withExif(jpeg, c.original, c.modified) : jpeg);
    EXPECT_EQ(LeggiDataExif(file), c.expected.isValid() ? c.expected : QDate(2026, 3, 8));
}

INSTANTIATE_TEST_SUITE_P(Dates, ExifDateTest, ::testing::ValuesIn(kExifDates),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExifDate, MissingFileIsToday)
{
    FixedClock clock(QDate(2026, 3, 8));
    EXPECT_EQ(LeggiDataExif(QStringLiteral("/nonexistent/foto.jpg")), QDate(2026, 3, 8));
}

} // namespace
