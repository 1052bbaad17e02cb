#include "CaseWindowFixture.h"
#include "case/CasePage.h"
#include "case/ListPage.h"
#include "case/Superfici.h"
#include "case/core/CaseNavigation.h"
#include "frame/core/Settaggi.h"
#include "support/ScriptedCaseDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedSeams.h"
#include "support/ScriptedSurfaceDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

/// Every button of every page, clicked on a case whose lists hold a record each: each click must
/// show something (a message, a dialog, a popup, the documents folder), never nothing.
class PageButtonsTest : public CaseWindowRules
{
protected:
    /// How many things the seams and popups have shown so far.
    int shownSoFar() const
    {
        return int(boxes.shown().size() + caseDialogs.editors.size() + dialogs.count() + shell.opened().size()
            + fileDialogs.opens().size() + surfaces.surfacesLinks.size());
    }

    /// A button of the program (the check boxes are editors; the arrows of the tab bars, the
    /// grids' corner buttons and the date boxes' calendars are Qt's own).
    static bool isCommandButton(const QAbstractButton* button)
    {
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)
            || qobject_cast<const QTabBar*>(button->parentWidget())
            || qobject_cast<const QAbstractItemView*>(button->parentWidget()))
            return false;
        for (const QWidget* w = button; w; w = w->parentWidget()) {
            if (qobject_cast<const QCalendarWidget*>(w))
                return false;
        }
        return true;
    }

    ScriptedCaseDialogs caseDialogs;
    ScriptedDialogs dialogs;
    RecordingShellOpen shell;
    ScriptedFileDialogs fileDialogs;
    ScriptedSurfaceDialogs surfaces;
};

TEST_F(PageButtonsTest, EveryButtonInsideThePagesDoesSomething)
{
    const QString documents = Settaggi::cDocumentiPath;
    Settaggi::cDocumentiPath = workFolder;
    ASSERT_NO_THROW(window->InizializzaDocumento());
    window->resize(1200, 900);
    window->show();
    const PraticaDatasets sets = window->datasets();
    for (const casenav::ListInfo& l : casenav::lists()) {
        dataset::DataSet* ds = casenav::dataSetByKey(sets, QString::fromLatin1(l.key));
        ASSERT_TRUE(ds && ds->isActive()) << l.key;
        ds->append();
        ds->post();
    }
    // A cover picture to delete: the delete button asks first.
    dataset::DataSet* options = window->ClientDataSetOPZIONISTAMPA;
    options->edit();
    options->fieldByName(u"IMMAGINEFSPZ"_s)->setValue(QByteArray("BM-picture"));
    options->post();

    int clicked = 0;
    for (CasePage* page : window->pages()) {
        window->pageControl()->setCurrentWidget(page->parentWidget());
        ASSERT_EQ(window->currentTabSheet(), page->tabSheetName());
        const auto buttons = page->findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons) {
            if (!isCommandButton(button))
                continue;
            const QString name = page->tabSheetName() + u'/'
                + (button->objectName().isEmpty() ? button->parentWidget()->objectName()
                                                  : button->objectName());
            const int before = shownSoFar();
            button->click();
            QCoreApplication::processEvents();
            QWidget* popup = QApplication::activePopupWidget();
            EXPECT_TRUE(shownSoFar() > before || popup) << qPrintable(name) << " does nothing";
            if (auto* menu = qobject_cast<QMenu*>(popup)) {
                const auto entries = menu->actions();
                EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                    [](const QAction* a) { return a->isVisible() && !a->isSeparator(); }))
                    << qPrintable(name) << " opens an empty popup";
            }
            if (popup)
                popup->close();
            ++clicked;
        }
    }
    // The pages hold several dozen buttons: a walk that found none tests nothing.
    EXPECT_GT(clicked, 40);
    Settaggi::cDocumentiPath = documents;
}

TEST_F(PageButtonsTest, TheChapterHelpAndTheAdvancedEditorsActOnTheirOwnTexts)
{
    ASSERT_NO_THROW(window->InizializzaDocumento());
    auto* deeds = qobject_cast<ListPage*>(window->pageOfList(window->ClientDataSetATTI));
    ASSERT_TRUE(deeds);
    window->pageControl()->setCurrentWidget(deeds->parentWidget());
    ASSERT_TRUE(deeds->helpButton());
    deeds->helpButton()->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        u"In questa sezione è possibile inserire la documentazione riguardante la verifica del diritto di proprietà"_s));
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(u"\r\n- Riunione di usufrutto ecc."_s));

    // The deed's annotations go to the long-text editor and back into the deed.
    dataset::DataSet* atti = window->ClientDataSetATTI;
    atti->append();
    atti->fieldByName(u"NOTE2"_s)->setValue(u"prima"_s);
    atti->post();
    caseDialogs.editorAnswer = u"dopo"_s;
    const auto advanced = deeds->advancedEditButtons();
    ASSERT_EQ(advanced.size(), 1);
    advanced.first().button->click();
    ASSERT_EQ(caseDialogs.editors.size(), 1);
    EXPECT_EQ(caseDialogs.editors[0].title, u"Annotazioni"_s);
    EXPECT_EQ(caseDialogs.editors[0].text, u"prima"_s);
    EXPECT_EQ(atti->fieldByName(u"NOTE2"_s)->asString(), u"dopo"_s);
}

} // namespace
