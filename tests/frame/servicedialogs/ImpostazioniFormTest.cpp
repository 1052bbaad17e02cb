/*
 * Drives the general settings dialog as a user would, by typing, clicking and moving the focus,
 * then checks the table files, the global Settaggi values and the machine-wide settings. The
 * fixture loads the town table, fills the context the form works with and loads the settings
 * tables; makeForm then opens the form and child finds its widgets by object name. The tests
 * separate two ways out: the close box saves the tables but drops a new data folder, while
 * btnChiudi also checks and stores the folder.
 */
#include "ServiceDialogsFixture.h"
#include "frame/Impostazioni.h"
#include "frame/core/ImmagineLogo.h"
#include "platform/dataset/DataSet.h"
#include "platform/settings/SettingsStore.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedFolderDialog.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using dataset::DataSet;

namespace {

const QString kOnlyAdministrator = QStringLiteral("Per cambiare la cartella di salvataggio delle pratiche è "
                                                  "necessario eseguire il software come amministratore.");

class ImpostazioniFormTest : public ServiceDialogsFixture
{
protected:
    void SetUp() override
    {
        ServiceDialogsFixture::SetUp();
        m_comuni.loadFromFile(table("COMUNI.CDS"));
        // The towns are put in order of name through this index before the form gets to see the
        // table.
        m_comuni.addIndex("COMUNE", "COMUNE");
        m_comuni.setIndexName("COMUNE");
        // The context borrows the table. m_comuni is declared before m_context and therefore
        // outlives it.
        m_context.comuniForLookup = &m_comuni;
        m_context.tabelle.comuni = &m_comuni;
        m_context.applicaSkin = [this] { ++m_skinApplied; };
        ASSERT_TRUE(m_tables.load());
    }

    std::unique_ptr<TImpostazioniForm> makeForm()
    {
        auto form = std::make_unique<TImpostazioniForm>(m_tables, m_context);
        form->show();
        form->activateWindow();
        // Key clicks and focus changes need an active window. This is an EXPECT because the ASSERT
        // macros cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // A name that matches no widget of type T is reported here by name, before the caller uses the
    // null pointer.
    template <typename T> static T* child(QWidget& form, const char* name)
    {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QLineEdit* folderEdit(QWidget& form)
    {
        return child<QLineEdit>(form, "cxButtonEditPERCORSOPRATICHE");
    }
    // The button inside the line edit is an action, so tests trigger it instead of clicking it.
    static QAction* folderButton(QWidget& form)
    {
        return child<QAction>(form, "cxButtonEditPERCORSOPRATICHEButton");
    }
    static void clickChiudi(QWidget& form) { child<QPushButton>(form, "btnChiudi")->click(); }
    // Selects the old text first so that the typing replaces it. Real key clicks also emit
    // textEdited, which setText would not.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Creates the machine-wide settings file with a folder none of the tests choose, so reading it
    // later shows whether it was rewritten.
    void writeProgramKey() { writeFile(machineFile(), "[Ardevo]\nDataPath=/somewhere\n"); }

    DataSet m_comuni;
    ImpostazioniContext m_context;
    // Initialised while the fixture is constructed, so path() has to work before SetUp runs. The
    // tables themselves are loaded in SetUp.
    SettingsTables m_tables { path("system") };
    int m_skinApplied = 0;
};

TEST_F(ImpostazioniFormTest, ShowsTheFirstPageAndTheStoredChoices)
{
    auto form = makeForm();
    EXPECT_EQ(form->windowTitle(), "Impostazioni generali");
    EXPECT_EQ(child<QTabWidget>(*form, "cxPageControl1")->currentIndex(), 0);
    EXPECT_EQ(folderEdit(*form)->text(), Settaggi::cDataPath);
    auto* tipo = child<QComboBox>(*form, "cxComboBoxTIPOWP");
    ASSERT_EQ(tipo->count(), 3);
    EXPECT_EQ(tipo->itemText(0), "Formato Microsoft Word");
    EXPECT_EQ(tipo->currentText(), "Formato RTF"); // installed TIPOWP "3"
    EXPECT_TRUE(child<QCheckBox>(*form, "cxDBCheckBoxUSESKIN")->isChecked());
    QStringList tabs;
    auto* pages = child<QTabWidget>(*form, "cxPageControl1");
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    // Leaves out the title of the first tab and compares the rest.
    EXPECT_EQ(tabs.mid(1), QStringList({ "Logo dello studio", "Altre preferenze" }));
}

TEST_F(ImpostazioniFormTest, ClosingByTheCloseBoxSavesTheTablesButKeepsTheOldFolder)
{
    // The rights, the settings file and an existing folder are all in place, so the way of closing
    // is the one thing that keeps the new folder from being stored.
    Settaggi::lAmministratore = true;
    writeProgramKey();
    QDir().mkpath(path("altre"));
    const QString old = Settaggi::cDataPath;
    {
        auto form = makeForm();
        type(child<QLineEdit>(*form, "cxDBTextEditRAGIONESOCIALE"), "Studio Rossi");
        type(child<QLineEdit>(*form, "cxDBTextEditPEC"), "studio@pec.example");
        child<QComboBox>(*form, "cxComboBoxTIPOWP")->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // test emits it itself.
        emit child<QComboBox>(*form, "cxComboBoxTIPOWP")->activated(0);
        child<QCheckBox>(*form, "cxDBCheckBoxUSESKIN")->click();
        type(folderEdit(*form), path("altre"));
        form->close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->cartellaCambiata());
    }
    EXPECT_EQ(Settaggi::cDataPath, old);
    EXPECT_TRUE(isBinaryPacket(readFile(table("INTESTAZIONE.CDS"))));
    EXPECT_EQ(firstValue(table("INTESTAZIONE.CDS"), "RAGIONESOCIALE").toString(), "Studio Rossi");
    EXPECT_EQ(firstValue(table("INTESTAZIONE.CDS"), "PEC").toString(), "studio@pec.example");
    // The stored value is not the position in the list: the first entry stands for "2", and the
    // installed "3" showed as Formato RTF.
    EXPECT_EQ(firstValue(table("OPZIONI.CDS"), "TIPOWP").toString(), "2");
    EXPECT_EQ(firstValue(table("OPZIONI.CDS"), "USESKIN").toBool(), false);
    // The skin is applied once for the changed check box, and the global flag follows it.
    EXPECT_EQ(m_skinApplied, 1);
    EXPECT_FALSE(Settaggi::lUsaSkin);
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join('|').toStdString();
}

TEST_F(ImpostazioniFormTest, TheUpdateFrequencyIsPostedAsSoonAsChosen)
{
    auto form = makeForm();
    auto* frequency = child<QComboBox>(*form, "cxComboBoxFREQUENZA");
    EXPECT_EQ(frequency->count(), 4);
    frequency->setCurrentIndex(3);
    emit frequency->activated(3);
    // The form is still open: the choice has to be posted at once, not on closing. The fourth
    // entry stores 90.
    EXPECT_EQ(m_tables.autoUpdate()->state(), dataset::DataSetState::Browse);
    EXPECT_EQ(m_tables.autoUpdate()->fieldByName("FREQUENZA")->asInteger(), 90);
}

TEST_F(ImpostazioniFormTest, LeavingTheTownFillsTheProvinceAndLeavingTheProvinceThePostalCode)
{
    auto form = makeForm();
    auto* town = child<QComboBox>(*form, "cxDBLookupComboBoxLSEDELEG");
    auto* province = child<QLineEdit>(*form, "cxDBTextEditPSEDELEG");
    ASSERT_NE(town->completer(), nullptr);
    EXPECT_EQ(town->completer()->caseSensitivity(), Qt::CaseInsensitive);
    EXPECT_GT(town->count(), 7000);
    // The town needs the focus first, because the lookup happens when it loses it. Moving on to
    // the province fills in MI for MILANO, and leaving the province fills in 20100.
    town->setFocus();
    town->setEditText(QStringLiteral("MILANO"));
    province->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(province->text(), "MI");
    child<QLineEdit>(*form, "cxDBTextEditISEDELEG")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(child<QLineEdit>(*form, "cxDBTextEditCAPSEDELEG")->text(), "20100");
}

TEST_F(ImpostazioniFormTest, OnlyAnAdministratorMayBrowseForTheFolder)
{
    ScriptedFolderDialog folders;
    auto form = makeForm();
    // Without administrator rights the button ends in a message, and the folder dialog must not
    // open.
    folderButton(*form)->trigger();
    EXPECT_EQ(m_boxes.texts(), QStringList({ kOnlyAdministrator }));
    EXPECT_EQ(m_boxes.shown().value(0).kind, MessageKind::Information);
    EXPECT_TRUE(folders.shown().isEmpty());

    Settaggi::lAmministratore = true;
    // One answer is prepared, so the second time the dialog counts as cancelled.
    folders.answer(path("scelta"));
    // With an empty field the dialog starts in the current data folder; the second time it starts
    // in the folder the field shows.
    folderEdit(*form)->clear();
    folderButton(*form)->trigger();
    EXPECT_EQ(folders.shown(), QStringList({ Settaggi::cDataPath }));
    EXPECT_EQ(folderEdit(*form)->text(), path("scelta"));
    folderButton(*form)->trigger(); // cancelled: the text stays
    EXPECT_EQ(folders.shown().value(1), path("scelta"));
    EXPECT_EQ(folderEdit(*form)->text(), path("scelta"));
}

TEST_F(ImpostazioniFormTest, ChiudiWritesANewFolderForEveryUser)
{
    Settaggi::lAmministratore = true;
    writeProgramKey();
    QDir().mkpath(path("altre"));
    auto form = makeForm();
    type(folderEdit(*form), path("altre"));
    clickChiudi(*form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->cartellaCambiata());
    EXPECT_EQ(Settaggi::cDataPath, path("altre"));
    // A store of its own, opened read-only, shows that the folder reached the machine-wide
    // settings and not just the global variable.
    const settings::SettingsStore machine(settings::Scope::Machine, settings::Access::ReadOnly);
    EXPECT_EQ(machine.readString("Ardevo", "DataPath"), path("altre"));
}

TEST_F(ImpostazioniFormTest, ChiudiRefusesAFolderThatDoesNotExistAndKeepsTheOldOne)
{
    Settaggi::lAmministratore = true;
    writeProgramKey();
    // The whole file is kept for comparison, so even a rewrite that leaves DataPath alone would be
    // noticed.
    const QByteArray before = readFile(machineFile());
    const QString old = Settaggi::cDataPath;
    auto form = makeForm();
    // This folder is not created, unlike in the test before. The form must report it, stay open
    // and show the old folder again, ready for another try.
    type(folderEdit(*form), path("mancante"));
    clickChiudi(*form);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown().at(0).kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.shown().at(0).text.contains(path("mancante")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(folderEdit(*form)->text(), old);
    EXPECT_EQ(Settaggi::cDataPath, old);
    EXPECT_EQ(readFile(machineFile()), before);
}

// The size, 40 by 20, is what the tests later recognise the logo by.
QByteArray pngLogo()
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(ImpostazioniFormTest, TheLogoIsInsertedAskedBeforeDeletionAndSaved)
{
    ScriptedFileDialogs files;
    writeFile(path("logo.png"), pngLogo());
    files.answerOpen(path("logo.png"));
    auto form = makeForm();
    QStringList menu;
    for (QAction* action : form->menuLogo()->actions())
        menu << action->text();
    EXPECT_EQ(menu, QStringList({ "Inserisci immagine", "Elimina immagine", "Visualizza immagine" }));

    // Nothing to delete or view yet: no question.
    child<QPushButton>(*form, "btnEliminaImmagine")->click();
    EXPECT_TRUE(m_boxes.shown().isEmpty());

    // The menu entries are reached by position, in the order checked above: 0 inserts, 1 deletes
    // and 2 views.
    form->menuLogo()->actions().at(0)->trigger();
    EXPECT_EQ(form->logo().size(), QSize(40, 20));
    // The file is a PNG, but the field receives JPEG, and the record is posted straight away.
    EXPECT_TRUE(m_tables.intestazione()->fieldByName("FIGURA")->asBytes().startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(m_tables.intestazione()->state(), dataset::DataSetState::Browse);
    EXPECT_FALSE(child<QLabel>(*form, "cxDBImageFIGURA")->pixmap().isNull());

    m_boxes.answer(mrNo);
    child<QPushButton>(*form, "btnEliminaImmagine")->click();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown().at(0).text, "Eliminare l'immagine associata al logo dello studio?");
    // No is the default button, so a hasty Enter keeps the logo.
    EXPECT_EQ(m_boxes.shown().at(0).defaultButton, MessageButton::No);
    EXPECT_FALSE(form->logo().isNull());

    // Closing writes the table file, from which the logo is then read back and decoded.
    form->close();
    EXPECT_FALSE(
        decodificaImmagineLogo(firstValue(table("INTESTAZIONE.CDS"), "FIGURA").toByteArray()).isNull());
}

TEST_F(ImpostazioniFormTest, DeletingTheLogoOnYesClearsTheField)
{
    ScriptedFileDialogs files;
    writeFile(path("logo.png"), pngLogo());
    files.answerOpen(path("logo.png"));
    auto form = makeForm();
    // Inserts by the button and deletes by the menu, the reverse of the test above, so both ways
    // are covered for both commands.
    child<QPushButton>(*form, "btnInserisciImmagine")->click();
    m_boxes.answer(mrYes);
    form->menuLogo()->actions().at(1)->trigger();
    EXPECT_TRUE(form->logo().isNull());
    EXPECT_TRUE(m_tables.intestazione()->fieldByName("FIGURA")->isNull());
    EXPECT_TRUE(child<QLabel>(*form, "cxDBImageFIGURA")->pixmap().isNull());
}

TEST_F(ImpostazioniFormTest, ViewingTheLogoHandsItToThePictureViewer)
{
    ScriptedFileDialogs files;
    writeFile(path("logo.png"), pngLogo());
    files.answerOpen(path("logo.png"));
    QSize viewed;
    // Set before the form is made, so the form finds it in the context from the start.
    m_context.visualizzaImmagine = [&](const QImage& image, QWidget*) { viewed = image.size(); };
    auto form = makeForm();
    child<QPushButton>(*form, "btnVisualizzaImmagine")->click();
    // Without a logo the viewer is not called, which leaves the size at its invalid default.
    EXPECT_FALSE(viewed.isValid());
    child<QPushButton>(*form, "btnInserisciImmagine")->click();
    child<QPushButton>(*form, "btnVisualizzaImmagine")->click();
    EXPECT_EQ(viewed, QSize(40, 20));
}

TEST_F(ImpostazioniFormTest, AMissingTableIsReportedAndTheDialogDoesNotOpen)
{
    // The fixture's own tables were loaded before this. MostraImpostazioni gets just the context,
    // so it has to load the tables itself and runs into the missing file.
    ASSERT_TRUE(QFile::remove(table("OPZIONI.CDS")));
    EXPECT_FALSE(MostraImpostazioni(m_context));
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown().at(0).kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.shown().at(0).text.contains("OPZIONI.CDS"));
}

} // namespace
