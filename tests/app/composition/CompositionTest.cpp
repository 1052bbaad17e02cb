#include "app/Composition.h"

#include "case/Pratica.h"
#include "frame/mainwindow/MainWindowFixture.h"
#include "importers/ImportaVisure.h"
#include "importers/surveyimport/SurveyPdfs.h"
#include "support/ScriptedDialogs.h"

#include <QPushButton>

namespace {

/// The main window as the program builds it (composition::createMainWindow()), for a user with
/// the installed defaults.
class Composition : public MainWindowFixture
{
protected:
    TMainForm& program()
    {
        if (!m_form) {
            m_form = composition::createMainWindow({});
            m_form->show();
            QApplication::setActiveWindow(m_form.get());
        }
        return *m_form;
    }

    TPraticaForm* newCase()
    {
        program().btnNuovoClick();
        return qobject_cast<TPraticaForm*>(program().casoAttivo());
    }
};

TEST_F(Composition, CasesOpenInTheFullCaseWindowWithTheMainWindowsTables)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    EXPECT_EQ(program().nMdiChilds(), 1);

    const CaseContext& context = pratica->context();
    EXPECT_EQ(context.COMUNI, program().ClientDataSetCOMUNI);
    EXPECT_EQ(context.COMUNIFORLOOKUP, program().ClientDataSetCOMUNIFORLOOKUP);
    EXPECT_EQ(context.UFFICI, program().ClientDataSetUFFICI);
    EXPECT_EQ(context.QUALITATERRENI, program().ClientDataSetQUALITATERRENI);
    EXPECT_EQ(pratica->subjectClipboard(), program().ClientDataSetSOGGETTICOPIA);
    EXPECT_EQ(pratica->datasets().COMUNIFORLOOKUP, program().ClientDataSetCOMUNIFORLOOKUP);
    EXPECT_TRUE(context.importSurveyPdf);

    // The window says when it is built, and the cover panel goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return program().cxGroupBoxNASCONDI()->isHidden(); }));

    // A second window shares the clipboard.
    TPraticaForm* other = newCase();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->subjectClipboard(), pratica->subjectClipboard());
    EXPECT_EQ(program().nMdiChilds(), 2);
}

TEST_F(Composition, TheSurveyCommandOfTheMainWindowImportsIntoTheActiveCase)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    ScriptedDialogs dialogs([](QDialog& form) {
        form.findChild<QPushButton*>(QStringLiteral("cxButtonOK"))->click();
        return form.result();
    });
    m_dialogs.answerOpen(surveyimport::surveyPdf("buildings_per_soggetto"));
    program().azione(QStringLiteral("btnImportaVisura"))->trigger();

    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(pratica->ClientDataSetIMMOBILI->recordCount(), 4);
    EXPECT_TRUE(QFileInfo::exists(pratica->cArchivioPath + QStringLiteral("/VISURA.PDF")));
    EXPECT_TRUE(pratica->lPraticaModificata);
}

TEST_F(Composition, ClosingAModifiedCaseSavesThroughTheMainWindow)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    pratica->markWorkFolderChanged();
    const QString document = dataPath() + QStringLiteral("/Villa.KR6");
    m_boxes.answer(mrYes);
    m_dialogs.answerSave(document);
    EXPECT_TRUE(pratica->chiudi());
    EXPECT_TRUE(QFileInfo::exists(document));
    EXPECT_EQ(program().nMdiChilds(), 0);
}

} // namespace
