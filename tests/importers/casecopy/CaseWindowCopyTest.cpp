#include "CaseDocuments.h"
#include "case/Pratica.h"
#include "frame/core/Settaggi.h"
#include "importers/CopyDatidaDocKR6.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using testcase::addRow;
using testcase::TestCase;

// The copy from another case document run from the case window's action, into the window's own
// datasets and work folder.
TEST(CaseWindowCopy, actionThirtyTwoCopiesAnotherDocumentIntoTheOpenCase)
{
    QTemporaryDir root;
    const QString savedTempPath = Settaggi::cTempPath;
    Settaggi::cTempPath = root.filePath(u"work"_s);
    const QString folder = QDir(Settaggi::cTempPath).filePath(u"1"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(CreaPraticaVuota(folder, dataset::DataPacket {}));

    const QString document = root.filePath(u"origine.KR6"_s);
    {
        TestCase source(root.filePath(u"origine"_s));
        addRow(source[u"ATTI"_s], { { u"TIPOLOGIA"_s, u"Compravendita"_s } });
        for (int tipo = 1; tipo <= 4; ++tipo)
            addRow(source[u"IPOCATASTALE"_s], { { u"TIPO"_s, tipo } });
        source.save();
        testcase::writeFile(source.folder(), u"$ATT$001-atto.pdf"_s);
        testcase::zipFolder(source.folder(), document);
    }

    CaseContext context;
    context.MostraCopyDatidaDocKR6 = &MostraCopyDatidaDocKR6;
    auto form = std::make_unique<TPraticaForm>(context);
    form->cArchivioPath = folder;
    form->cNomeFilePraticaKR = root.filePath(u"Villa.KR6"_s);
    form->InizializzaDocumento();
    form->pages();
    form->cxPageControlIPOCATASTALEChange(0);
    ASSERT_TRUE(form->ClientDataSetIPOCATASTALE->hasRange());

    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs files;
    files.answerOpen(document);
    ScriptedDialogs dialogs([](QDialog& d) {
        d.findChild<QToolButton*>(u"cxButtonEditPATHDOCUMENTOButton"_s)->click();
        d.findChild<QPushButton*>(u"cxButtonOK"_s)->click();
        return d.result();
    });
    form->Trafficator(32, {});

    EXPECT_EQ(boxes.texts(), QStringList { u"Operazione completata."_s });
    EXPECT_EQ(form->ClientDataSetATTI->recordCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"$ATT$001-atto.pdf"_s)));
    EXPECT_TRUE(form->lPraticaModificata);
    // Every cadastral row came in; the list shows the sub-page's again.
    EXPECT_TRUE(form->ClientDataSetIPOCATASTALE->hasRange());
    EXPECT_EQ(form->ClientDataSetIPOCATASTALE->recordCount(), 1);
    form->ClientDataSetIPOCATASTALE->cancelRange();
    EXPECT_EQ(form->ClientDataSetIPOCATASTALE->recordCount(), 4);
    EXPECT_EQ(QDir(Settaggi::cTempPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList { u"1"_s });

    form->lPraticaModificata = false;
    form.reset();
    Settaggi::cTempPath = savedTempPath;
}
