#include "ServiceDialogsFixture.h"
#include "frame/AboutForm.h"
#include "frame/DBBrowser.h"
#include "frame/InfoSistemaForm.h"
#include "frame/StringListSelection.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedSeams.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using dataset::DataPacket;
using dataset::FieldDef;
using dataset::FieldType;

namespace {

// The lookup depends on both the object name and the widget class, so renaming a widget in a form
// or changing its type makes this report a failure with the name.
template <typename T> T* child(QWidget& form, const char* name)
{
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// --- Dataset browser ----------------------------------------------------------------------------

DataPacket cities(int rows)
{
    DataPacket packet;
    FieldDef name;
    name.name = QStringLiteral("NOME");
    name.type = FieldType::WideString;
    name.size = 40;
    FieldDef number;
    number.name = QStringLiteral("NUMERO");
    number.type = FieldType::Integer;
    packet.fields = { name, number };
    // Values are appended in the order of packet.fields, name first, so row 5 holds "Città 5" and
    // 5.
    for (int i = 0; i < rows; ++i)
        packet.rows.append({ QStringLiteral("Città %1").arg(i), i });
    return packet;
}

class DBBrowserTest : public ServiceDialogsFixture
{
protected:
    void SetUp() override
    {
        ServiceDialogsFixture::SetUp();
        // CITTA.XML and citta.xml are different files, which needs a case-sensitive file system.
        // The large packet has 1234 rows so that the record count in the caption needs a thousands
        // separator.
        writeFile(path("dati/CITTA.XML"), dataset::writePacket(cities(1234), dataset::PacketFormat::XmlUtf8));
        writeFile(path("dati/CITTA.CDS"), dataset::writePacket(cities(3), dataset::PacketFormat::Binary));
        writeFile(path("dati/citta.xml"), dataset::writePacket(cities(3), dataset::PacketFormat::XmlPlain));
    }

    /// Opens \a file in \a form, edits row 0's name and saves.
    void openEditSave(TDBBrowserForm& form, const QString& file)
    {
        // The answer is queued first because the click runs the open dialog to its end before
        // returning.
        m_files.answerOpen(file);
        child<QPushButton>(form, "btnApri")->click();
        QAbstractItemModel* model = child<QTableView>(form, "cxGridBROWSERDBTableView1")->model();
        ASSERT_EQ(model->columnCount(), 2);
        // Column 0 is NOME, the first field of the packet, which the save test later reads back
        // from the file.
        ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("Modificata")));
        child<QPushButton>(form, "btnSalva")->click();
    }

    ScriptedFileDialogs m_files;
};

TEST_F(DBBrowserTest, OpensAPacketIntoTheGridWithItsNameAndRecordCountInTheCaption)
{
    TDBBrowserForm form;
    form.show();
    m_files.answerOpen(path("dati/CITTA.XML"));
    child<QPushButton>(form, "btnApri")->click();
    ASSERT_EQ(m_files.opens().size(), 1);
    // This form was built without a folder, and the dialog starts at the root of the test folder.
    // The save test passes a folder to the constructor and expects the dialog to start there.
    EXPECT_EQ(m_files.opens().at(0).folder, path(""));
    EXPECT_TRUE(m_files.opens().at(0).filter.contains("*.XML"));
    EXPECT_TRUE(m_files.opens().at(0).filter.contains("*.CDS"));
    // The thousands separator is the Italian point, whatever the size of the packet file.
    EXPECT_EQ(form.windowTitle(), "Database Browser [CITTA.XML - 1.234 records]");
    QAbstractItemModel* model = child<QTableView>(form, "cxGridBROWSERDBTableView1")->model();
    EXPECT_EQ(model->rowCount(), 1234);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "NOME");
    EXPECT_EQ(model->index(5, 0).data().toString(), "Città 5");
    // Opening alone leaves the result false; the save test sees it become true after writing.
    EXPECT_FALSE(form.lResult());
}

struct SaveCase
{
    const char* name;
    const char* file;
    bool binary;
};

// Adds only the parameter interface, because TestWithParam would bring in a second ::testing::Test
// base beside the one the fixture already has.
class DBBrowserSaveTest : public DBBrowserTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(DBBrowserSaveTest, SavesBackToTheSameFileInTheFormItsNameGives)
{
    const QString file = path(QString::fromLatin1(GetParam().file));
    TDBBrowserForm form(path("dati"));
    form.show();
    openEditSave(form, file);
    EXPECT_EQ(m_files.opens().value(0).folder, path("dati"));
    EXPECT_TRUE(form.lResult());
    const QByteArray saved = readFile(file);
    // The two checks are opposites: a file must carry the binary signature or start with an XML
    // declaration, as its extension demands. The lower-case name shows that the extension is
    // compared without regard to case.
    EXPECT_EQ(isBinaryPacket(saved), GetParam().binary);
    EXPECT_EQ(saved.startsWith("<?xml"), !GetParam().binary);
    EXPECT_EQ(firstValue(file, "NOME").toString(), "Modificata");
    // Saving also has to clear the change log, otherwise the edit would still count as pending
    // after it reached the file.
    EXPECT_EQ(form.browser().dataSet()->changeCount(), 0);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Forms, DBBrowserSaveTest,
    ::testing::Values(SaveCase { "cds_name_writes_binary", "dati/CITTA.CDS", true },
        SaveCase { "xml_name_writes_xml", "dati/CITTA.XML", false },
        SaveCase { "lower_case_xml_name_writes_xml", "dati/citta.xml", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DBBrowserTest, RefusesWhatTheDatasetLayerRefusesWithItsMessage)
{
    // The document type declares an external entity, and the packet must be rejected for it. The
    // refusal reaches the user as one error box naming the file.
    writeFile(path("dati/ENTITA.XML"),
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><DATAPACKET/>");
    TDBBrowserForm form;
    form.show();
    m_files.answerOpen(path("dati/ENTITA.XML"));
    child<QPushButton>(form, "btnApri")->click();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown().at(0).kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.shown().at(0).text.contains("ENTITA.XML")) << m_boxes.texts().join('|').toStdString();
    EXPECT_FALSE(form.browser().isOpen());
    EXPECT_EQ(form.windowTitle(), "Database Browser");
    child<QPushButton>(form, "btnSalva")->click(); // nothing open: nothing written
    EXPECT_FALSE(form.lResult());
    // Still the one box from the failed opening: saving with nothing open is silent.
    EXPECT_EQ(m_boxes.shown().size(), 1);
}

TEST_F(DBBrowserTest, ACancelledOpenDialogChangesNothing)
{
    TDBBrowserForm form;
    form.show();
    // No answer was queued, and the scripted dialog then behaves as if the user had cancelled.
    child<QPushButton>(form, "btnApri")->click();
    EXPECT_FALSE(form.browser().isOpen());
    EXPECT_EQ(form.windowTitle(), "Database Browser");
}

// --- About box ----------------------------------------------------------------------------------

TestiAbout aboutTexts()
{
    TestiAbout texts;
    texts.titolo = QStringLiteral("Ardevo & Co");
    texts.versione = QStringLiteral("versione 1.01b");
    texts.emailInfo = QStringLiteral("info@example.invalid");
    texts.emailAssistenza = QStringLiteral("assistenza@example.invalid");
    return texts;
}

TEST(AboutForm, ShowsTheTitleAsItIsAndTheBuildInTheCaption)
{
    TAboutForm form(aboutTexts());
    // The build number is expected literally, so this line has to follow when it changes.
    EXPECT_EQ(form.windowTitle(), "Informazioni sul prodotto [Build 1.1.0.0]");
    EXPECT_EQ(child<QLabel>(form, "lblTitolo")->text(), "Ardevo & Co");
    // As plain text the label shows markup characters in a title literally instead of interpreting
    // them.
    EXPECT_EQ(child<QLabel>(form, "lblTitolo")->textFormat(), Qt::PlainText);
    EXPECT_EQ(child<QLabel>(form, "lblVersione")->text(), "versione 1.01b");
}

TEST(AboutForm, ClickingAnAddressOpensAMessageToIt)
{
    ScriptedMessageBoxes boxes;
    RecordingShellOpen shell;
    TAboutForm form(aboutTexts());
    form.show();
    QTest::mouseClick(child<QLabel>(form, "lblEmailAssistenza"), Qt::LeftButton);
    ASSERT_EQ(shell.openedUrls().size(), 1);
    EXPECT_EQ(shell.openedUrls().at(0).toString(), "mailto:assistenza@example.invalid");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(AboutForm, AnAddressNoMailProgramTakesIsReported)
{
    ScriptedMessageBoxes boxes;
    RecordingShellOpen shell;
    // Makes the opening of addresses report failure. The attempt is still recorded, so the test
    // can check both the address and the message shown.
    shell.setUrlResult(false);
    TAboutForm form(aboutTexts());
    form.show();
    QTest::mouseClick(child<QLabel>(form, "lblEmailInfo"), Qt::LeftButton);
    EXPECT_EQ(shell.openedUrls().value(0).toString(), "mailto:info@example.invalid");
    EXPECT_EQ(boxes.texts(), QStringList({ "Impossibile avviare il gestore e-mail." }));
}

class AboutTextsTest : public ServiceDialogsFixture
{
};

TEST_F(AboutTextsTest, TheMakersContactsComeFromTheMachineSettings)
{
    writeFile(machineFile(), "[Velmora]\nIndirizzo=Via Roma 1\nEmailInfo=info@example.invalid\n");
    const TestiAbout texts = LeggiTestiAbout(QStringLiteral("Ardevo"));
    EXPECT_EQ(texts.titolo, "Ardevo");
    EXPECT_EQ(texts.versione, "versione 1.01b");
    EXPECT_EQ(texts.indirizzo, "Via Roma 1");
    EXPECT_EQ(texts.emailInfo, "info@example.invalid");
    // The settings file has no key for this address, and a missing key gives an empty text rather
    // than a default.
    EXPECT_TRUE(texts.emailAssistenza.isEmpty());
}

// --- List picker --------------------------------------------------------------------------------

TEST(StringListSelection, StartsOnTheFirstStringAndOkTakesTheSelectedOne)
{
    TStringListSelectionForm form({ "Primo", "Secondo", "Terzo" }, QStringLiteral("Scegli la quota"));
    form.show();
    EXPECT_EQ(form.windowTitle(), "Scegli la quota");
    auto* list = child<QListWidget>(form, "cxListBox1");
    EXPECT_EQ(list->currentRow(), 0);
    list->setCurrentRow(2);
    child<QPushButton>(form, "btnOK")->click();
    // The result is the zero-based row, so the third string gives 2.
    EXPECT_EQ(form.nSelezione(), 2);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(StringListSelection, ADoubleClickTakesTheString)
{
    TStringListSelectionForm form({ "Primo", "Secondo" }, QStringLiteral("Selezione"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* list = child<QListWidget>(form, "cxListBox1");
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the list itself.
    const QRect rect = list->visualItemRect(list->item(1));
    // An item view takes a double click on the item the press was on.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(form.nSelezione(), 1);
    EXPECT_FALSE(form.isVisible());
}

TEST(StringListSelection, AnnullaAndAnEmptyListGiveNone)
{
    TStringListSelectionForm cancelled({ "Primo" }, QStringLiteral("Selezione"));
    cancelled.show();
    child<QPushButton>(cancelled, "btnAnnulla")->click();
    // The list starts with row 0 current, so cancelling has to yield -1 explicitly and not the
    // current row.
    EXPECT_EQ(cancelled.nSelezione(), -1);

    TStringListSelectionForm empty({}, QStringLiteral("Selezione"));
    empty.show();
    child<QPushButton>(empty, "btnOK")->click();
    // OK on an empty list also gives -1, so callers must check the selection and not rely on which
    // button was pressed.
    EXPECT_EQ(empty.nSelezione(), -1);
}

// --- System information -------------------------------------------------------------------------

TEST(InfoSistemaForm, ListsEveryRowInTwoColumns)
{
    InfoSistema info;
    info.sistemaOperativo = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    info.schermo = QSize(800, 600);
    TInfoSistemaForm form(info);
    EXPECT_EQ(form.windowTitle(), "Informazioni di sistema");
    auto* list = child<QTreeWidget>(form, "cxListViewInfoSistema");
    // Twelve rows, separators included, although only two fields were filled in: rows with empty
    // values are not dropped. Index 2 is the first separator and index 7 the screen resolution, so
    // adding or moving a row shifts these numbers.
    ASSERT_EQ(list->topLevelItemCount(), 12);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Sistema operativo");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(list->topLevelItem(2)->text(0), "");
    EXPECT_EQ(list->topLevelItem(7)->text(1), "800 x 600");
}

} // namespace
