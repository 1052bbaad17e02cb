/*
 * Checks that command numbers 32, 33 and 34 of a case window pass the right import target to the
 * callbacks in its CaseContext. The fixture builds an empty case in a temporary folder, wires the
 * callbacks to record() and opens a TPraticaForm on that case. Trafficator runs a command,
 * record() notes which callback ran and keeps its target, and the tests compare both with the
 * window's own fields. Scripted dialogs and message boxes answer in place of a user.
 */
#include "case/Pratica.h"
#include "frame/CaseDocumentImportTarget.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

/// A case window whose copy and sibling-import entry points record what they were given.
class DocumentImportActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Settaggi paths are static and shared with other tests in the same program, so the
        // old values are kept for TearDown to put back.
        m_savedTempPath = Settaggi::cTempPath;
        m_savedDocuments = Settaggi::cDocumentiPath;
        Settaggi::cTempPath = m_root.filePath(u"work"_s);
        Settaggi::cDocumentiPath = m_root.path();
        const QString folder = QDir(Settaggi::cTempPath).filePath(u"1"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(CreaPraticaVuota(folder, dataset::DataPacket {}));
        CaseContext context;
        context.MostraCopyDatidaDocKR6 = [this](const CaseDocumentImportTarget& t) { record(t, u"KR6"_s); };
        context.MostraImportaKR1 = [this](const CaseDocumentImportTarget& t) { record(t, u"KR1"_s); };
        context.MostraImportaKR3
            = [this](const CaseDocumentImportTarget& t, const QString& file) { record(t, u"KR3 "_s + file); };
        m_form = std::make_unique<TPraticaForm>(context);
        m_form->cArchivioPath = folder;
        m_form->cNomeFilePraticaKR = m_root.filePath(u"Villa.KR6"_s);
        m_form->InizializzaDocumento();
    }
    void TearDown() override
    {
        // The window is destroyed with its modified flag off and while the temporary paths are
        // still set; the shared settings get their old values back only afterwards.
        m_form->lPraticaModificata = false;
        m_form.reset();
        Settaggi::cTempPath = m_savedTempPath;
        Settaggi::cDocumentiPath = m_savedDocuments;
    }

    void record(const CaseDocumentImportTarget& target, const QString& call)
    {
        m_calls << call;
        // The copy lets a test inspect the target after Trafficator has returned. When several
        // callbacks run, the last target wins, so after commands 32 and 33 this holds the one
        // given to KR1.
        m_target = target;
        // The importer may run the window's rules and report changed files.
        ASSERT_TRUE(target.fieldRules);
        target.fieldRules();
        target.workFolderChanged();
    }

    QTemporaryDir m_root;
    QString m_savedTempPath;
    QString m_savedDocuments;
    std::unique_ptr<TPraticaForm> m_form;
    QStringList m_calls;
    CaseDocumentImportTarget m_target;
    ScriptedMessageBoxes m_boxes;
    ScriptedFileDialogs m_files;
};

} // namespace

TEST_F(DocumentImportActions, theCopyAndTheTransferImportGetTheCaseAndItsOwnDocument)
{
    m_form->Trafficator(32, {});
    m_form->Trafficator(33, {});
    EXPECT_EQ(m_calls, (QStringList { u"KR6"_s, u"KR1"_s }));
    EXPECT_EQ(m_target.caseFolder, m_form->cArchivioPath);
    EXPECT_EQ(m_target.caseDocument, m_form->cNomeFilePraticaKR);
    EXPECT_EQ(m_target.dataSets.value(u"ATTI"_s), m_form->ClientDataSetATTI);
    EXPECT_EQ(m_target.dataSets.value(u"DATI"_s), m_form->ClientDataSetDATI);
    EXPECT_EQ(m_target.dataSets.size(), 16);
    EXPECT_TRUE(m_form->lPraticaModificata);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(DocumentImportActions, theValuationImportPicksItsDocumentShowingLowerCaseExtensionsToo)
{
    const QString document = m_root.filePath(u"stima.kr3"_s);
    QFile(document).open(QIODevice::WriteOnly);
    m_files.answerOpen(QString());
    m_form->Trafficator(34, {});
    EXPECT_TRUE(m_calls.isEmpty()) << "a cancelled dialog imports nothing";
    m_files.answerOpen(document);
    m_form->Trafficator(34, {});
    // The cancelled dialog counts too, so opens()[0] is the one that returned no file. Its folder
    // is cDocumentiPath, which SetUp pointed at the temporary root.
    ASSERT_EQ(m_files.opens().size(), 2);
    EXPECT_EQ(m_files.opens()[0].filter, u"Documenti Pradelto (*.KR3 *.kr3)"_s);
    EXPECT_EQ(m_files.opens()[0].folder, m_root.path());
    EXPECT_EQ(m_calls, QStringList { u"KR3 "_s + document });
}
