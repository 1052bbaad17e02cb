/*
 * Checks the rules that tie a case window's fields to what its pages, navigation bar and analysis
 * tree show. A field change runs a handler, which may write further fields, post the record and
 * then show, hide, enable or relabel controls. The fixture loads the case, makes the pages and
 * collects the controls, so most tests just set fields or choose nodes and look at the result.
 * Tree choices take effect after a delay, which the tests cut short or watch being cancelled. One
 * test works without the collected controls, because it is about pages made after the data has
 * changed.
 */
#include "CaseWindowFixture.h"
#include "case/AnalysisTree.h"
#include "case/CadastralDocumentsPage.h"
#include "case/ConclusionsPage.h"
#include "case/DeedsPage.h"
#include "case/NavigationBar.h"
#include "case/PhotoDocumentationPage.h"
#include "case/PropertiesPage.h"
#include "case/SubjectsPage.h"
#include "case/core/AnalysisRules.h"
#include "case/core/CaseControlNames.h"
#include "frame/Skin.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBinder.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace cc = casecontrols;
using dataset::DataSet;

namespace {

// The control pointers are null until openWithControls has run, and they are borrowed from the
// pages, so they are valid only as long as the window lives. Tests therefore call it before
// touching a control.
class CaseWindowRulesTest : public CaseWindowRules
{
protected:
    /// Loads the case and takes the controls the rules act on from the pages.
    TPraticaForm* openWithControls()
    {
        // Expectations are used in this helper because it returns a value, and the fatal
        // assertions of the framework compile only in functions returning void.
        EXPECT_NO_THROW(window->InizializzaDocumento());
        // Asking for a page makes it if it does not exist yet, so after this block the pages
        // collected here are built, whichever one is shown.
        conclusions = window->page<ConclusionsPage>();
        auto* subjects = window->page<SubjectsPage>();
        auto* cadastralPage = window->page<CadastralDocumentsPage>();
        auto* properties = window->page<PropertiesPage>();
        auto* deeds = window->page<DeedsPage>();
        auto* photos = window->page<PhotoDocumentationPage>();
        EXPECT_TRUE(conclusions && subjects && cadastralPage && properties && deeds && photos);
        // Leaves before the accessors below would go through a null page. The failure is already
        // recorded, and the control members simply stay null.
        if (!(conclusions && subjects && cadastralPage && properties && deeds && photos))
            return window.data();
        total = conclusions->totalCosts();
        detailSoggetti = subjects->detailGroup();
        subjectPages = subjects->detailSubPages();
        cadastral = cadastralPage->subPages();
        // The page returns a general widget type. The cast gives null if the editor is of another
        // class, so a change of widget needs a change here too.
        memo = qobject_cast<QPlainTextEdit*>(cadastralPage->notesEditor());
        binder = cadastralPage->generalBinder();
        mortgage = cadastralPage->mortgageItem();
        photo = photos->photo();
        rentExpiry = properties->leaseExpiryItem();
        caseQuota = properties->caseQuotaItem();
        propertyQuota = properties->propertyQuotaItem();
        sizeCaption = properties->sizeCaption();
        quality = properties->qualityItem();
        location = properties->locationItem();
        value = qobject_cast<QLineEdit*>(properties->cadastralValueBox());
        deed = deeds->deedGroup();
        deedNote = deeds->otherDataItem();
        deedDescription = deeds->descriptionItem();
        tree = window->navigationBar()->analysisTree();
        return window.data();
    }

    /// The cost item of the conclusions row of the analysis with \a suffix.
    QWidget* costItem(const char* suffix) const
    {
        // The lookup result is dereferenced directly, so the suffix must be that of an existing
        // analysis, such as LEGALE or IPOCATASTALE.
        return conclusions->costItem(*analysis::analysisBySuffix(QString::fromLatin1(suffix)));
    }
    QWidget* conclusionsGroup(const char* suffix) const
    {
        return conclusions->conclusionsGroup(*analysis::analysisBySuffix(QString::fromLatin1(suffix)));
    }

    // Selects a node by its picture number and applies the choice at once. Setting the current
    // item only starts the delay; the flush then delivers the change, so tests need no waiting.
    void choose(int picture)
    {
        tree->setCurrentItem(tree->nodeByPicture(picture));
        ASSERT_TRUE(tree->hasPendingFocusChange()) << "a tree choice waits for the change delay";
        tree->flushFocusChange();
    }

    // Writes one field of the current record and leaves the record posted, whether or not a rule
    // has already done so.
    static void set(DataSet* ds, const char* field, const QVariant& v)
    {
        ds->edit();
        ds->fieldByName(QString::fromLatin1(field))->setValue(v);
        // A change handler may post the record itself, as the judgement rule does. The dataset is
        // then back in Browse and has nothing left to post.
        if (ds->state() != dataset::DataSetState::Browse)
            ds->post();
    }

    // The values are assigned between append and post, so handlers on these fields run while the
    // record is still being inserted.
    static void append(DataSet* ds, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        ds->append();
        for (const auto& [field, v] : values)
            ds->fieldByName(QString::fromLatin1(field))->setValue(v);
        ds->post();
    }

    int intValue(const char* field) const
    {
        return window->ClientDataSetDATI->fieldByName(QString::fromLatin1(field))->asInteger();
    }

    AnalysisTree* tree = nullptr;
    ConclusionsPage* conclusions = nullptr;
    QLineEdit* total = nullptr;
    QWidget* detailSoggetti = nullptr;
    QStackedWidget* subjectPages = nullptr;
    QTabWidget* cadastral = nullptr;
    QPlainTextEdit* memo = nullptr;
    QWidget* mortgage = nullptr;
    QLabel* photo = nullptr;
    QWidget* rentExpiry = nullptr;
    QWidget* caseQuota = nullptr;
    QWidget* propertyQuota = nullptr;
    QLabel* sizeCaption = nullptr;
    QWidget* quality = nullptr;
    QWidget* location = nullptr;
    QLineEdit* value = nullptr;
    QWidget* deed = nullptr;
    QWidget* deedNote = nullptr;
    QWidget* deedDescription = nullptr;
    dataset::FieldBinder* binder = nullptr;
};

// Follows one judgement through the rule: set ATTESTAZIONELEGALE, and the handler stores the
// completion in CHECKANALISILEGALE, posts the record and updates node 6 of the tree.
TEST_F(CaseWindowRulesTest, AJudgementCompletesTheAnalysisAndShowsInTheTree)
{
    TPraticaForm* form = openWithControls();
    // Called directly instead of waiting for the timer, so the node states are computed before the
    // first check.
    form->TimerNASCONDITimer();
    EXPECT_EQ(tree->status(6), QVariant(0)) << "a new case: every analysis \"Da completare\"";

    DataSet* dati = form->ClientDataSetDATI;
    // Edits by hand and not through set(), because the point is that the record ends up posted
    // without this test calling post.
    dati->edit();
    dati->fieldByName(QStringLiteral("ATTESTAZIONELEGALE"))->setAsInteger(analysis::Conforme);
    // The rule stored the completion and posted the record.
    EXPECT_EQ(dati->state(), dataset::DataSetState::Browse);
    EXPECT_EQ(intValue("CHECKANALISILEGALE"), analysis::Completata);
    // The node shows the judgement itself and not merely that the analysis is complete.
    EXPECT_EQ(tree->status(6), QVariant(analysis::Conforme));
    EXPECT_TRUE(form->lPraticaModificata);
    // The rule writes this field itself, and its handler must be in place afterwards. If it stayed
    // detached, a later change of the completion would go unnoticed.
    EXPECT_NE(dati->fieldByName(QStringLiteral("CHECKANALISILEGALE"))->onChange(), nullptr)
        << "the handlers are attached again";
}

// Puts three costs and judgements in place, then resets one analysis. Its judgement is cleared,
// and its cost item and its share of the total go away with it.
TEST_F(CaseWindowRulesTest, BackToDaCompletareClearsTheJudgementAndItsCost)
{
    TPraticaForm* form = openWithControls();
    DataSet* dati = form->ClientDataSetDATI;
    set(dati, "COSTIIPOCATASTALE", 1234.5);
    set(dati, "COSTIURBANISTICA", 100.0);
    set(dati, "COSTILEGALE", 99.0);
    set(dati, "ATTESTAZIONEIPOCATASTALE", analysis::NonConformeRegolarizzabile);
    set(dati, "ATTESTAZIONEURBANISTICA", analysis::NonConformeRegolarizzabile);
    set(dati, "ATTESTAZIONELEGALE", analysis::NonConformeNonRegolarizzabile);
    // Only costs judged NonConformeRegolarizzabile count: 1234.5 + 100 = 1334.5, shown as
    // 1.334,50. The 99 of LEGALE is left out, as that judgement says it cannot be put right.
    EXPECT_EQ(total->text(), QStringLiteral("1.334,50"));
    EXPECT_FALSE(costItem("IPOCATASTALE")->isHidden());
    EXPECT_TRUE(costItem("LEGALE")->isHidden());

    set(dati, "CHECKANALISIIPOCATASTALE", analysis::DaCompletare);
    EXPECT_EQ(intValue("ATTESTAZIONEIPOCATASTALE"), analysis::NessunGiudizio);
    EXPECT_EQ(tree->status(9), QVariant(analysis::DaCompletare));
    EXPECT_TRUE(costItem("IPOCATASTALE")->isHidden());
    // With IPOCATASTALE out, the 100 of URBANISTICA is the whole sum. The total is recomputed from
    // the judgements, not just when a cost is typed.
    EXPECT_EQ(total->text(), QStringLiteral("100,00"));
}

// Marks an analysis as not applicable and then judges it. The judgement wins: the completion moves
// to Completata and the node and conclusions group return.
TEST_F(CaseWindowRulesTest, NotApplicableStrikesTheNodeOutUnlessJudged)
{
    TPraticaForm* form = openWithControls();
    DataSet* dati = form->ClientDataSetDATI;
    set(dati, "CHECKANALISISTRUTTURALE", analysis::NonApplicabile);
    // The tree uses -1 as the state for a node that does not apply, which sets it apart from 0,
    // the state of an analysis still to be completed.
    EXPECT_EQ(tree->status(20), QVariant(-1));
    EXPECT_TRUE(AnalysisTree::isStruckOut(tree->nodeByPicture(20)));
    EXPECT_TRUE(conclusionsGroup("STRUTTURALE")->isHidden());

    set(dati, "ATTESTAZIONESTRUTTURALE", analysis::Conforme);
    EXPECT_EQ(intValue("CHECKANALISISTRUTTURALE"), analysis::Completata);
    EXPECT_FALSE(AnalysisTree::isStruckOut(tree->nodeByPicture(20)));
    EXPECT_FALSE(conclusionsGroup("STRUTTURALE")->isHidden());
}

// The box on the conclusions page mirrors a judgement made elsewhere. Key and mouse input must
// change neither its index nor the field, otherwise a judgement could bypass the page where it is
// given.
TEST_F(CaseWindowRulesTest, JudgementsOnTheConclusionsPageAreOnlyShown)
{
    openWithControls();
    QComboBox* box = conclusions->judgementBox(*analysis::analysisBySuffix(QStringLiteral("LEGALE")));
    ASSERT_TRUE(box);
    // The index is remembered instead of assumed, so the check holds whatever entry stands for no
    // judgement.
    const int shown = box->currentIndex();
    QTest::keyClick(box, Qt::Key_Down);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->currentIndex(), shown);
    EXPECT_EQ(window->ClientDataSetDATI->fieldByName(QStringLiteral("ATTESTAZIONELEGALE"))->asInteger(),
        analysis::NessunGiudizio);
}

// Changes one field at a time and looks at the controls that depend on it. Opposite values are
// tried in turn, because a rule that only hides and does not show again would pass a one-way
// check.
TEST_F(CaseWindowRulesTest, LayoutFollowsThePropertyDeedAndCaseFields)
{
    TPraticaForm* form = openWithControls();
    // A new case: not let, one set of quotas for the whole case.
    EXPECT_FALSE(rentExpiry->isEnabled());
    EXPECT_FALSE(caseQuota->isHidden());
    EXPECT_TRUE(propertyQuota->isHidden());
    set(form->ClientDataSetDATI, "IMMOBILELOCATO", true);
    EXPECT_TRUE(rentExpiry->isEnabled());
    set(form->ClientDataSetDATI, "QUOTEUNIVOCHE", false);
    EXPECT_TRUE(caseQuota->isHidden());
    EXPECT_FALSE(propertyQuota->isHidden());

    DataSet* immobili = form->ClientDataSetIMMOBILI;
    // CT brings up the quality item and an area caption in square metres; CF swaps to the location
    // item and the caption Consistenza. The same record is changed afterwards, so the rule has to
    // react to the field and not only to a new record.
    append(immobili, { { "CATASTO", QStringLiteral("CT") } });
    EXPECT_FALSE(quality->isHidden());
    EXPECT_TRUE(location->isHidden());
    EXPECT_EQ(sizeCaption->text(), QStringLiteral("Superficie, m²:"));
    set(immobili, "CATASTO", QStringLiteral("CF"));
    EXPECT_TRUE(quality->isHidden());
    EXPECT_FALSE(location->isHidden());
    EXPECT_EQ(sizeCaption->text(), QStringLiteral("Consistenza:"));

    set(immobili, "CALVALORECATASTALE", true);
    EXPECT_TRUE(value->isReadOnly());
    // The colour is read for the Active group explicitly, so the result does not depend on whether
    // the window has the focus.
    EXPECT_EQ(value->palette().color(QPalette::Active, QPalette::Base), QColor(240, 202, 166));
    set(immobili, "CALVALORECATASTALE", false);
    EXPECT_FALSE(value->isReadOnly());
    EXPECT_NE(value->palette().color(QPalette::Active, QPalette::Base), QColor(240, 202, 166));

    DataSet* atti = form->ClientDataSetATTI;
    // This type replaces the deed group with the other-data item and disables the description.
    // Altro reverses the three.
    append(atti, { { "TIPOLOGIA", QStringLiteral("Dichiarazione di successione") } });
    EXPECT_TRUE(deed->isHidden());
    EXPECT_FALSE(deedNote->isHidden());
    EXPECT_FALSE(deedDescription->isEnabled());
    set(atti, "TIPOLOGIA", QStringLiteral("Altro"));
    EXPECT_FALSE(deed->isHidden());
    EXPECT_TRUE(deedNote->isHidden());
    EXPECT_TRUE(deedDescription->isEnabled());
}

// Compares painted pixels, not the palette, because a style sheet can override a palette colour
// that still reads back correctly.
TEST_F(CaseWindowRulesTest, CalculatedCadastralValueShowsItsTintUnderTheSkin)
{
    // The skin's style sheet paints every box white: the tint must win over it while the value
    // is calculated, and white must come back when it is typed.
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(foglioStileSkin());
    ASSERT_FALSE(qApp->styleSheet().isEmpty());
    TPraticaForm* form = openWithControls();
    form->resize(1200, 900);
    // The window is given a size and shown, and the page with the box is opened, so that the box
    // has its real geometry when it is grabbed.
    form->show();
    form->dxNavBar1LinkClick(QLatin1String(cc::dxNavBar1ItemDATIGENERALI));
    append(form->ClientDataSetIMMOBILI, { { "CATASTO", QStringLiteral("CF") } });
    // Samples halfway across and four pixels above the bottom edge, to stay inside the frame and
    // away from the text. An image 100 wide and 24 high is read at (50, 20).
    const auto inside = [this] {
        const QImage shot = value->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() - 4);
    };
    set(form->ClientDataSetIMMOBILI, "CALVALORECATASTALE", true);
    EXPECT_EQ(inside(), QColor(240, 202, 166));
    // Style sheets often paint disabled boxes differently, so the tint has to hold in that state
    // as well.
    value->setEnabled(false);
    EXPECT_EQ(inside(), QColor(240, 202, 166)) << "disabled keeps the tint";
    value->setEnabled(true);
    set(form->ClientDataSetIMMOBILI, "CALVALORECATASTALE", false);
    EXPECT_EQ(inside(), QColor(Qt::white));
    // The style sheet belongs to the whole application and would otherwise carry over into the
    // tests that run after this one.
    qApp->setStyleSheet(previous);
}

// Sets the fields while the pages that follow them do not exist, so no change signal can reach
// those pages. They can be right only if they apply the rules to the current values when they are
// made.
TEST_F(CaseWindowRulesTest, APageMadeAfterTheLoadShowsWhatItsRulesSay)
{
    // Only the page shown is made at the load; the others are made when first shown or used,
    // and then show the state of the fields they follow.
    ASSERT_NO_THROW(window->InizializzaDocumento());
    window->show();
    // builtPage only reports a page that already exists, whereas page would create it and defeat
    // the test.
    EXPECT_EQ(window->builtPage<PropertiesPage>(), nullptr);
    EXPECT_EQ(window->builtPage<DeedsPage>(), nullptr);
    set(window->ClientDataSetDATI, "IMMOBILELOCATO", true);
    append(window->ClientDataSetIMMOBILI,
        { { "CATASTO", QStringLiteral("CT") }, { "CALVALORECATASTALE", true } });
    append(window->ClientDataSetATTI, { { "TIPOLOGIA", QStringLiteral("Dichiarazione di successione") } });

    // The properties page is made by navigating to it, the deeds page further down just by asking
    // for it. Both routes must end in the same correct state.
    window->dxNavBar1LinkClick(QLatin1String(cc::dxNavBar1ItemDATIGENERALI));
    auto* properties = window->page<PropertiesPage>();
    ASSERT_NE(properties, nullptr);
    EXPECT_TRUE(properties->leaseExpiryItem()->isEnabled());
    EXPECT_FALSE(properties->qualityItem()->isHidden());
    EXPECT_TRUE(qobject_cast<QLineEdit*>(properties->cadastralValueBox())->isReadOnly());
    EXPECT_FALSE(properties->detailGroup()->isHidden());
    auto* deeds = window->page<DeedsPage>();
    ASSERT_NE(deeds, nullptr);
    EXPECT_TRUE(deeds->deedGroup()->isHidden());
    EXPECT_FALSE(deeds->otherDataItem()->isHidden());
}

// Starts from an empty list, adds one subject and deletes it again, so the group has to follow the
// record count in both directions.
TEST_F(CaseWindowRulesTest, DetailGroupShowsExactlyWhenTheListHasRecords)
{
    TPraticaForm* form = openWithControls();
    EXPECT_TRUE(detailSoggetti->isHidden());
    append(form->ClientDataSetSOGGETTI, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Rossi") } });
    EXPECT_FALSE(detailSoggetti->isHidden());
    form->ClientDataSetSOGGETTI->deleteRecord();
    EXPECT_TRUE(detailSoggetti->isHidden());
}

// Switches between the two navigators and checks that choosing in one clears the other, without
// the clearing counting as a choice of its own.
TEST_F(CaseWindowRulesTest, TheBarAndTheTreeNeverBothShowAChoice)
{
    TPraticaForm* form = openWithControls();
    NavigationBar* bar = form->navigationBar();
    EXPECT_EQ(bar->selectedLink(), QString::fromLatin1(cc::dxNavBar1ItemDATIGENERALI));
    EXPECT_EQ(form->currentTabSheet(), QString::fromLatin1(cc::cxTabSheetDATI));

    choose(10);
    EXPECT_EQ(form->currentTabSheet(), QString::fromLatin1(cc::cxTabSheetURBANISTICA));
    EXPECT_TRUE(bar->selectedLink().isEmpty());

    // Created after the choice of node 10, so its count covers only what the click on the bar
    // causes.
    QSignalSpy nodes(tree, &AnalysisTree::focusedNodeChanged);
    bar->link(QString::fromLatin1(cc::dxNavBar1ItemCOMMITTENTI))->click();
    EXPECT_EQ(form->currentTabSheet(), QString::fromLatin1(cc::cxTabSheetSOGGETTI));
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_FALSE(tree->hasPendingFocusChange()) << "clearing the tree focus opens no page";
    // Clearing the current item is a focus change as well. Were it announced, the tree would react
    // to it and could replace the page the bar has just opened.
    EXPECT_EQ(nodes.count(), 0);
    EXPECT_EQ(bar->selectedLink(), QString::fromLatin1(cc::dxNavBar1ItemCOMMITTENTI));

    // A tree click that the bar overtakes within the delay opens nothing either.
    tree->setCurrentItem(tree->nodeByPicture(23));
    bar->link(QString::fromLatin1(cc::dxNavBar1ItemOPZIONISTAMPA))->click();
    EXPECT_FALSE(tree->hasPendingFocusChange());
    EXPECT_EQ(form->currentTabSheet(), QString::fromLatin1(cc::cxTabSheetOPZIONISTAMPA));
}

// Opening the photo page through node 8 is enough to set the modified flag, although this test
// writes no field. Callers must not take the flag as proof of a changed record.
TEST_F(CaseWindowRulesTest, PhotoNodeMarksTheCaseModified)
{
    TPraticaForm* form = openWithControls();
    EXPECT_FALSE(form->lPraticaModificata);
    choose(8);
    EXPECT_EQ(form->currentTabSheet(), QString::fromLatin1(cc::cxTabSheetDOCUMENTAZIONEFOTO));
    EXPECT_TRUE(form->lPraticaModificata);
}

TEST_F(CaseWindowRulesTest, PhotoIsFoundIgnoringTheCaseOfItsName)
{
    TPraticaForm* form = openWithControls();
    DataSet* foto = form->ClientDataSetDOCFOTO;
    append(foto, { { "NOTE", QStringLiteral("facciata") } });
    append(foto, { { "NOTE", QStringLiteral("retro") } });
    // The file is named after the record's IDUNICO, so the value is looked up and not assumed to
    // be 1.
    const qint64 first
        = foto->lookup(QStringLiteral("NOTE"), QStringLiteral("facciata"), QStringLiteral("IDUNICO"))
              .toLongLong();
    QImage image(40, 30, QImage::Format_RGB32);
    // A real image is saved because the check is for a loaded pixmap, which an empty file could
    // not give. The number is padded to three digits: an id of 1 gives $doc$001.jpg, in lower case
    // to exercise the search that ignores case.
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(
        QDir(workFolder).filePath(QStringLiteral("$doc$%1.jpg").arg(first, 3, 10, QLatin1Char('0'))), "JPG"));

    ASSERT_TRUE(foto->locate(QStringLiteral("NOTE"), QStringLiteral("facciata")));
    choose(8);
    EXPECT_FALSE(photo->pixmap().isNull());
    // Moving to a record without a file has to clear the picture, or the first photo would appear
    // to belong to the second record.
    foto->next();
    EXPECT_TRUE(photo->pixmap().isNull()) << "the second photo has no file";
    foto->first();
    EXPECT_FALSE(photo->pixmap().isNull());
}

// The nature selects the sub-page only while the subjects page is shown. PERSONA GIURIDICA gives
// index 1; a record without a nature gives index 0.
TEST_F(CaseWindowRulesTest, SubjectNatureChoosesTheSubPageOnlyOnItsPage)
{
    TPraticaForm* form = openWithControls();
    DataSet* soggetti = form->ClientDataSetSOGGETTI;
    append(soggetti,
        { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Alfa srl") },
            { "NATURA", QStringLiteral("PERSONA GIURIDICA") } });
    append(soggetti, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Rossi") } });
    soggetti->first();
    EXPECT_EQ(subjectPages->currentIndex(), 0) << "another page is shown: nothing changes";

    form->navigationBar()->link(QString::fromLatin1(cc::dxNavBar1ItemCOMMITTENTI))->click();
    // Moves to the first record again now that the page is open, so that the rule runs under the
    // condition it needs.
    soggetti->first();
    EXPECT_EQ(subjectPages->currentIndex(), 1);
    soggetti->next();
    EXPECT_EQ(subjectPages->currentIndex(), 0) << "an empty nature is a natural person";
}

// Index n of the sub-pages stands for TIPO n+1 and for the notes field ending in n+1. Changing
// sub-page must store the text typed so far, bind the one memo to the other field and narrow the
// list.
TEST_F(CaseWindowRulesTest, CadastralSubPagesKeepTheirOwnNotesAndList)
{
    TPraticaForm* form = openWithControls();
    DataSet* ipo = form->ClientDataSetIPOCATASTALE;
    append(ipo, { { "TIPO", 1 }, { "DESCRIZIONE", QStringLiteral("planimetria") } });
    append(ipo, { { "TIPO", 3 }, { "DESCRIZIONE", QStringLiteral("ispezione a") } });
    append(ipo, { { "TIPO", 3 }, { "DESCRIZIONE", QStringLiteral("ispezione b") } });

    memo->setPlainText(QStringLiteral("note delle planimetrie"));
    // Index 2 selects TIPO 3, which has two of the three records. The text just typed has to reach
    // NOTEIPOCATASTALI1 before the memo is bound to NOTEIPOCATASTALI3, or it would be lost or
    // stored under the wrong kind.
    cadastral->setCurrentIndex(2);
    DataSet* dati = form->ClientDataSetDATI;
    EXPECT_EQ(dati->fieldByName(QStringLiteral("NOTEIPOCATASTALI1"))->asString(),
        QStringLiteral("note delle planimetrie"));
    EXPECT_EQ(binder->fieldOf(memo), QStringLiteral("NOTEIPOCATASTALI3"));
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(ipo->recordCount(), 2);
    EXPECT_FALSE(mortgage->isHidden());

    // Opening the page from the tree must keep the sub-page already chosen, so the list still has
    // its two records of TIPO 3.
    choose(9);
    EXPECT_EQ(form->currentTabSheet(), QString::fromLatin1(cc::cxTabSheetIPOCATASTALE));
    EXPECT_EQ(ipo->recordCount(), 2);
    EXPECT_EQ(ipo->fieldByName(QStringLiteral("TIPO"))->asInteger(), 3);

    cadastral->setCurrentIndex(0);
    EXPECT_TRUE(mortgage->isHidden());
    EXPECT_EQ(ipo->recordCount(), 1);
    // The memo is filled again from the first notes field, which proves that the text was stored
    // and not just left in the editor.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("note delle planimetrie"));
}

TEST_F(CaseWindowRulesTest, DocumentTextsShowInPlaceOfTheType)
{
    TPraticaForm* form = openWithControls();
    DataSet* soggetti = form->ClientDataSetSOGGETTI;
    append(soggetti,
        { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Rossi") },
            { "TIPODOCCCF", QStringLiteral("Passaporto") }, { "NUMDOCCCF", QStringLiteral("YA1") },
            { "AUTDOCCCF", QStringLiteral("Questura") }, { "DATADOCCCF", QDate(2020, 2, 1) } });
    EXPECT_EQ(soggetti->fieldByName(QStringLiteral("TIPODOCCCF"))->displayText(),
        QStringLiteral("Passaporto n. YA1 rilasciato da Questura in data 01/02/2020"));
    // Repeats the check after ApriTutto and through displayTextAt, which reads a given row and not
    // the current record, so the composed text must not depend on the cursor.
    form->ApriTutto();
    EXPECT_EQ(soggetti->displayTextAt(0, soggetti->fieldByName(QStringLiteral("TIPODOCCCF"))->index()),
        QStringLiteral("Passaporto n. YA1 rilasciato da Questura in data 01/02/2020"));

    DataSet* tecnico = form->ClientDataSetPROFESSIONISTA;
    set(tecnico, "TIPODOC", QStringLiteral("Patente"));
    // The number decides: without it nothing is shown, even though the type is filled in. With P9
    // added the text is "Patente n. P9", and the parts for authority and date are left out because
    // those fields are empty.
    EXPECT_TRUE(tecnico->fieldByName(QStringLiteral("TIPODOC"))->displayText().isEmpty())
        << "type without number";
    set(tecnico, "NUMDOC", QStringLiteral("P9"));
    EXPECT_EQ(
        tecnico->fieldByName(QStringLiteral("TIPODOC"))->displayText(), QStringLiteral("Patente n. P9"));
}

// Display text is for grids and text for editors. The CR LF is dropped from the first without
// putting a space in its place, while the second keeps the value as stored, so an editor cannot
// write a shortened text back.
TEST_F(CaseWindowRulesTest, GridsShowLongTextsOnOneLineAndEditorsWhole)
{
    TPraticaForm* form = openWithControls();
    DataSet* dati = form->ClientDataSetDATI;
    set(dati, "NOTE", QStringLiteral("prima riga\r\nseconda riga"));
    set(dati, "COSTILEGALE", 1234.5);
    const dataset::Field* note = dati->fieldByName(QStringLiteral("NOTE"));
    EXPECT_EQ(note->displayText(), QStringLiteral("prima rigaseconda riga"));
    EXPECT_EQ(note->text(), QStringLiteral("prima riga\r\nseconda riga"));
    EXPECT_EQ(dati->fieldByName(QStringLiteral("COSTILEGALE"))->displayText(), QStringLiteral("1.234,50"));
    // This cost was not set, and the grid must show an empty cell and not 0,00.
    EXPECT_TRUE(dati->fieldByName(QStringLiteral("COSTIURBANISTICA"))->displayText().isEmpty())
        << "no zeros shown";
}

// F1 on the page shown must send that page's topic with the signal: node 19 gives 455. A page
// without a topic reports 0.
TEST_F(CaseWindowRulesTest, HelpKeyNamesThePageTopic)
{
    TPraticaForm* form = openWithControls();
    QSignalSpy help(form, &TPraticaForm::helpRequested);
    form->show();
    choose(19);
    // The key is sent to the current page only once the window is on screen, so that handling does
    // not depend on how fast the window system shows it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTest::keyClick(form->pageControl()->currentWidget(), Qt::Key_F1);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toInt(), 455);
    choose(14);
    EXPECT_EQ(form->currentHelpTopic(), 0) << "the site-visit page has no topic";
}

} // namespace
