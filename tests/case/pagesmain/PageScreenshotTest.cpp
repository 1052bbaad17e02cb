// The pictures a person looks at: build/test-output/pagesmain/<Page>.png, each page filled with a
// small case and rendered offscreen.

#include "CaseFixture.h"
#include "case/CasePage.h"
#include "case/PageFileList.h"
#include "case/PageItem.h"
#include "case/RegisterPage.h"
#include "platform/dataset/DataSet.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Overwrites fields of the current record in one edit, whereas CaseFixture::appendRecord serves
// the lists that need several rows. Each name goes to fieldByName and the result is used
// unchecked, so it must be a field the dataset has. Fields missing from the list are not touched
// here.
void setFields(dataset::DataSet& ds, const Values& values)
{
    // edit() has to come before the first write and post() after the last, so the whole list is
    // stored as one change to the record.
    ds.edit();
    for (const auto& [field, value] : values)
        ds.fieldByName(field)->setValue(value);
    ds.post();
}

// A picture as the picture intake stores it: JPEG bytes.
QByteArray drawnPicture(const QSize& size, const QString& text, const QColor& background)
{
    // RGB32 has no alpha channel, which suits JPEG because that format stores none. A new QImage
    // holds uninitialised pixels, so the fill must come before any drawing or the area around the
    // text would be random.
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(20, 40, 120), 3));
    QFont font = painter.font();
    // Scales the text with the picture: a height of 100 gives 20 points and a height of 300 gives
    // 60. A height below 5 would give 0, which is not a valid point size in Qt.
    font.setPointSize(size.height() / 5);
    font.setItalic(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    // Painting is finished before the image is read for encoding; otherwise the painter would stay
    // active on it until the function returns.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array already holds the encoded picture when
    // it is returned.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be named because a buffer has no file suffix from which Qt could derive it.
    image.save(&buffer, "JPEG");
    return bytes;
}

// A case as a surveyor would have it half-way: location, two properties, a client.
void fillCase(CaseFixture& f)
{
    // House number and floor are strings because they hold values such as 1234/B and 1-2. Amounts,
    // flags and dates are passed as their own types, so the fields receive a number, a bool or a
    // QDate and not formatted text.
    setFields(*f.datasets.DATI,
        { { QStringLiteral("COMUNE"), QStringLiteral("CASTEL SAN PIETRO TERME") },
            { QStringLiteral("PROVINCIA"), QStringLiteral("BO") },
            { QStringLiteral("CAP"), QStringLiteral("40024") },
            { QStringLiteral("FRAZIONE"), QStringLiteral("Osteria Grande") },
            { QStringLiteral("INDIRIZZO"), QStringLiteral("Via Emilia Levante") },
            { QStringLiteral("NCIVICO"), QStringLiteral("1234/B") },
            { QStringLiteral("PIANO"), QStringLiteral("1-2") },
            { QStringLiteral("SCALA"), QStringLiteral("A") },
            { QStringLiteral("INTERNO"), QStringLiteral("5") },
            { QStringLiteral("CODICECOMUNE"), QStringLiteral("C265") },
            { QStringLiteral("IMMOBILIDESCRIZIONECONFINI"),
                QStringLiteral("Appartamento al piano primo con cantina e autorimessa al piano interrato, "
                               "confinante con "
                               "vano scala comune, proprietà Rossi e via pubblica.") },
            { QStringLiteral("SUPERFICIE"), 112.35 },
            { QStringLiteral("TIPOCALCOLOSUP"), QStringLiteral("3") },
            { QStringLiteral("IMMOBILELOCATO"), true },
            { QStringLiteral("DATASCADENZALOCAZIONE"), QDate(2027, 6, 30) },
            { QStringLiteral("QUOTETESTO"),
                QStringLiteral("Rossi Mario per 1/2 della piena proprietà; Bianchi Anna per 1/2 della piena "
                               "proprietà") },
            { QStringLiteral("NOTE"),
                QStringLiteral("Sopralluogo concordato con l'amministratore del condominio.") },
            { QStringLiteral("ATTESTAZIONELEGALE"), 3 }, { QStringLiteral("ATTESTAZIONEIPOCATASTALE"), 4 },
            { QStringLiteral("COSTIIPOCATASTALE"), 1234.5 },
            { QStringLiteral("ATTESTAZIONEURBANISTICA"), 5 } });

    // Keep RENDITA and VALORECATASTALE in step when changing them: the second is 126 times the
    // first (681.72 x 126 = 85896.72).
    CaseFixture::appendRecord(*f.datasets.IMMOBILI,
        { { QStringLiteral("ORDINE"), 1 }, { QStringLiteral("CATASTO"), QStringLiteral("CF") },
            { QStringLiteral("FOGLIO"), QStringLiteral("12") },
            { QStringLiteral("MAPPALE"), QStringLiteral("345") },
            { QStringLiteral("SUB"), QStringLiteral("7") }, { QStringLiteral("ZONA"), QStringLiteral("1") },
            { QStringLiteral("CATEGORIA"), QStringLiteral("A/2") },
            { QStringLiteral("CLASSE"), QStringLiteral("3") },
            { QStringLiteral("CONSISTENZA"), QStringLiteral("5,5 vani") },
            { QStringLiteral("RENDITA"), 681.72 },
            { QStringLiteral("DIRITTO"), QStringLiteral("PIENA PROPRIETA'") },
            { QStringLiteral("DIVENDO"), 1 }, { QStringLiteral("DIVORE"), 1 },
            { QStringLiteral("VALORECATASTALE"), 85896.72 }, { QStringLiteral("CALVALORECATASTALE"), true },
            { QStringLiteral("UBICAZIONE"), QStringLiteral("Via Emilia Levante n. 1234/B, piano 1") },
            { QStringLiteral("GRAFFATITESTO"), QStringLiteral("graffato con la particella 346 sub 2") },
            { QStringLiteral("QUOTETESTO"), QStringLiteral("Parti uguali") } });
    // Shares FOGLIO 12 and MAPPALE 345 with the first property, so SUB, 15 against 7, tells the
    // two apart. It leaves out ZONA, UBICAZIONE, VALORECATASTALE and others, which makes it the
    // sparser record of the two.
    CaseFixture::appendRecord(*f.datasets.IMMOBILI,
        { { QStringLiteral("ORDINE"), 2 }, { QStringLiteral("CATASTO"), QStringLiteral("CF") },
            { QStringLiteral("FOGLIO"), QStringLiteral("12") },
            { QStringLiteral("MAPPALE"), QStringLiteral("345") },
            { QStringLiteral("SUB"), QStringLiteral("15") },
            { QStringLiteral("CATEGORIA"), QStringLiteral("C/6") },
            { QStringLiteral("CLASSE"), QStringLiteral("2") },
            { QStringLiteral("CONSISTENZA"), QStringLiteral("18 m²") }, { QStringLiteral("RENDITA"), 52.06 },
            { QStringLiteral("DIRITTO"), QStringLiteral("PIENA PROPRIETA'") } });
    // Returns the cursor to the first property after the appends, so the ordinary picture shows
    // the fuller record.
    f.datasets.IMMOBILI->first();

    // This subject and the next both have TIPO 1 and differ in NATURA, the field RendersThePage
    // searches to choose between them. Changing either NATURA text means changing the matching
    // locate() call too. The postcode is a string so that 00100 keeps its leading zeros.
    CaseFixture::appendRecord(*f.datasets.SOGGETTI,
        { { QStringLiteral("TIPO"), 1 }, { QStringLiteral("NATURA"), QStringLiteral("PERSONA FISICA") },
            { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Rossi") },
            { QStringLiteral("NOME"), QStringLiteral("Mario") },
            { QStringLiteral("SESSO"), QStringLiteral("MASCHILE") },
            { QStringLiteral("LDINAS"), QStringLiteral("FIRENZE") },
            { QStringLiteral("PDINAS"), QStringLiteral("FI") },
            { QStringLiteral("DDINAS"), QDate(1961, 3, 14) }, { QStringLiteral("CALCCODICE"), true },
            { QStringLiteral("CODFIS"), QStringLiteral("RSSMRA61C14D612X") },
            { QStringLiteral("SCIVILE"), QStringLiteral("CONIUGATO/A SEPARAZIONE BENI") },
            { QStringLiteral("LDIRES"), QStringLiteral("ROMA") },
            { QStringLiteral("PDIRES"), QStringLiteral("RM") },
            { QStringLiteral("CAPDIRES"), QStringLiteral("00100") },
            { QStringLiteral("IDIRES"), QStringLiteral("Via Appia") },
            { QStringLiteral("NCIVICODIRES"), QStringLiteral("10") },
            { QStringLiteral("NAZIONEDIRES"), QStringLiteral("italiana") },
            { QStringLiteral("TELEFONO"), QStringLiteral("06 1234567") },
            { QStringLiteral("EMAIL"), QStringLiteral("mario.rossi@example.it") },
            { QStringLiteral("TIPODOCCCF"), QStringLiteral("Carta d'identità n. AB1234567") },
            { QStringLiteral("COMMITTENTE"), true } });
    // The company fills the registered-office fields (LSEDELEG, ISEDELEG and so on) where the
    // person fills the residence ones, and it has no SESSO or DDINAS. PIVA and CODFIS are strings,
    // which preserves the leading zero of 01234567890.
    CaseFixture::appendRecord(*f.datasets.SOGGETTI,
        { { QStringLiteral("TIPO"), 1 }, { QStringLiteral("NATURA"), QStringLiteral("PERSONA GIURIDICA") },
            { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Immobiliare Emilia S.r.l.") },
            { QStringLiteral("PIVA"), QStringLiteral("01234567890") },
            { QStringLiteral("CODFIS"), QStringLiteral("01234567890") },
            { QStringLiteral("LSEDELEG"), QStringLiteral("MILANO") },
            { QStringLiteral("PSEDELEG"), QStringLiteral("MI") },
            { QStringLiteral("CAPSEDELEG"), QStringLiteral("20100") },
            { QStringLiteral("ISEDELEG"), QStringLiteral("Corso Buenos Aires") },
            { QStringLiteral("NCIVICOSEDELEG"), QStringLiteral("22") },
            { QStringLiteral("NAZIONESEDELEG"), QStringLiteral("Italia") },
            { QStringLiteral("TRIBUNALE"), QStringLiteral("Milano") },
            { QStringLiteral("REGIMP"), QStringLiteral("MI-123456") },
            { QStringLiteral("REA"), QStringLiteral("1234567") }, { QStringLiteral("CAPSOC"), 10000.0 },
            { QStringLiteral("CAPSOCINTVERS"), true },
            { QStringLiteral("LEGALI"), QStringLiteral("Verdi Luca, amministratore unico") } });
    // Makes the natural person current again, since the company was appended last.
    f.datasets.SOGGETTI->first();

    // The tax code agrees with the fields around it and should change with them: 78 is the birth
    // year, S stands for November, and 42 is day 2 plus the 40 added for women, matching DDINAS
    // and SESSO.
    setFields(*f.datasets.PROFESSIONISTA,
        { { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Neri") },
            { QStringLiteral("NOME"), QStringLiteral("Giulia") },
            { QStringLiteral("TITOLOPROFESSIONALE"), QStringLiteral("Geometra") },
            { QStringLiteral("SESSO"), QStringLiteral("FEMMINILE") },
            { QStringLiteral("LDINAS"), QStringLiteral("MILANO") },
            { QStringLiteral("PDINAS"), QStringLiteral("MI") },
            { QStringLiteral("DDINAS"), QDate(1978, 11, 2) },
            { QStringLiteral("CODFIS"), QStringLiteral("NREGLI78S42F205Y") },
            { QStringLiteral("PIVA"), QStringLiteral("09876543210") },
            { QStringLiteral("LSEDELEG"), QStringLiteral("MILANO") },
            { QStringLiteral("PSEDELEG"), QStringLiteral("MI") },
            { QStringLiteral("ISEDELEG"), QStringLiteral("Via Torino") },
            { QStringLiteral("NCIVICOSEDELEG"), QStringLiteral("3") },
            { QStringLiteral("ALBO"),
                QStringLiteral("Albo Professionale dei Geometri e Geometri Laureati della Provincia di") },
            { QStringLiteral("NUMEROALBO"), QStringLiteral("1234") },
            { QStringLiteral("DATAALBO"), QDate(2004, 5, 20) },
            { QStringLiteral("TELEFONO"), QStringLiteral("02 7654321") },
            { QStringLiteral("EMAIL"), QStringLiteral("studio@example.it") },
            { QStringLiteral("PEC"), QStringLiteral("giulia.neri@pec.example.it") },
            { QStringLiteral("ASSICURAZIONEPRESSO"), QStringLiteral("Assicurazioni Generali") },
            { QStringLiteral("ASSICURAZIONENUMERO"), QStringLiteral("RC-998877") },
            { QStringLiteral("ASSICURAZIONEMASSIMALE"), 1500000.0 },
            { QStringLiteral("ASSICURAZIONEDATA"), QDate(2026, 12, 31) },
            { QStringLiteral("FIRMA"),
                drawnPicture(QSize(300, 100), QStringLiteral("Giulia Neri"), Qt::white) } });
    // Both stored pictures are drawn at run time, so the test depends on no image files.
    setFields(*f.datasets.OPZIONISTAMPA,
        { { QStringLiteral("IMMAGINEFSPZ"),
              drawnPicture(QSize(400, 300), QStringLiteral("Villa"), QColor(200, 225, 200)) },
            { QStringLiteral("STAMPAFIRMA"), true } });
}

// Has no members because every run builds its own CaseFixture, so one page's edits cannot reach
// the next. The parameter is a page name that serves as lookup key, PNG file name and test name
// suffix.
class PageScreenshotTest : public ::testing::TestWithParam<const char*>
{
};

// Fills the case, builds the pages, puts the chosen page into the state the window would give it,
// then sizes and saves it. Only the lookups and the saving are checked; no pixels are compared, so
// a badly laid out page still passes and has to be noticed by eye. Two pages go on to save a
// second picture from the same widget.
TEST_P(PageScreenshotTest, RendersThePage)
{
    CaseFixture fixture;
    fillCase(fixture);
    // Declared after fixture, so it is destroyed first, while the datasets it was given still
    // exist. Keep that order.
    CasePageSet pages(fixture.datasets);
    // The page comes from the set and is not deleted here. An unknown name must stop the test at
    // the next check, because everything below dereferences the pointer.
    CasePage* page = pages.page(QString::fromLatin1(GetParam()));
    ASSERT_NE(page, nullptr);
    // States which subject the first picture shows instead of relying on the cursor position left
    // by fillCase.
    ASSERT_TRUE(
        fixture.datasets.SOGGETTI->locate(QStringLiteral("NATURA"), QStringLiteral("PERSONA FISICA")));
    // What the window's field rules show for a building-register property with case-level quotas.
    for (const char* hidden :
        { "dxLayoutControlIMMOBILIItemQUALITA", "dxLayoutControlIMMOBILIItemZONAURBANISTICA",
            "dxLayoutControlIMMOBILIItemRAL", "dxLayoutControlIMMOBILIItemQUOTETESTO" }) {
        // The same loop runs for every page, and findChild returns null where a page has no such
        // item, so a missing name is simply skipped. A misspelt name would be skipped just as
        // quietly.
        if (auto* w = page->findChild<QWidget*>(QString::fromLatin1(hidden)))
            w->hide();
    }
    // The cast yields null for the other pages, so only RegisterPage gets the two list entries.
    // They are added before the page is measured, so they count towards its layout.
    if (auto* reg = qobject_cast<RegisterPage*>(page)) {
        reg->fileList()->appendFile(QStringLiteral("VISURA.PDF"), QStringLiteral("/tmp/1/VISURA.PDF"));
        reg->fileList()->appendFile(
            QStringLiteral("2026.03.01. Relazione tecnica.PDF"), QStringLiteral("/tmp/1/x.PDF"));
    }

    // Tall enough to show the whole page without scrolling.
    auto* area = page->findChild<QScrollArea*>();
    // Fatal because the size calculation below reads the scroll area's inner widget.
    ASSERT_NE(area, nullptr);
    page->show();
    QCoreApplication::processEvents(); // polishes and lays the page out
    // Measured on the inner widget, since a scroll area's own hint says little about how long its
    // content is. The value is only meaningful after the events above have been processed.
    const QSize minimum = area->widget()->minimumSizeHint();
    // Grows the page to fit its content but never below 1000 by 700: content needing 900 by 1400
    // gives 1000 by 1400.
    page->resize(std::max(1000, minimum.width()), std::max(700, minimum.height()));
    // Lets the layouts react to the new size before the picture is taken.
    QCoreApplication::processEvents();

    // The macro must expand to a string literal, because it is joined to the rest of the path at
    // compile time.
    const QString dir = QStringLiteral(ARDEVO_BINARY_DIR "/test-output/pagesmain");
    // Creates missing parent directories and succeeds if the path already exists. Its result is
    // ignored, but a directory that could not be made shows up as a failed save below.
    QDir().mkpath(dir);
    const QPixmap shot = page->grab();
    // Non-fatal, so the extra pictures below are still attempted when this one cannot be written.
    EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + QLatin1String(GetParam()) + QStringLiteral(".png")));

    // A land-register parcel, as the window's rules show it.
    if (QString::fromLatin1(GetParam()) == QLatin1String("PropertiesPage")) {
        // The picture relies on the new record being current, as nothing moves the cursor after
        // the append.
        CaseFixture::appendRecord(*fixture.datasets.IMMOBILI,
            { { QStringLiteral("ORDINE"), 3 }, { QStringLiteral("CATASTO"), QStringLiteral("CT") },
                { QStringLiteral("FOGLIO"), QStringLiteral("4") },
                { QStringLiteral("MAPPALE"), QStringLiteral("88") },
                { QStringLiteral("CLASSE"), QStringLiteral("2") },
                { QStringLiteral("CONSISTENZA"), QStringLiteral("1.250") },
                { QStringLiteral("RENDITA"), 9.68 }, { QStringLiteral("RAL"), 5.81 },
                { QStringLiteral("UBICAZIONE"), QStringLiteral("SEMINATIVO") },
                { QStringLiteral("ZONATESTO"), QStringLiteral("Zona E1 - agricola") },
                { QStringLiteral("DIRITTO"), QStringLiteral("NUDA PROPRIETA'") },
                { QStringLiteral("DIVENDO"), 1 }, { QStringLiteral("DIVORE"), 2 },
                { QStringLiteral("ETA"), 67 } });
        // Undoes three of the four hides made earlier; the QUOTETESTO item stays hidden for land
        // as well. The lookups here are unchecked, unlike in the loop above, so these names must
        // exist on PropertiesPage.
        for (const char* name : { "dxLayoutControlIMMOBILIItemQUALITA",
                 "dxLayoutControlIMMOBILIItemZONAURBANISTICA", "dxLayoutControlIMMOBILIItemRAL" })
            page->findChild<QWidget*>(QString::fromLatin1(name))->show();
        page->findChild<QWidget*>(QStringLiteral("dxLayoutControlIMMOBILIItemUBICAZIONE"))->hide();
        // Looked up as PageItem because the caption is set through that class. For the parcel
        // CONSISTENZA holds an area, 1.250, where the flat has 5,5 vani, hence the different
        // label.
        page->findChild<PageItem*>(QStringLiteral("dxLayoutControlIMMOBILIItemCONSISTENZA"))
            ->setCaption(QStringLiteral("Superficie, m²:"));
        // Applies the shown, hidden and renamed items to the layout before the grab.
        QCoreApplication::processEvents();
        EXPECT_TRUE(page->grab().save(dir + QStringLiteral("/PropertiesPage-land.png")));
    }

    // The legal-person sub-page, as the window shows it for the company.
    if (QString::fromLatin1(GetParam()) == QLatin1String("SubjectsPage")) {
        // Moves the dataset to the company first; if it is not found, the picture would show the
        // person's data on the company's sub-page, so the test stops.
        ASSERT_TRUE(
            fixture.datasets.SOGGETTI->locate(QStringLiteral("NATURA"), QStringLiteral("PERSONA GIURIDICA")));
        // Moving the dataset cursor is not relied on to switch the sub-page, so the test selects
        // index 1 itself.
        page->findChild<QStackedWidget*>(QStringLiteral("cxPageControlDETTAGLIOSOGGETTO"))
            ->setCurrentIndex(1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(page->grab().save(dir + QStringLiteral("/SubjectsPage-legal.png")));
    }
}

// Runs the test once per name, giving seven pictures plus the land and legal ones, nine in all. A
// new page needs only its name here, spelt as CasePageSet::page expects. The lambda makes the name
// part of the test name, so names must be unique and free of spaces or punctuation. PropertiesPage
// and SubjectsPage are also compared by text in the test body.
INSTANTIATE_TEST_SUITE_P(Pages, PageScreenshotTest,
    ::testing::Values("GeneralDataPage", "SubjectsPage", "PropertiesPage", "RegisterPage", "PrintOptionsPage",
        "TechnicianPage", "ConclusionsPage"),
    [](const auto& info) { return std::string(info.param); });

} // namespace
