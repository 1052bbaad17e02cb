#include "CaseDocuments.h"
#include "frame/core/Settaggi.h"
#include "importers/CopyDatidaDocKR6.h"
#include "importers/ImportaKR1.h"
#include "importers/ImportaKR3.h"
#include "platform/zip/RawZip.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using dataset::autoInc;
using dataset::integer;
using dataset::wideString;
using testcase::addRow;
using testcase::column;
using testcase::TestCase;
using testcase::writeTable;
using testcase::zipFolder;

namespace {

QPushButton* okOf(QDialog& d) { return d.findChild<QPushButton*>(u"cxButtonOK"_s); }

void chooseDocument(QDialog& d) { d.findChild<QToolButton*>(u"cxButtonEditPATHDOCUMENTOButton"_s)->click(); }

/// The open case, a work path of its own and the documents the tests copy from.
class CopyForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(m_work);
        Settaggi::cTempPath = m_work;
        Settaggi::cDataPath = m_dir.path();
        Settaggi::cDocumentiPath = m_dir.path();
        addRow(m_case[u"ATTI"_s], { { u"TIPOLOGIA"_s, u"Atto proprio"_s } });
        testcase::writeFile(m_dir.path(), u"propria.KR6"_s);
        const casecopy::Destination d = m_case.destination();
        m_target.dataSets = d.dataSets;
        m_target.caseFolder = d.caseFolder;
        m_target.caseDocument = m_dir.filePath(u"propria.KR6"_s);
        m_target.fieldRules = d.fieldRules;
    }
    void TearDown() override
    {
        Settaggi::cTempPath.clear();
        Settaggi::cDataPath.clear();
        Settaggi::cDocumentiPath.clear();
    }

    /// Another case document with four deeds, zipped.
    QString otherCase()
    {
        TestCase source(m_dir.filePath(u"origine"_s));
        for (int i = 1; i <= 4; ++i)
            addRow(source[u"ATTI"_s], { { u"TIPOLOGIA"_s, u"Atto %1"_s.arg(i) } });
        source.save();
        const QString document = m_dir.filePath(u"origine.KR6"_s);
        zipFolder(source.folder(), document);
        return document;
    }

    /// The numbered work folders left in the work path.
    QStringList workFolders() const { return QDir(m_work).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    QTemporaryDir m_dir;
    QString m_work = m_dir.filePath(u"lavoro"_s);
    TestCase m_case { m_dir.filePath(u"pratica"_s) };
    CaseDocumentImportTarget m_target;
    ScriptedMessageBoxes m_boxes;
    ScriptedFileDialogs m_files;
};

} // namespace

TEST_F(CopyForms, theCasesOwnDocumentCannotBeChosen)
{
    const QString other = otherCase();
    const QString link = m_dir.filePath(u"collegamento.KR6"_s);
    ASSERT_TRUE(QFile::link(m_target.caseDocument, link));
    m_files.answerOpen(m_target.caseDocument);
    m_files.answerOpen(other);
    m_files.answerOpen(link);
    ScriptedDialogs dialogs([](QDialog& d) {
        EXPECT_FALSE(okOf(d)->isEnabled());
        const QList<QComboBox*> combos = d.findChildren<QComboBox*>();
        EXPECT_EQ(combos.size(), 17);
        for (const QComboBox* combo : combos)
            EXPECT_EQ(combo->currentIndex(), 1) << combo->objectName().toStdString();
        EXPECT_EQ(d.findChild<QComboBox*>(u"cxComboBoxDATI"_s)->count(), 2);
        EXPECT_EQ(d.findChild<QComboBox*>(u"cxComboBoxIMMOBILI"_s)->itemText(1), u"SOVRASCRIVI I DATI "_s);
        chooseDocument(d);
        EXPECT_FALSE(okOf(d)->isEnabled());
        chooseDocument(d);
        EXPECT_TRUE(okOf(d)->isEnabled());
        chooseDocument(d);
        EXPECT_FALSE(okOf(d)->isEnabled());
        return int(QDialog::Rejected);
    });
    MostraCopyDatidaDocKR6(m_target);
    ASSERT_EQ(m_files.opens().size(), 3);
    EXPECT_EQ(m_files.opens()[0].filter, u"Documenti Ardevo (*.KR6 *.kr6)"_s);
    EXPECT_EQ(m_files.opens()[0].folder, m_dir.path());
    EXPECT_EQ(m_case[u"ATTI"_s].recordCount(), 1);
}

TEST_F(CopyForms, okCopiesTheChosenDocumentAndRemovesItsWorkFolder)
{
    m_files.answerOpen(otherCase());
    ScriptedDialogs dialogs([](QDialog& d) {
        chooseDocument(d);
        d.findChild<QComboBox*>(u"cxComboBoxLEGALE"_s)->setCurrentIndex(2);
        okOf(d)->click();
        return d.result();
    });
    MostraCopyDatidaDocKR6(m_target);
    EXPECT_EQ(m_boxes.texts(), QStringList { u"Operazione completata."_s });
    EXPECT_EQ(column(m_case[u"ATTI"_s], u"TIPOLOGIA"_s),
        (QVariantList { u"Atto proprio"_s, u"Atto 1"_s, u"Atto 2"_s, u"Atto 3"_s, u"Atto 4"_s }));
    EXPECT_EQ(workFolders(), QStringList {});
}

struct HostileArchive
{
    const char* name;
    QList<rawzip::Entry> entries;
};

class CopyFormsHostile : public CopyForms, public ::testing::WithParamInterface<HostileArchive>
{
};

TEST_P(CopyFormsHostile, isRefusedWholeAndChangesNothing)
{
    const QString document = m_dir.filePath(u"ostile.KR6"_s);
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        GetParam().entries.isEmpty() ? QByteArray("PK non un archivio") : rawzip::build(GetParam().entries));
    file.close();
    m_files.answerOpen(document);
    ScriptedDialogs dialogs([](QDialog& d) {
        chooseDocument(d);
        okOf(d)->click();
        return d.result();
    });
    MostraCopyDatidaDocKR6(m_target);
    ASSERT_EQ(m_boxes.texts().size(), 1);
    EXPECT_TRUE(m_boxes.texts()[0].startsWith(u"Impossibile aprire il documento "_s + document))
        << m_boxes.texts()[0].toStdString();
    EXPECT_EQ(column(m_case[u"ATTI"_s], u"TIPOLOGIA"_s), QVariantList { u"Atto proprio"_s });
    EXPECT_EQ(workFolders(), QStringList {});
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(u"ATTI.XML"_s)));
}

rawzip::Entry entry(const char* name, qint64 declaredSize = -1)
{
    rawzip::Entry e;
    e.name = name;
    e.data = "<DATAPACKET/>";
    e.declaredSize = declaredSize;
    return e;
}

INSTANTIATE_TEST_SUITE_P(Archives, CopyFormsHostile,
    ::testing::Values(
        HostileArchive { "entry_outside_the_folder", { entry("DATI.XML"), entry("../ATTI.XML") } },
        HostileArchive { "absolute_entry", { entry("/tmp/ATTI.XML") } },
        HostileArchive { "link_entry", { rawzip::unixEntry("ATTI.XML", "../../ATTI.XML", S_IFLNK | 0777) } },
        HostileArchive { "huge_entries", { entry("DATI.XML", 0xF0000000), entry("ATTI.XML", 0xF0000000) } },
        HostileArchive { "not_a_zip", {} }),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

/// A valuation document of two properties in one lot, each with one cadastral row, zipped.
QString valuationDocument(const QString& folder, bool withProperties = true)
{
    QDir().mkpath(folder);
    writeTable(folder, u"LOTTI.XML"_s, { autoInc(u"IDUNICO"_s), wideString(u"DESCRIZIONE"_s, 50) },
        { { { u"DESCRIZIONE"_s, u"Lotto unico"_s } } });
    QList<testcase::Values> properties;
    if (withProperties)
        properties = { { { u"IDLOTTO"_s, 1 }, { u"TIPO"_s, 1 }, { u"COMUNE"_s, u"ROMA"_s } },
            { { u"IDLOTTO"_s, 1 }, { u"TIPO"_s, 1 }, { u"COMUNE"_s, u"TIVOLI"_s } } };
    writeTable(folder, u"IMMOBILI.XML"_s,
        { autoInc(u"IDUNICO"_s), integer(u"IDLOTTO"_s), integer(u"TIPO"_s), wideString(u"COMUNE"_s, 40) },
        properties);
    writeTable(folder, u"DATICATASTALI.XML"_s,
        { autoInc(u"IDUNICO"_s), integer(u"IDIMMOBILE"_s), wideString(u"FOGLIO"_s, 4) },
        { { { u"IDIMMOBILE"_s, 1 }, { u"FOGLIO"_s, u"10"_s } },
            { { u"IDIMMOBILE"_s, 2 }, { u"FOGLIO"_s, u"20"_s } } });
    writeTable(folder, u"SUPERFICI.XML"_s, { autoInc(u"IDUNICO"_s), integer(u"IDIMMOBILE"_s) }, {});
    writeTable(folder, u"SOGGETTI.XML"_s, { autoInc(u"IDUNICO"_s), wideString(u"COGNOME-RAGSOC"_s, 50) }, {});
    for (const char* section : { "SOPRALLUOGHI", "ATTI", "VINCOLI", "SERVITU", "IPOCATASTALE", "URBANISTICA",
             "CERTIFICAZIONI", "ALTRO", "DOCFOTO" })
        writeTable(folder, QString::fromLatin1(section) + u".XML"_s, { autoInc(u"IDUNICO"_s) }, {});
    const QString document = folder + u".KR3"_s;
    zipFolder(folder, document);
    return document;
}

} // namespace

TEST_F(CopyForms, theValuationImportCopiesTheFocusedProperty)
{
    const QString document = valuationDocument(m_dir.filePath(u"stima"_s));
    ScriptedDialogs dialogs([](QDialog& d) {
        auto* tree = d.findChild<QTreeWidget*>(u"cxTreeListIMMOBILI"_s);
        EXPECT_EQ(tree->currentItem()->text(1), u"1) ROMA ()"_s);
        EXPECT_TRUE(okOf(d)->isEnabled());
        EXPECT_EQ(d.findChild<QComboBox*>(u"cxComboBoxMANUTENZIONE"_s), nullptr);
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_FALSE(okOf(d)->isEnabled());
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        EXPECT_TRUE(okOf(d)->isEnabled());
        okOf(d)->click();
        return d.result();
    });
    MostraImportaKR3(m_target, document);
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(m_boxes.texts(), QStringList { u"Operazione completata."_s });
    EXPECT_EQ(column(m_case[u"IMMOBILI"_s], u"FOGLIO"_s), QVariantList { u"20"_s });
    EXPECT_EQ(m_case[u"DATI"_s].fieldByName(u"COMUNE"_s)->asString(), u"TIVOLI"_s);
    EXPECT_EQ(workFolders(), QStringList {});
}

TEST_F(CopyForms, aValuationDocumentWithoutPropertiesIsNotShown)
{
    const QString document = valuationDocument(m_dir.filePath(u"vuota"_s), false);
    ScriptedDialogs dialogs;
    MostraImportaKR3(m_target, document);
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_EQ(m_boxes.texts(), QStringList { u"Impossibile importare dati dal file selezionato."_s });
    EXPECT_EQ(workFolders(), QStringList {});
}

TEST_F(CopyForms, theTransferImportAsksBeforeCuttingAValue)
{
    const QString folder = m_dir.filePath(u"trasferimento"_s);
    QDir().mkpath(folder);
    writeTable(folder, u"DATI.XML"_s, { dataset::wideMemo(u"NOTE"_s) }, { { { u"NOTE"_s, u"Nota"_s } } });
    writeTable(folder, u"SOGGETTI.XML"_s, { autoInc(u"IDUNICO"_s), wideString(u"COGNOME-RAGSOC"_s, 100) },
        { { { u"COGNOME-RAGSOC"_s, QString(70, u'R') } } });
    const QString document = m_dir.filePath(u"trasferimento.KR1"_s);
    zipFolder(folder, document);
    m_files.answerOpen(document);
    m_boxes.answer(mrCancel);
    m_boxes.answer(mrOk);
    int shown = 0;
    ScriptedDialogs dialogs([&shown, this](QDialog& d) {
        for (QComboBox* combo : d.findChildren<QComboBox*>())
            combo->setCurrentIndex(0);
        d.findChild<QComboBox*>(u"cxComboBoxDATI"_s)->setCurrentIndex(1);
        d.findChild<QComboBox*>(u"cxComboBoxSOGGETTI"_s)->setCurrentIndex(1);
        chooseDocument(d);
        okOf(d)->click();
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        EXPECT_TRUE(m_case[u"SOGGETTI"_s].isEmpty());
        ++shown;
        okOf(d)->click();
        return d.result();
    });
    MostraImportaKR1(m_target);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(m_files.opens().size(), 1);
    EXPECT_EQ(m_files.opens()[0].filter, u"Documenti Lunaro (*.KR1 *.kr1)"_s);
    ASSERT_EQ(m_boxes.texts().size(), 3);
    EXPECT_TRUE(m_boxes.texts()[0].startsWith(u"I seguenti valori superano la lunghezza del campo"_s));
    EXPECT_EQ(m_boxes.texts()[2], u"Operazione completata."_s);
    EXPECT_EQ(column(m_case[u"SOGGETTI"_s], u"COGNOME-RAGSOC"_s), QVariantList { QString(60, u'R') });
    EXPECT_EQ(m_case[u"DATI"_s].fieldByName(u"NOTE"_s)->asString(), u"Nota"_s);
    EXPECT_EQ(workFolders(), QStringList {});
}
