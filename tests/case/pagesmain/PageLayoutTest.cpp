// The pages carry the captions, control names, hint commands and buttons that the case window and
// the later commands find on them.

#include "CaseFixture.h"
#include "case/CasePage.h"
#include "case/PageItem.h"
#include "case/PageMemoEdit.h"
#include "case/PagePictureBox.h"
#include "case/core/CaseControlNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

namespace cc = casecontrols;

// The fixture and the pages are built once and shared by the tests of this suite, which mostly
// read them. A test that changes a widget has to put it back, or a later test finds the change.
class PageLayoutTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        fixture = new CaseFixture;
        // The pages are bound to the fixture's datasets, so the fixture comes first here and goes
        // last in TearDownTestSuite().
        pages = new CasePageSet(fixture->datasets);
    }
    static void TearDownTestSuite()
    {
        delete pages;
        delete fixture;
    }

    // The widget named \a name on the page \a page.
    template <typename T = QWidget> static T* find(const char* page, const char* name)
    {
        CasePage* p = pages->page(QString::fromLatin1(page));
        // A missing page, a missing name and a widget of the wrong class all give null, so the one
        // null check after a call covers the three. findChild() searches the whole tree below the
        // page, not only its direct children.
        return p ? p->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    // Static because SetUpTestSuite() runs before any test object of the suite exists; raw
    // pointers, so the teardown above must delete them.
    static CaseFixture* fixture;
    static CasePageSet* pages;
};

CaseFixture* PageLayoutTest::fixture = nullptr;
CasePageSet* PageLayoutTest::pages = nullptr;

// page and item are read as Latin-1, caption as UTF-8, since captions such as "Superficie m²:"
// hold characters outside ASCII.
struct Caption
{
    const char* page;
    const char* item;
    const char* caption;
};

// The captions given for these fields, as the program writes them.
const Caption captions[] = {
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemCOMUNE", "Comune:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemFRAZIONE", "Frazione/Località:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemNCIVICO", "Numero:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemDESCRIZIONE", "Descrizione e confini:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemSUPERFICIE", "Superficie m²:" },
    { "PropertiesPage", "dxLayoutItemDATASCADENZALOCAZIONE", "Scadenza contratto di locazione:" },
    { "PropertiesPage", "dxLayoutDATIItemQUOTETESTO", "Quote:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemFOGLIO", "Foglio:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemMAPPALE", "Mappale:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemSUB", "Subalterno:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemZONA", "Zona censuaria:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemCONSISTENZA", "Consistenza:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemRENDITA", "Rendita catastale:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemRAL", "Reddito agrario:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemDIVENDO", "Quota:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemETA", "Età usufruttuario:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemVALORECATASTALE", "Valore catastale:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemGRAFFATI", "Particelle graffate:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemQUOTETESTO", "Quote:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemZONAURBANISTICA", "Zona urbanistica:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemQUALITA", "Qualità:" },
    { "PropertiesPage", "dxLayoutControlIMMOBILIItemUBICAZIONE", "Ubicazione:" },
    { "SubjectsPage", "dxLayoutControlSOGGETTIItemNAZIONEDIRES", "Nazione:" },
    { "SubjectsPage", "dxLayoutControlSOGGETTIItemLSEDELEG", "Sede legale in:" },
    { "SubjectsPage", "dxLayoutControlSOGGETTIItemTRIBUNALE", "Iscritta al Tribunale di:" },
    { "SubjectsPage", "dxLayoutControlSOGGETTIItemTELEFONO", "Recapito telefonico:" },
    { "SubjectsPage", "dxLayoutControlSOGGETTIItemLEGALIPF", "Procuratore:" },
    { "SubjectsPage", "dxLayoutControlSOGGETTIItemLEGALIPG", "Legali rappresentanti:" },
    { "SubjectsPage", "dxLayoutControlSOGGETTIItemNOTEPF", "Note da stampare:" },
    { "SubjectsPage", "dxLayoutControlSOGGETTIItemTIPODOCCCF", "Documento d'identità:" },
    { "SubjectsPage", "dxLayoutControlSOGGETTIItemRAGSOC", "Ragione sociale:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemCOGNOME", "Cognome:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemTITOLOPROFESSIONALE", "Titolo:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemLSEDELEG", "Sede studio in:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemCAPDIRES", "C.A.P.:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemNCIVICODIRES", "Num. civico:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemALBO", "Tipologia:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemEMAIL", "Indirizzo e-mail:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemSITOWEB", "Sito WEB:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemPEC", "Indirizzo pec:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemASSICURAZIONEPRESSO", "Stipulata presso:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemASSICURAZIONENUMERO", "Polizza numero:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemASSICURAZIONEMASSIMALE", "Massimale:" },
    { "TechnicianPage", "dxLayoutControlPROFESSIONISTAItemASSICURAZIONEDATA", "Data di scadenza:" },
    { "PrintOptionsPage", "dxLayoutControlOPZIONISTAMPAItemTITOLO1", "Titolo 1:" },
    { "PrintOptionsPage", "dxLayoutControlOPZIONISTAMPAItemSOTTOTITOLO1", "Sottotitolo 1:" },
    { "PrintOptionsPage", "dxLayoutControlOPZIONISTAMPAItemINTESTAZIONE", "Intestazione:" },
    { "ConclusionsPage", "dxLayoutItemCOSTILEGALE_G", "Costi per la regolarizzazione:" },
    { "ConclusionsPage", "dxLayoutItemATTESTAZIONEIPOCATASTALE_G", "Analisi catastale e ipotecaria:" },
};

TEST_F(PageLayoutTest, ItemsCarryTheirCaptions)
{
    for (const Caption& c : captions) {
        auto* item = find<PageItem>(c.page, c.item);
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(item->caption(), QString::fromUtf8(c.caption)) << c.item;
        ASSERT_NE(item->captionLabel(), nullptr) << c.item;
        EXPECT_EQ(item->captionLabel()->parentWidget(), item)
            << "the caption is a direct child of " << c.item;
        EXPECT_NE(item->editor(), nullptr) << c.item;
    }
    // The field rules recaption the size item through it.
    auto* size = find<PageItem>("PropertiesPage", cc::dxLayoutControlIMMOBILIItemCONSISTENZA);
    size->setCaption(QStringLiteral("Superficie, m²:"));
    EXPECT_EQ(size->captionLabel()->text(), QStringLiteral("Superficie, m²:"));
    // Puts the caption back, as the pages are shared with the other tests. If this test is
    // repeated in the same suite, the table above expects "Consistenza:" for this very item.
    size->setCaption(QStringLiteral("Consistenza:"));
}

// command is one string split by semicolons: the command name first, then the field names it works
// with. TROVACAP;COMUNE;CAP names the command TROVACAP and the fields COMUNE and CAP.
struct Hint
{
    const char* page;
    const char* editor;
    const char* command;
};

const char* const cfHint = "CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS;CALCCODICE";
// Carried by seven PropertiesPage editors. The compiler joins the two literals with nothing
// between them, so the semicolon after ETA has to stay at the end of the first.
const char* const valueHint = "CALCOLAVALOREIMMOBILE;CATASTO;CATEGORIA;RENDITA;DIRITTO;DIVENDO;DIVORE;ETA;"
                              "VALORECATASTALE;CALVALORECATASTALE";

const Hint hints[] = {
    { "PropertiesPage", "cxDBLookupComboBoxCOMUNE", "TROVAPROVINCIA;COMUNE;PROVINCIA" },
    { "PropertiesPage", "cxDBTextEditPROVINCIA", "TROVACAP;COMUNE;CAP" },
    { "PropertiesPage", "cxDBComboBoxCATASTO", valueHint },
    { "PropertiesPage", "cxDBComboBoxCATEGORIA", valueHint },
    { "PropertiesPage", "cxDBTextEditRENDITA", valueHint },
    { "PropertiesPage", "cxDBComboBoxDIRITTO", valueHint },
    { "PropertiesPage", "cxDBTextEditDIVENDO", valueHint },
    { "PropertiesPage", "cxDBTextEditDIVORE", valueHint },
    { "PropertiesPage", "cxDBButtonEditETA", valueHint },
    { "SubjectsPage", "cxDBTextEditCODFIS", cfHint },
    { "SubjectsPage", "cxDBLookupComboBoxLDINAS", "TROVAPROVINCIA;LDINAS;PDINAS" },
    { "SubjectsPage", "cxDBLookupComboBoxLDIRES", "TROVAPROVINCIA;LDIRES;PDIRES" },
    { "SubjectsPage", "cxDBTextEditPDIRES", "TROVACAP;LDIRES;CAPDIRES" },
    { "SubjectsPage", "cxDBLookupComboBoxLSEDELEG", "TROVAPROVINCIA;LSEDELEG;PSEDELEG" },
    { "SubjectsPage", "cxDBTextEditPSEDELEG", "TROVACAP;LSEDELEG;CAPSEDELEG" },
    { "TechnicianPage", "cxDBTextEditCODFIS", cfHint },
    { "TechnicianPage", "cxDBLookupComboBoxLDINAS", "TROVAPROVINCIA;LDINAS;PDINAS" },
    { "TechnicianPage", "cxDBLookupComboBoxLDIRES", "TROVAPROVINCIA;LDIRES;PDIRES" },
    { "TechnicianPage", "cxDBTextEditPDIRES", "TROVACAP;LDIRES;CAPDIRES" },
    { "TechnicianPage", "cxDBLookupComboBoxLSEDELEG", "TROVAPROVINCIA;LSEDELEG;PSEDELEG" },
    { "TechnicianPage", "cxDBTextEditPSEDELEG", "TROVACAP;LSEDELEG;CAPSEDELEG" },
};

// The commands are for the hint handlers, not for people: never a tool tip.
TEST_F(PageLayoutTest, EditorsCarryTheirHintCommands)
{
    for (const Hint& h : hints) {
        QWidget* editor = find(h.page, h.editor);
        ASSERT_NE(editor, nullptr) << h.page << " " << h.editor;
        // A property that was not set reads as an invalid variant and turns into an empty string,
        // so a missing command fails here too.
        EXPECT_EQ(editor->property("comandoHint").toString(), QString::fromLatin1(h.command)) << h.editor;
        // section() cuts the string at the first semicolon, so TROVACAP;LDIRES;CAPDIRES gives
        // TROVACAP. The tool tip may hold other text but must not begin with that command name.
        EXPECT_FALSE(
            editor->toolTip().startsWith(QString::fromLatin1(h.command).section(QLatin1Char(';'), 0, 0)))
            << h.editor;
    }
    // Check boxes never carry one.
    for (CasePage* page : pages->pages()) {
        // QAbstractButton is the base of push and tool buttons as well as check boxes, so the rule
        // is checked on all of them.
        const auto boxes = page->findChildren<QAbstractButton*>();
        // Looks at isValid() and not at the text: an empty command would already count as carrying
        // one.
        for (const QAbstractButton* box : boxes)
            EXPECT_FALSE(box->property("comandoHint").isValid()) << qPrintable(box->objectName());
    }
}

// The names the case window looks up on these pages, with the kind of widget it expects.
TEST_F(PageLayoutTest, WindowFindsItsControls)
{
    struct Named
    {
        const char* page;
        const char* name;
    };
    // For these any QWidget will do. The cc constants are the names kept in CaseControlNames.h, so
    // a page that names a control otherwise fails here.
    const Named anyWidget[] = {
        { "PropertiesPage", cc::dxLayoutControlIMMOBILI },
        { "PropertiesPage", cc::dxLayoutControlIMMOBILIGroupDETTAGLIO },
        { "PropertiesPage", cc::dxLayoutItemDATASCADENZALOCAZIONE },
        { "PropertiesPage", cc::dxLayoutDATIItemQUOTETESTO },
        { "PropertiesPage", cc::dxLayoutControlIMMOBILIItemQUOTETESTO },
        { "PropertiesPage", cc::dxLayoutControlIMMOBILIItemZONAURBANISTICA },
        { "PropertiesPage", cc::dxLayoutControlIMMOBILIItemQUALITA },
        { "PropertiesPage", cc::dxLayoutControlIMMOBILIItemRAL },
        { "PropertiesPage", cc::dxLayoutControlIMMOBILIItemUBICAZIONE },
        { "PropertiesPage", cc::dxLayoutControlIMMOBILIItemCONSISTENZA },
        { "PropertiesPage", cc::dxLayoutControlIMMOBILIGroupUBICAZIONEIMMOBILE },
        { "PropertiesPage", cc::dxLayoutControlIMMOBILIGroupINDIRIZZO },
        { "SubjectsPage", cc::dxLayoutControlSOGGETTI },
        { "SubjectsPage", cc::dxLayoutControlSOGGETTIGroupDETTAGLIO },
        { "GeneralDataPage", cc::dxLayoutControlDATIGroupSCOPO },
    };
    for (const Named& n : anyWidget)
        EXPECT_NE(find(n.page, n.name), nullptr) << n.page << " " << n.name;

    for (const Named& n : { Named { "PropertiesPage", cc::cxGridIMMOBILI },
             Named { "SubjectsPage", cc::cxGridSOGGETTI }, Named { "SubjectsPage", cc::cxGridSOGALLEGATI },
             Named { "RegisterPage", cc::cxGridREGISTRODOCUMENTI } })
        EXPECT_NE(find<QAbstractItemView>(n.page, n.name), nullptr) << n.name;

    auto* subPages = find<QStackedWidget>("SubjectsPage", cc::cxPageControlDETTAGLIOSOGGETTO);
    ASSERT_NE(subPages, nullptr);
    // Fatal, because widget(0) and widget(1) are dereferenced next. The order of the two matters:
    // DDINAS has to be on 0 and TRIBUNALE on 1, so swapping the sub-pages fails even if both are
    // present.
    ASSERT_EQ(subPages->count(), 2);
    EXPECT_NE(subPages->widget(0)->findChild<QWidget*>(QStringLiteral("cxDBDateEditDDINAS")), nullptr)
        << "0: natural person";
    EXPECT_NE(subPages->widget(1)->findChild<QWidget*>(QStringLiteral("cxDBTextEditTRIBUNALE")), nullptr)
        << "1: legal person";
    EXPECT_NE(find<QComboBox>("SubjectsPage", cc::cxDBComboBoxNATURA), nullptr);
    EXPECT_NE(find<QLineEdit>("PropertiesPage", cc::cxDBTextEditVALORECATASTALE), nullptr);

    // Boxes whose value a dialog or the window writes are read-only.
    for (const Named& n : { Named { "SubjectsPage", cc::cxDBButtonEditTIPODOCCCF },
             Named { "TechnicianPage", cc::cxDBButtonEditTIPODOC },
             Named { "ConclusionsPage", cc::cxTextEditTOTALECOSTI },
             Named { "PropertiesPage", "cxDBButtonEditZONAURBANISTICA" } }) {
        auto* box = find<QLineEdit>(n.page, n.name);
        ASSERT_NE(box, nullptr) << n.name;
        EXPECT_TRUE(box->isReadOnly()) << n.name;
    }
    // These three are multi-line boxes. QLineEdit and QPlainTextEdit each have their own
    // isReadOnly() and no common base that declares it, so they need a loop of their own.
    for (const char* memo :
        { "cxDBButtonEditQUOTE", "cxDBButtonEditIMMOBILIQUOTETESTO", "cxDBButtonEditGRAFFATI" }) {
        auto* box = find<QPlainTextEdit>("PropertiesPage", memo);
        ASSERT_NE(box, nullptr) << memo;
        EXPECT_TRUE(box->isReadOnly()) << memo;
    }
}

TEST_F(PageLayoutTest, ConclusionsRowPerAnalysis)
{
    // The number is the tag expected on the cost editor of that analysis. It does not follow the
    // order of the rows: LEGALE comes first here with 3, IPOCATASTALE second with 1.
    const std::pair<const char*, int> analyses[]
        = { { "LEGALE", 3 }, { "IPOCATASTALE", 1 }, { "URBANISTICA", 2 }, { "IMPIANTI", 4 },
              { "STRUTTURALE", 5 }, { "SICUREZZA", 6 }, { "AMBIENTALE", 7 }, { "MANUTENZIONE", 8 } };
    for (const auto& [suffix, number] : analyses) {
        const QString s = QString::fromLatin1(suffix);
        // Each control name is a prefix, the suffix and _G, so LEGALE gives
        // dxLayoutAutoCreatedGroupLEGALE_G. The pointer from qPrintable() lives until the end of
        // the full expression, which is long enough for find() to copy the name.
        QWidget* group = find("ConclusionsPage",
            qPrintable(QStringLiteral("dxLayoutAutoCreatedGroup") + s + QStringLiteral("_G")));
        ASSERT_NE(group, nullptr) << suffix;
        // Searched from the group and not from the page, which shows that the control lies in the
        // row of its own analysis.
        auto* judgement = group->findChild<QComboBox*>(
            QStringLiteral("cxDBImageComboBoxATTESTAZIONE") + s + QStringLiteral("_G"));
        ASSERT_NE(judgement, nullptr) << suffix;
        // findText() returns the position of the entry, so this fixes both its wording and its
        // place: it must be the third of the list. An entry moved or renamed gives another number
        // or -1.
        EXPECT_EQ(judgement->findText(QStringLiteral("Non conforme ma regolarizzabile")), 2) << suffix;
        // QComboBox has no isReadOnly(), so the flag is read by name as a property. If it is
        // missing, toBool() gives false and the check fails.
        EXPECT_TRUE(judgement->property("readOnly").toBool()) << suffix;
        QWidget* costItem
            = group->findChild<QWidget*>(QStringLiteral("dxLayoutItemCOSTI") + s + QStringLiteral("_G"));
        ASSERT_NE(costItem, nullptr) << suffix;
        auto* cost = costItem->findChild<QLineEdit*>(
            QStringLiteral("cxDBButtonEditCOSTI") + s + QStringLiteral("_G"));
        ASSERT_NE(cost, nullptr) << suffix;
        // A missing tag reads as 0. The numbers run from 1 to 8, so it cannot be taken for a valid
        // one.
        EXPECT_EQ(cost->property(cc::kTagProperty).toInt(), number) << suffix;
    }
}

TEST_F(PageLayoutTest, ButtonsAreInPlace)
{
    struct Button
    {
        const char* page;
        const char* name;
        // Null means that only the presence of the button is checked.
        const char* toolTip;
    };
    const Button buttons[] = {
        { "PrintOptionsPage", "cxButtonADD", "Appendi" },
        { "PrintOptionsPage", "cxButtonDEL", "Elimina" },
        { "PrintOptionsPage", "cxButtonVIEW", "Visualizza immagine" },
        { "SubjectsPage", "cxButtonSOGRISORSE", nullptr },
        { "SubjectsPage", "cxButtonSOGSCANNER", nullptr },
        { "RegisterPage", "cxButtonREGISTROSCANNER", nullptr },
        { "SubjectsPage", "dxLayoutControlSOGGETTIGroupGRIDButton0", nullptr },
        { "PropertiesPage", "dxLayoutControlIMMOBILIGroupGRIDButton0", nullptr },
        { "TechnicianPage", "dxLayoutControlPROFESSIONISTAGroupDATIButton0", nullptr },
        { "GeneralDataPage", "dxLayoutControlDATIGroupSCOPOButton0", nullptr },
        { "GeneralDataPage", "dxLayoutControlDATIGroupNOTEButton0", nullptr },
        { "ConclusionsPage", "dxLayoutGroupCONCLUSIONIButton0", nullptr },
    };
    for (const Button& b : buttons) {
        auto* button = find<QAbstractButton>(b.page, b.name);
        ASSERT_NE(button, nullptr) << b.name;
        if (b.toolTip) {
            EXPECT_EQ(button->toolTip(), QString::fromLatin1(b.toolTip)) << b.name;
        }
    }
    for (const auto& [page, name] : { std::pair { "SubjectsPage", "cxTrackBarSOG" },
             std::pair { "RegisterPage", "cxTrackBarREGISTRO" } }) {
        // Both sliders must offer the same range, 1 to 100, and start in the middle at 50. Zero is
        // excluded by the minimum.
        auto* quality = find<QSlider>(page, name);
        ASSERT_NE(quality, nullptr) << name;
        EXPECT_EQ(quality->minimum(), 1);
        EXPECT_EQ(quality->maximum(), 100);
        EXPECT_EQ(quality->value(), 50);
        EXPECT_EQ(quality->tickInterval(), 5);
    }
    // Every long-text box of a record has the advanced editing button, once.
    for (const auto& [page, name] : { std::pair { "PropertiesPage", "cxDBBlobEditDESCRIZIONE" },
             std::pair { "SubjectsPage", "cxDBBlobEditLEGALI" },
             std::pair { "SubjectsPage", "cxDBBlobEditLEGALI1" },
             std::pair { "SubjectsPage", "cxDBBlobEditNOTEPF" },
             std::pair { "SubjectsPage", "cxDBBlobEditNOTEPG" } }) {
        auto* memo = find<PageMemoEdit>(page, name);
        ASSERT_NE(memo, nullptr) << name;
        // Counted before ensureAdvancedEditButton() is called, so the button must already be there
        // when the page is built. Its name is that of the box plus Button1, as in
        // cxDBBlobEditDESCRIZIONEButton1.
        EXPECT_EQ(
            memo->findChildren<QToolButton*>(QString::fromLatin1(name) + QStringLiteral("Button1")).size(), 1)
            << name;
        EXPECT_EQ(memo->ensureAdvancedEditButton()->toolTip(), QStringLiteral("Modifica avanzata"));
        // The call above must have returned the existing button: a second one would make this
        // count 2.
        EXPECT_EQ(memo->buttonCount(), 1) << name;
    }
}

TEST_F(PageLayoutTest, EditorsTakeTheFieldSize)
{
    // The limits are counts of characters. With 2 for PROVINCIA, typing BOLOGNA leaves BO, so the
    // cut happens in the editor while the user types.
    EXPECT_EQ(find<QLineEdit>("SubjectsPage", "cxDBTextEditCODFIS")->maxLength(), 16);
    EXPECT_EQ(find<QLineEdit>("PropertiesPage", "cxDBTextEditPROVINCIA")->maxLength(), 2);
    EXPECT_EQ(find<QLineEdit>("PrintOptionsPage", "cxDBTextEditINTESTAZIONE")->maxLength(), 150);
    EXPECT_EQ(find<QLineEdit>("PropertiesPage", "cxDBTextEditMAPPALE")->maxLength(), 12);
    // QComboBox has no maxLength() of its own, unlike QLineEdit, so the limit is read by name as a
    // property.
    EXPECT_EQ(find<QComboBox>("PropertiesPage", "cxDBComboBoxDIRITTO")->property("maxLength").toInt(), 25);
}

// Writes the image to memory in the named format, so the tests need no picture files. bytes is
// declared before the buffer that writes into it and so outlives it.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Pictures stored by the Windows program may carry an 8-byte graphic header before the bitmap.
TEST(PagePictureBoxTest, DecodesTheStoredPictureForms)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray bmp = encoded(image, "BMP");
    // Eight zero bytes, of which 0 and 3 are then set to 1. Bytes 4 to 7 take the length of the
    // bitmap that follows, without the header itself.
    QByteArray withHeader(8, '\0');
    withHeader[0] = 1;
    withHeader[3] = 1;
    // Stored with the lowest byte first whatever the machine, so a length of 300 would become 2C
    // 01 00 00. The cast to quint32 fixes the width at four bytes, which exactly fills the rest of
    // the header.
    qToLittleEndian<quint32>(quint32(bmp.size()), withHeader.data() + 4);
    withHeader += bmp;

    // Only the size is compared. JPEG is lossy, so its pixels need not come back exactly red, but
    // a header not skipped would leave no picture of 40 by 20.
    EXPECT_EQ(PagePictureBox::decode(bmp).size(), QSize(40, 20));
    EXPECT_EQ(PagePictureBox::decode(withHeader).size(), QSize(40, 20));
    EXPECT_EQ(PagePictureBox::decode(encoded(image, "JPEG")).size(), QSize(40, 20));
    // Empty data and data in no known format give a null image and not an error, so a caller can
    // test isNull() for both.
    EXPECT_TRUE(PagePictureBox::decode({}).isNull());
    EXPECT_TRUE(PagePictureBox::decode("not a picture").isNull());
}

} // namespace
