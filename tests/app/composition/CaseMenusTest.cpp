#include "CompositionFixture.h"
#include "case/CaseDialogCommands.h"
#include "case/CasePage.h"
#include "case/ModificaQuote.h"
#include "case/core/CaseActions.h"
#include "case/core/CaseNavigation.h"
#include "frame/core/TaxCodeCheck.h"
#include "importers/ImportaSoggettiVisure.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/pdf/RunsToPdf.h"
#include "support/ScriptedCaseDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedModalDialogs.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

namespace {

/// Every entry the operations and picture popups show, on every page and with the focus on the
/// page's list and on its attachment list, runs in the program as built: none of them says that
/// it is not available. Every dialog is cancelled, every question answered with its default.
TEST_F(Composition, EveryPopupEntryOfEveryPageIsAvailable)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    ScriptedDialogs dialogs([](QDialog&) { return int(QDialog::Rejected); });
    ScriptedCaseDialogs caseDialogs;
    ScriptedModalDialogs modalDialogs;
    const QString notice = caseactions::kTestoNonDisponibile + QLatin1Char('.');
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
            EXPECT_FALSE(m_boxes.texts().contains(notice)) << qPrintable(where + u'/' + item->objectName());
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

/// The quota dialog's owners from a survey go through the survey-subjects dialog into the quota
/// list, not into the case's subjects.
TEST_F(Composition, TheQuotaDialogTakesTheOwnersReadFromASurvey)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    dataset::DataSet* immobili = pratica->ClientDataSetIMMOBILI;
    immobili->append();
    immobili->post();
    const QString rossi
        = QStringLiteral("RSSMRA50A01H501") + *taxCodeControlLetter(QStringLiteral("RSSMRA50A01H501"));
    const QString survey = path(QStringLiteral("visura.pdf"));
    QString error;
    ASSERT_TRUE(testpdf::drawPages({ { { 30, QStringLiteral("ROSSI Mario nato a ROMA il 01/01/1950") },
                                       { 30, rossi }, { 30, QStringLiteral("-") } } },
        survey, &error))
        << error.toStdString();
    m_dialogs.answerOpen(survey);
    QList<quote::QuotaRow> rows;
    ScriptedDialogs dialogs([&rows](QDialog& d) {
        if (auto* persons = dynamic_cast<TImportaSoggettiVisureForm*>(&d)) {
            persons->Selezionatutto1Click(true);
            persons->cxButtonOKClick();
            return persons->result();
        }
        auto& form = dynamic_cast<TModificaQuoteForm&>(d);
        form.findChild<QPushButton*>(QStringLiteral("cxButtonAPPENDIVISURA"))->click();
        rows = form.rows();
        return int(QDialog::Rejected);
    });
    pratica->dialogCommands()->cxDBButtonEditQUOTETESTOPropertiesButtonClick(false);
    EXPECT_EQ(dialogs.count(), 2);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(
        rows[0], (quote::QuotaRow { 1, QStringLiteral("ROSSI MARIO"), rossi, 0, 1, quote::kPienaProprieta }));
    EXPECT_TRUE(pratica->ClientDataSetSOGGETTI->isEmpty());
}

} // namespace
