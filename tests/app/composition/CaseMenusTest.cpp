#include "CompositionFixture.h"
#include "case/CasePage.h"
#include "case/core/CaseActions.h"
#include "case/core/CaseNavigation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "support/ScriptedCaseDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedModalDialogs.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QStackedWidget>

namespace {

/// Every entry the operations and picture popups show, on every page and with the focus on the
/// page's list and on its attachment list, runs in the program as built: none of them says that
/// it is not available, but the imports from the two sibling programs, whose importers come
/// later. Every dialog is cancelled, every question answered with its default.
TEST_F(Composition, EveryPopupEntryOfEveryPageIsAvailable)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    ScriptedDialogs dialogs([](QDialog&) { return int(QDialog::Rejected); });
    ScriptedCaseDialogs caseDialogs;
    ScriptedModalDialogs modalDialogs;
    const QString notice = caseactions::kTestoNonDisponibile + QLatin1Char('.');
    const QStringList later { QStringLiteral("MenuItemIMPORTAKR1"), QStringLiteral("MenuItemIMPORTAKR3") };
    int run = 0;

    const auto runEntries = [&](QMenu* menu, const QString& where) {
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            m_boxes.clear();
            item->trigger();
            QCoreApplication::processEvents();
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            ++run;
            if (!later.contains(item->objectName())) {
                EXPECT_FALSE(m_boxes.texts().contains(notice))
                    << qPrintable(where + u'/' + item->objectName());
            }
        }
    };

    for (const casenav::PageInfo& info : casenav::pages()) {
        const QString tabSheet = QString::fromLatin1(info.tabSheet);
        CasePage* page = pratica->pageOfTabSheet(tabSheet);
        ASSERT_TRUE(page) << info.tabSheet;
        if (dataset::DataSet* list = page->listDataSet(); list && list->isEmpty()) {
            list->append();
            if (dataset::Field* tipo = list->findField(QStringLiteral("TIPO")))
                tipo->setAsInteger(1);
            list->post();
        }
        pratica->pageControl()->setCurrentWidget(page->parentWidget());
        QCoreApplication::processEvents();
        ASSERT_EQ(pratica->currentTabSheet(), tabSheet);
        for (QWidget* focus : { static_cast<QWidget*>(page->listView()), page->detailDropTarget() }) {
            if (focus && focus->isVisible())
                focus->setFocus();
            pratica->PopupMenuOPERAZIONIPopup();
            runEntries(pratica->operationsMenu(), tabSheet);
            // The page may have been changed by an entry (the companion shows its page).
            pratica->pageControl()->setCurrentWidget(page->parentWidget());
        }
        pratica->PopupMenuIMMAGINEPopup();
        runEntries(pratica->pictureMenu(), tabSheet + QStringLiteral("/picture"));
    }
    // Twenty pages with three to ten entries each: a walk that ran few tests nothing.
    EXPECT_GT(run, 100);
    pratica->lPraticaModificata = false;
}

} // namespace
