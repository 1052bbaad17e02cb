/*
 * Tests in two layers how pictures are taken out of a PDF. The first group opens generated PDFs
 * with PdfPictures and checks the pages and pictures offered. The second calls
 * MostraExtractImagesFromPDF on copies in a temporary folder, with scripted dialogs and message
 * boxes standing in for the user, then looks at the stored JPEG. A single obvious choice is stored
 * without a dialog, so the count of dialogs shown is part of what is checked.
 */
#include "importers/ExtractImagesFromPDF.h"

#include "PicturePdfs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/pdf/PdfPictures.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QImage>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using picturepdfs::pdf;

// --- The pictures a PDF offers ---------------------------------------------------------------------

struct OfferCase
{
    // Serves twice: as the key of the fixture to generate and as the suffix of the test's name.
    const char* name;
    int pages;
    QStringList images; ///< "number:jpeg|bitmap:WxH"
};

// Lets GoogleTest print the case by its name in messages instead of dumping the object's bytes.
std::ostream& operator<<(std::ostream& os, const OfferCase& c) { return os << c.name; }

class PdfOffers : public ::testing::TestWithParam<OfferCase>
{
};

TEST_P(PdfOffers, ThesePagesAndPictures)
{
    PdfPictures pictures;
    ASSERT_TRUE(pictures.open(pdf(GetParam().name)));
    EXPECT_EQ(pictures.pageCount(), GetParam().pages);
    QStringList got;
    for (const PdfPictures::Image& image : pictures.images()) {
        got << QStringLiteral("%1:%2:%3x%4")
                   .arg(image.number)
                   .arg(image.jpeg ? QStringLiteral("jpeg") : QStringLiteral("bitmap"))
                   .arg(image.image.width())
                   .arg(image.image.height());
    }
    // Comparing the whole list also catches a picture too many, a wrong number or a changed order.
    EXPECT_EQ(got, GetParam().images);
}

// In the third case the 8x8 picture is not offered, yet the numbers keep its gap and run 1, 3. The
// last two describe images whose declared size or inflated data is out of proportion: they are
// left out while the page still counts.
const OfferCase kOffers[] = {
    { "text_only", 1, {} },
    { "one_jpeg", 1, { "1:jpeg:40x30" } },
    { "two_pictures_and_a_small_one", 1, { "1:bitmap:30x20", "3:jpeg:40x30" } },
    { "two_pages", 2, {} },
    { "gray_bitmap", 1, { "1:bitmap:20x12" } },
    { "image_too_large", 1, {} },
    { "inflating_past_its_size", 1, {} },
};

INSTANTIATE_TEST_SUITE_P(PdfPictures, PdfOffers, ::testing::ValuesIn(kOffers),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

TEST(PdfPictures, PagesRenderOnWhiteWithinTheResolutionCap)
{
    PdfPictures pictures;
    ASSERT_TRUE(pictures.open(pdf("text_only")));
    const QImage page = pictures.renderPage(0, 200);
    // A4 is 210 x 297 mm, or 8.27 x 11.69 inches; at 200 dpi that gives about 1654 x 2339 pixels.
    // The tolerance of 1 allows for rounding.
    EXPECT_NEAR(page.width(), 1654, 1);
    EXPECT_NEAR(page.height(), 2339, 1);
    EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::white));
    // Asking for 1200 dpi gives the width at 300: 8.27 x 300 is about 2480.
    const QImage capped = pictures.renderPage(0, 1200);
    EXPECT_NEAR(capped.width(), 2480, 1) << "300 dpi at most";
    // Pages count from 0, so 1 is past the end of this one-page file and yields a null image.
    EXPECT_TRUE(pictures.renderPage(1).isNull());
}

TEST(PdfPictures, ADamagedFileOffersNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rotto.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile source(pdf("one_jpeg"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The first 300 bytes keep the header but lose the cross-reference table and trailer, which
    // stand at the end of the file.
    file.write(source.readAll().left(300));
    file.close();
    PdfPictures pictures;
    // Opening may succeed or fail here; if it succeeds, listing and rendering must still return
    // normally.
    if (pictures.open(path)) {
        pictures.images();
        pictures.renderPage(0);
    }
    EXPECT_FALSE(PdfPictures().open(dir.filePath(QStringLiteral("manca.pdf"))));
}

// --- The dialog ---------------------------------------------------------------------------------------

class ExtractImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Runs in place of the user for each dialog. It calls m_script at that moment, so a test
        // can set its script after SetUp. The cast to a reference throws if some other dialog
        // turns up.
        m_dialogs.setWork([this](QDialog& dialog) {
            ++m_shown;
            auto& form = dynamic_cast<TExtractImagesFromPDFForm&>(dialog);
            EXPECT_EQ(form.pageControl()->currentIndex(), 0) << "the dialog opens on the pages";
            m_script(form);
            return form.result();
        });
    }
    // The picture is stored beside the PDF under the same base name, so each test works on its own
    // copy and the shared fixture folder stays unchanged.
    QString copy(const char* name, const char* as)
    {
        return picturepdfs::copyInto(name, QDir(m_dir.path()), QLatin1String(as));
    }
    // Gives a null image, of size 0x0, when the file is missing or is not a JPEG.
    QImage stored(const char* name) const { return QImage(m_dir.filePath(QLatin1String(name)), "JPEG"); }
    // Finds the button by object name, which must exist in the form. As with a real press, a
    // disabled button does nothing.
    static void click(TExtractImagesFromPDFForm& form, const char* name)
    {
        form.findChild<QToolButton*>(QLatin1String(name))->click();
    }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    ScriptedMessageBoxes m_boxes;
    int m_shown = 0;
    // By default a dialog is cancelled, so one that appears unexpectedly closes at once and shows
    // up in m_shown.
    std::function<void(TExtractImagesFromPDFForm&)> m_script
        = [](TExtractImagesFromPDFForm& form) { form.reject(); };
};

TEST_F(ExtractImages, AOnePagePdfWithoutPicturesGivesItsPageAtOnce)
{
    EXPECT_TRUE(MostraExtractImagesFromPDF(nullptr, copy("text_only", "Planimetria.pdf")));
    EXPECT_EQ(m_shown, 0);
    const QImage page = stored("Planimetria.JPG");
    // The page is stored at 200 dpi, the A4 width worked out above.
    EXPECT_NEAR(page.width(), 1654, 1);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(ExtractImages, AOnePagePdfWithOnePictureGivesThePictureAtOnceReplacingAnEarlierOne)
{
    QFile earlier(m_dir.filePath(QStringLiteral("Planimetria.JPG")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // Not a JPEG, so the size read back below can only come from a file that was replaced.
    earlier.write("old");
    earlier.close();
    EXPECT_TRUE(MostraExtractImagesFromPDF(nullptr, copy("one_jpeg", "Planimetria.pdf")));
    EXPECT_EQ(m_shown, 0);
    EXPECT_EQ(stored("Planimetria.JPG").size(), QSize(40, 30));
}

TEST_F(ExtractImages, IntoAFieldThePictureIsPosted)
{
    dataset::DataSet set;
    set.setFieldDefs({ dataset::makeField(QStringLiteral("IMMAGINE"), dataset::FieldType::Graphic) });
    set.createDataSet();
    // The field needs a current row to receive the picture; posting it first leaves the set out of
    // edit mode before the call.
    set.append();
    set.post();
    EXPECT_TRUE(MostraExtractImagesFromPDF(
        set.fieldByName(QStringLiteral("IMMAGINE")), copy("one_jpeg", "logo.pdf")));
    EXPECT_EQ(QImage::fromData(set.fieldByName(QStringLiteral("IMMAGINE"))->asBytes(), "JPEG").size(),
        QSize(40, 30));
    // With a field as the target, no file is written next to the PDF.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("logo.JPG"))));
}

TEST_F(ExtractImages, TwoPicturesShowTheDialogAndTheChosenOneIsStored)
{
    m_script = [](TExtractImagesFromPDFForm& form) {
        QTabWidget* tabs = form.pageControl();
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Pagine (1)"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Immagini (2)"));
        EXPECT_TRUE(tabs->isTabVisible(1));
        tabs->setCurrentIndex(1);
        // L goes to the last picture and N then has nowhere to go, so the position stays at 2. It
        // counts offered pictures: position 2 is the one numbered 3 in the PDF.
        click(form, "cxButtonIMAGES_L");
        click(form, "cxButtonIMAGES_N");
        EXPECT_EQ(form.findChild<QSpinBox*>(QStringLiteral("cxSpinEditIMAGES"))->value(), 2);
        EXPECT_EQ(form.selectedPicture().size(), QSize(40, 30));
        // The dialog as the user sees it, kept as a picture to look at.
        form.show();
        tabs->setCurrentIndex(0);
        form.grab().save(QStringLiteral(ARDEVO_BINARY_DIR "/extract_images.png"));
        // Back to the pictures before confirming, since the file expected below is the 40x30
        // picture and not the page.
        tabs->setCurrentIndex(1);
        form.cxButtonOKClick();
    };
    EXPECT_TRUE(MostraExtractImagesFromPDF(nullptr, copy("two_pictures_and_a_small_one", "tavola.pdf")));
    EXPECT_EQ(m_shown, 1);
    const QImage picture = stored("tavola.JPG");
    ASSERT_EQ(picture.size(), QSize(40, 30));
    // The chosen picture is plain blue and the other one green; the threshold leaves room for JPEG
    // loss.
    EXPECT_GT(picture.pixelColor(20, 15).blue(), 200);
}

TEST_F(ExtractImages, PagesAreBrowsedWithinTheirBounds)
{
    m_script = [](TExtractImagesFromPDFForm& form) {
        EXPECT_FALSE(form.pageControl()->isTabVisible(1)) << "no pictures: the tab is hidden";
        auto* number = form.findChild<QSpinBox*>(QStringLiteral("cxSpinEditPAGES"));
        // Going back from page 1 stays on 1, and the second step forward from page 2 stays on 2.
        click(form, "cxButtonPAGES_P");
        EXPECT_EQ(number->value(), 1);
        click(form, "cxButtonPAGES_N");
        click(form, "cxButtonPAGES_N");
        EXPECT_EQ(number->value(), 2);
        click(form, "cxButtonPAGES_F");
        EXPECT_EQ(number->value(), 1);
        click(form, "cxButtonPAGES_L");
        EXPECT_EQ(number->value(), 2);
        form.reject();
    };
    // Cancelling returns false and leaves no file behind.
    EXPECT_FALSE(MostraExtractImagesFromPDF(nullptr, copy("two_pages", "atto.pdf")));
    EXPECT_EQ(m_shown, 1);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("atto.JPG"))));
}

TEST_F(ExtractImages, AFileThatIsNoPdfSaysThereIsNoPicture)
{
    QFile file(m_dir.filePath(QStringLiteral("finto.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a pdf at all");
    file.close();
    // Content that cannot be opened as a PDF leads to a message and false, without the dialog.
    EXPECT_FALSE(MostraExtractImagesFromPDF(nullptr, file.fileName()));
    EXPECT_EQ(m_shown, 0);
    EXPECT_EQ(
        m_boxes.texts(), QStringList { QStringLiteral("Nessun immagine trovata nel file PDF selezionato.") });
}

} // namespace
