// The menus, the tool bar, their enabling, the file-driven submenus, the surface schemes and the
// service entries of the main window.

#include "MainWindowFixture.h"
#include "frame/core/SurfaceSchemes.h"
#include "support/PrivateSessionBus.h"
#include "support/ScriptedModalDialogs.h"

#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

// Drives the real main window through its actions, menus and slots, then checks what reached the
// scripted boxes, dialogs, shell and case windows. Each test prepares the files, settings,
// services and answers it needs first, because the fixture creates the window lazily, on the first
// form() or action() call. Scripted answers are queued before the trigger that uses them, as the
// dialogs are answered while the trigger runs. This constant exists for its initializer, which
// registers the private bus with GoogleTest before the tests start; GoogleTest then owns the
// environment object.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

using Menus = MainWindowFixture;

/// One line per item: its text (and shortcut), "---" for a bar, submenus indented.
void dump(const QMenu* menu, const QString& indent, QStringList& out)
{
    // Walks the actions in menu order, so the position of each item and bar is part of what the
    // comparison checks.
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out << indent + "---";
            continue;
        }
        QString line = indent + a->text();
        // The suffixes have a fixed order, shortcut and then visibility, as in "Annulla [Ctrl+Z]
        // (hidden)".
        if (!a->shortcut().isEmpty())
            line += " [" + a->shortcut().toString() + "]";
        // Hidden items are kept and marked rather than skipped, so an item that becomes visible,
        // or disappears altogether, changes the dump.
        if (!a->isVisible())
            line += " (hidden)";
        // Appended before the recursion, so that a submenu's title comes above its own items,
        // which are indented two spaces more.
        out << line;
        if (a->menu())
            dump(a->menu(), indent + "  ", out);
    }
}

// Flattens the whole menu bar into lines: top titles without indent, their items with two spaces,
// nested items with four. Every entry of the bar must own a menu, since top->menu() is passed on
// and dereferenced unchecked.
QStringList menuDump(TMainForm& form)
{
    QStringList out;
    for (QAction* top : form.menuBar()->actions()) {
        out << top->text();
        dump(top->menu(), "  ", out);
    }
    return out;
}

} // namespace

TEST_F(Menus, MenuBarHoldsEveryItemWithItsTextGroupAndShortcut)
{
    // Replaces the settings file written by SetUp() before form() builds the window. The host of
    // this address is what the F.A.Q. item shows in brackets in the list below.
    writeMachineFile("[Web]\nFaqUrl=https://www.velmora.example/faq\n");
    const QStringList expected = {
        "&File",
        "  Nuovo documento",
        "  &Apri documento ... [Ctrl+F12]",
        "  &Chiudi documento",
        "  ---",
        "  &Salva [Ctrl+S]",
        "  Salva con &nome ...",
        "  ---",
        "  &Esci",
        "&Modifica",
        "  &Taglia [Ctrl+X]",
        "  &Copia [Ctrl+C]",
        "  &Incolla [Ctrl+V]",
        "  Duplica [F7]",
        "  ---",
        "  Appendi [Ctrl+Ins]",
        "  Inserisci [Shift+Ins]",
        "  Elimina [Ctrl+Del]",
        "  ---",
        "  Annulla [Ctrl+Z] (hidden)",
        "  ---",
        "  Sposta su",
        "  Sposta giù",
        "Operazioni",
        "  Importazione dati da altra pratica ...",
        "  Importazione dati da Lunaro ...",
        "  Importazione dati da Pradelto ...",
        "  Importazione dati da Tolv ...",
        "  Importazione committenti da ZELT Studio Tecnico ...",
        "  Importazione dati del tecnico da ZELT Studio Tecnico ...",
        "  ---",
        "  Importazione dati immobili da visura catastale (PDF) ...",
        "  Importazione dati immobili da visura catastale (XML) ...",
        "&Stampe",
        "  Stampa relazione di Due Diligence ...",
        "  Componi relazione di Due Diligence ...",
        "  Composizione documenti integrativi",
        "  Stampa brogliaccio immobili ",
        "  Esporta brogliaccio immobili (formato XLS)",
        "Strumenti",
        "  Impostazioni generali ...",
        "  Modifica testi base",
        "    ---",
        "    Crea nuovo testo base ...",
        "  Modifica schemi superfici",
        "    Appartamento",
        "    Villa unifamiliare",
        "    ---",
        "    Crea nuovo schema ...",
        "  Tabelle di sistema",
        "    Comuni (e zone urbanistiche) ...",
        "    ---",
        "    Criteri di ponderazione (superficie commerciale) ...",
        "    Servitù esistenti (o da costituire) ...",
        "    Vincoli...",
        "    Altra documentazione ...",
        "    ---",
        "    Professionisti ...",
        "  ---",
        "  Database browser ...",
        "  Informazioni di sistema ...",
        "  ---",
        "  Ricerca aggiornamenti su internet ...",
        "Fi&nestra",
        "  Finestre affiancate orizzontalmente",
        "  Finestre affiancate verticalmente",
        "  Finestre in cascata",
        "  Windows aperte",
        "&?",
        "  Help",
        "  Manuale d'uso in PDF (download) ...",
        "  Assistenza tecnica",
        "    Avvia assistenza remota ...",
        "    Apri ticket di assistenza tecnica",
        "    Consulta le F.A.Q. (www.velmora.example)",
        "  Ultime novità introdotte ...",
        "  ---",
        "  Informazioni sul programma ...",
    };
    // The program folder of the tests holds two surface schemes and no base texts.
    const QStringList got = menuDump(form());
    // Lists are compared whole, so one missing, extra or moved item fails the test; the full dump
    // is printed to make the difference easy to find.
    EXPECT_EQ(got, expected) << got.join('\n').toStdString();
}

TEST_F(Menus, ToolBarHoldsItsButtonsInGroups)
{
    QStringList got;
    // Separators become "|", so the joined string checks the grouping as well as the order of the
    // buttons.
    for (QAction* a : form().findChild<QToolBar*>("dxBarManagerBar2")->actions())
        got << (a->isSeparator() ? QString("|") : a->objectName());
    EXPECT_EQ(got.join(' '),
        "btnNuovo btnApri btnSalva | btnTaglia btnCopia btnIncolla | btnAppendi btnInserisci btnElimina "
        "btnDuplica | "
        "btnSpostaSu btnSpostaGiu | btnHelp btnAssistenzaRemota | btnEsci");
    // The tool button widgets are found under the action's name plus "Button"; auto-repeat belongs
    // to the widget, not to the action.
    auto* su = form().findChild<QToolButton*>("btnSpostaSuButton");
    auto* nuovo = form().findChild<QToolButton*>("btnNuovoButton");
    ASSERT_TRUE(su && nuovo);
    // Holding the button down keeps moving the item up, whereas a held "btnNuovo" must not create
    // case after case.
    EXPECT_TRUE(su->autoRepeat());
    EXPECT_FALSE(nuovo->autoRepeat());
    EXPECT_FALSE(form().findChild<QToolBar*>("dxBarManagerBar2")->isMovable());
}

TEST_F(Menus, CaseCommandsAreEnabledOnlyWithAnActiveCaseWindow)
{
    const QStringList caseItems = { "btnSalva", "btnSalvaConNome", "btnChiudi", "btnAppendi", "btnInserisci",
        "btnElimina", "btnDuplica", "btnSpostaSu", "btnSpostaGiu", "btnCopia", "btnIncolla" };
    const QStringList caseMenus = { "mnuModifica", "mnuOperazioni", "mnuStampe" };
    // Renders each command as its name plus "+" or "-", so a failure shows at once which one
    // differs. The lambda reads the window anew at each call.
    auto states = [&] {
        QStringList out;
        for (const QString& name :
            caseItems + caseMenus + QStringList { "btnTaglia", "btnNuovo", "btnApri" }) {
            // A menu is enabled through its menuAction(), so names are tried as menus first and as
            // plain actions after. A name found as neither reads as "-", the same as a disabled
            // command.
            QMenu* menu = form().findChild<QMenu*>(name);
            const QAction* item = menu ? menu->menuAction() : form().azione(name);
            out << name + (item && item->isEnabled() ? "+" : "-");
        }
        return out.join(' ');
    };
    // Builds the string states() should give, in the same order of names. Only btnTaglia depends
    // on the focus; btnCopia and btnIncolla go with the case window, and btnNuovo and btnApri stay
    // on throughout.
    auto expected = [&](bool on, bool cut) {
        QStringList out;
        for (const QString& name : caseItems + caseMenus)
            out << name + (on ? "+" : "-");
        out << QString("btnTaglia") + (cut ? "+" : "-") << "btnNuovo+"
            << "btnApri+";
        return out.join(' ');
    };
    form();
    EXPECT_EQ(states(), expected(false, false));

    // The window already exists here, so the factory is passed on to it at once and serves the
    // next new case.
    useRecordingWindows();
    form().btnNuovoClick();
    ASSERT_NE(form().casoAttivo(), nullptr);
    EXPECT_EQ(states(), expected(true, false));

    // "&Taglia" follows the focus: on inside a text editor of the case window.
    auto* editor = new QLineEdit(form().casoAttivo());
    // Shown before it is focused, because a hidden widget does not receive the focus until it is
    // shown.
    editor->show();
    editor->setFocus();
    // focusWidget() reports a widget only for the active window, so the main window is activated
    // before the items are refreshed.
    QApplication::setActiveWindow(&form());
    form().UpdateItems();
    // Separates a focus that never arrived, which is a problem of the test's surroundings, from
    // wrong enabling, which the next check looks for.
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(states(), expected(true, true));

    form().casoAttivo()->chiudi();
    // Carries out pending deleteLater() calls, which would otherwise wait for an event loop that
    // this test does not run, so that UpdateItems() sees the state after the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form().UpdateItems();
    EXPECT_EQ(states(), expected(false, false));
}

TEST_F(Menus, FileDrivenSubmenusListTheirFoldersSortedIgnoringCase)
{
    const QString testi = path("home/Testi");
    // The names mix upper and lower case in both stem and extension, to check that matching and
    // sorting ignore case. With a case-sensitive sort "atto di delega" would come last, after
    // "Nota".
    writeFile(testi + "/Nota.rtf", "{\\rtf1}");
    writeFile(testi + "/Lettera A&B.RTF", "{\\rtf1}");
    writeFile(testi + "/atto di delega.PDF", "%PDF");
    // An extension that neither submenu lists.
    writeFile(testi + "/Elenco.DOC", "doc");
    // A folder whose name ends in a listed extension: it must not turn up as a document.
    QDir().mkpath(testi + "/Cartella.RTF");
    form();

    QStringList composizione;
    QStringList paths;
    for (QAction* a : form().menuComposizioneDocumentiIntegrativi()->actions()) {
        // Installed default texts are left out, so the expected list holds only the files written
        // above.
        if (isInstalledBaseText(a->property("descrizione").toString()))
            continue;
        composizione << a->text();
        // The "descrizione" property carries the full path, with extension and single "&", while
        // the item's text is only for display.
        paths << a->property("descrizione").toString();
    }
    // The "&" of the file name is doubled in the text, since Qt takes a single one as the mark of
    // a keyboard mnemonic.
    EXPECT_EQ(composizione, (QStringList { "atto di delega", "Lettera A&&B", "Nota" }));
    EXPECT_EQ(paths,
        (QStringList { testi + "/atto di delega.PDF", testi + "/Lettera A&B.RTF", testi + "/Nota.rtf" }));

    QStringList testiBase;
    for (QAction* a : form().menuModificaTestiBase()->actions())
        testiBase << (a->isSeparator() ? QString("---") : a->text());
    // The editing submenu takes the RTF files only, so the PDF is absent here although the
    // composition submenu lists it.
    EXPECT_EQ(testiBase, (QStringList { "Lettera A&&B", "Nota", "---", "Crea nuovo testo base ..." }));

    // Rebuilt on demand from the folder as it is now.
    QFile::remove(testi + "/Nota.rtf");
    // The rebuild must replace the old items: the three files less the deleted one leave two,
    // while appending to the old items would give five.
    form().AggiungiMenu(form().menuComposizioneDocumentiIntegrativi(), testi, "RTF", "PDF");
    const QList<QAction*> rebuilt = form().menuComposizioneDocumentiIntegrativi()->actions();
    EXPECT_EQ(std::count_if(rebuilt.begin(), rebuilt.end(),
                  [](QAction* a) { return !isInstalledBaseText(a->property("descrizione").toString()); }),
        2);
}

TEST_F(Menus, BaseTextItemsOpenTheEditorAndSchemeItemsTheirTable)
{
    writeFile(path("home/Testi/Nota.RTF"), "{\\rtf1}");
    QStringList opened;
    services.MostraModificaTestiBase = [&](const QString& file) { opened << "testo " + file; };
    services.MostraTabellaCriteriSuperfici = [&](const QString& file) { opened << "schema " + file; };
    // Hands the services to a window that already exists; when there is none yet, form() passes
    // them on as it creates it.
    applyServices();
    // The files come before the bar and the "Crea nuovo" item, so the first action is a file: Nota
    // here, and Appartamento among the schemes.
    form().menuModificaTestiBase()->actions().first()->trigger();
    form().menuModificaSchemiSuperfici()->actions().first()->trigger();
    EXPECT_EQ(opened,
        (QStringList { "testo " + path("home/Testi/Nota.RTF"),
            "schema " + Settaggi::cSystemPath + "/SCHEMISUPERFICI/Appartamento.CDS" }));
}

// --- New surface scheme -------------------------------------------------------------------------

TEST_F(Menus, NewSchemeIsCopiedFromTheTemplateOpenedAndListed)
{
    QString shown;
    services.MostraTabellaCriteriSuperfici = [&](const QString& file) { shown = file; };
    applyServices();
    // Queued before the trigger, because the name is asked for while trigger() runs and there is
    // no later moment to answer.
    m_input.answer(QString("Capannone"));
    action("btnCreaNuovoSchemaSuperfici")->trigger();

    // An assertion rather than an expectation, as the lines below index the first element.
    ASSERT_EQ(m_input.shown().size(), 1);
    EXPECT_EQ(m_input.shown()[0].caption, "Crea schema superfici");
    EXPECT_EQ(m_input.shown()[0].prompt, "Nome dello schema:");
    // Read after the trigger, when the window has started: SetUp() clears cSystemPath, so an
    // earlier read would give a path without its folder.
    const QString scheme = Settaggi::cSystemPath + "/SCHEMISUPERFICI/Capannone.CDS";
    EXPECT_EQ(shown, scheme);
    QFile made(scheme);
    // EMPTY is the template; the new file must equal it byte for byte.
    QFile empty(Settaggi::cSystemPath + "/SCHEMISUPERFICI/EMPTY");
    ASSERT_TRUE(made.open(QIODevice::ReadOnly) && empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), empty.readAll());
    QStringList items;
    // Reads the submenu again without asking for a rebuild, so creating the scheme must itself
    // have refreshed the list.
    for (QAction* a : form().menuModificaSchemiSuperfici()->actions())
        items << a->text();
    EXPECT_TRUE(items.contains("Capannone")) << items.join('|').toStdString();
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

// One reply to the overwrite question and its outcome. The name becomes the end of the test's
// name, so it may hold only letters, digits and underscores and must be unique in the table.
struct ExistingSchemeCase
{
    const char* name;
    int answer;
    bool overwritten;
};

// Adds GetParam() to the ordinary fixture, so each parameter gets its own window, folders and
// scripted dialogs.
class ExistingScheme : public MainWindowFixture, public ::testing::WithParamInterface<ExistingSchemeCase>
{
};

TEST_P(ExistingScheme, AsksBeforeOverwriting)
{
    const ExistingSchemeCase& c = GetParam();
    // Creates the window first: its start fills cSystemPath, which the next line needs to find the
    // scheme.
    form();
    const QString scheme = Settaggi::cSystemPath + "/SCHEMISUPERFICI/Villa unifamiliare.CDS";
    QFile before(scheme);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Keeps the content in memory, because the file itself may be overwritten by the click below.
    const QByteArray original = before.readAll();
    int opened = 0;
    services.MostraTabellaCriteriSuperfici = [&](const QString&) { ++opened; };
    applyServices();
    // The two answers serve two different dialogs: the typed name, which matches an installed
    // scheme, and then the question that this match raises.
    m_input.answer(QString("Villa unifamiliare"));
    m_boxes.answer(c.answer);
    form().btnCreaNuovoSchemaSuperficiClick();

    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text, "Schema già esistente. Sovrascriverlo?");
    // Cancel is the default, so pressing Enter without reading keeps the existing scheme.
    EXPECT_EQ(m_boxes.shown()[0].defaultButton, MessageButton::Cancel);
    QFile after(scheme);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Overwriting shows as a change of content, which requires the installed scheme to differ from
    // the template. With mrCancel the content is equal, so the comparison gives false, as the
    // table expects.
    EXPECT_EQ(after.readAll() != original, c.overwritten);
    // Giving up must also leave the editor closed.
    EXPECT_EQ(opened, c.overwritten ? 1 : 0);
}

const ExistingSchemeCase kExistingSchemeCases[] = {
    { "ok_overwrites", mrOk, true },
    { "cancel_gives_up", mrCancel, false },
};

// The generator turns the case name into the suffix, as in
// "Answers/ExistingScheme.AsksBeforeOverwriting/ok_overwrites".
INSTANTIATE_TEST_SUITE_P(Answers, ExistingScheme, ::testing::ValuesIn(kExistingSchemeCases),
    [](const auto& info) { return std::string(info.param.name); });

// A name the user might type and the program must refuse; the typed text is decoded as UTF-8
// before it is queued.
struct RefusedNameCase
{
    const char* name;
    const char* typed;
};

class RefusedSchemeName : public MainWindowFixture, public ::testing::WithParamInterface<RefusedNameCase>
{
};

// Compares the file names in the system folder and in the schemes folder before and after the
// refusal. Both are needed, since a name such as "../OPZIONI" would lead out of the schemes folder
// into its parent.
TEST_P(RefusedSchemeName, IsExplainedAndWritesNothing)
{
    form();
    const QDir system(Settaggi::cSystemPath);
    // Hidden entries are included, otherwise a file made from ".nascosto" would go unnoticed.
    const QStringList before = system.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList schemesBefore = QDir(surfaceschemes::folder()).entryList(QDir::Files | QDir::Hidden);
    m_input.answer(QString::fromUtf8(GetParam().typed));
    form().btnCreaNuovoSchemaSuperficiClick();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Information);
    // The shared message has no final full stop; the box adds it.
    EXPECT_EQ(m_boxes.shown()[0].text, surfaceschemes::refusedNameMessage() + ".");
    EXPECT_EQ(system.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(surfaceschemes::folder()).entryList(QDir::Files | QDir::Hidden), schemesBefore);
}

// Path separators of both kinds, a leading dot and a name of spaces only. The doubled backslash is
// the C++ escape for a single one.
const RefusedNameCase kRefusedNames[] = {
    { "parent_folder", "../OPZIONI" },
    { "slash", "uffici/nuovo" },
    { "backslash", "uffici\\nuovo" },
    { "leading_dot", ".nascosto" },
    { "blank", "   " },
};

INSTANTIATE_TEST_SUITE_P(Names, RefusedSchemeName, ::testing::ValuesIn(kRefusedNames),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Menus, SchemeNameCancelledOrEmptyDoesNothing)
{
    form();
    // The answers are used in order: the first click gets a cancelled dialog, the second an
    // accepted one with no text. Both end silently, unlike a name of spaces, which is refused with
    // a message.
    m_input.answer(std::nullopt);
    m_input.answer(QString());
    form().btnCreaNuovoSchemaSuperficiClick();
    form().btnCreaNuovoSchemaSuperficiClick();
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    // The file that would appear if the extension were added to a name with no characters.
    EXPECT_FALSE(QFileInfo::exists(surfaceschemes::folder() + "/.CDS"));
}

// --- Service entries ----------------------------------------------------------------------------

TEST_F(Menus, EveryServiceEntryCallsItsDialog)
{
    QStringList calls;
    // Makes a callback that logs one name. The name is captured by value because the parameter is
    // gone when the callback runs, while the list is shared by reference.
    auto record = [&](const QString& name) { return [&calls, name] { calls << name; }; };
    services.MostraSelezioneTestoBase = [&] {
        calls << "selezione";
        // An empty result stands for no text chosen, and the entry must then end without a
        // message.
        return QString();
    };
    services.MostraTabellaCriteriSuperfici = [&](const QString& scheme) { calls << "criteri:" + scheme; };
    services.MostraTabellaComuni = record("comuni");
    services.MostraTabellaServitu = record("servitu");
    services.MostraTabellaAltraDocumentazione = record("altra");
    services.MostraTabellaVincoli = record("vincoli");
    services.MostraTabellaProfessionisti = record("professionisti");

    // Triggered in the order of the expected list, so a service wired to the wrong entry shows up
    // as a swapped name.
    for (const char* name : { "btnCreaNuovoTestoBase", "btnCRITERISUP", "btnComuniZoneUrbanistiche",
             "btnServitu", "btnAltraDocumentazione", "btnVincoli", "btnTabellaProfessionisti" })
        action(name)->trigger();
    // Nothing follows "criteri:" because this entry opens the table without a scheme, whereas the
    // scheme items pass the path of their file.
    EXPECT_EQ(calls,
        (QStringList { "selezione", "criteri:", "comuni", "servitu", "altra", "vincoli", "professionisti" }));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(Menus, AnEntryWithoutItsDialogSaysSo)
{
    const char* const entries[] = { "btnCreaNuovoTestoBase", "btnCRITERISUP", "btnComuniZoneUrbanistiche",
        "btnServitu", "btnAltraDocumentazione", "btnVincoli", "btnTabellaProfessionisti" };
    for (const char* name : entries)
        action(name)->trigger();
    // One box for each entry: an entry that stayed silent, or spoke twice, would change the count.
    ASSERT_EQ(m_boxes.shown().size(), int(std::size(entries)));
    for (const auto& shown : m_boxes.shown())
        EXPECT_EQ(shown.text, "Funzione non ancora disponibile.");
}

TEST_F(Menus, SupportOpensTheTicketWizardAndRemoteAssistanceAsksConsentFirst)
{
    QTemporaryDir work;
    const QString saved = Settaggi::cTempPath;
    Settaggi::cTempPath = work.path();
    ScriptedModalDialogs dialogs;
    action("btnAssistenza")->trigger();
    action("btnAssistenzaRemota")->trigger(); // consent refused: nothing more
    Settaggi::cTempPath = saved;
    // Captions come in the order of opening, so a further dialog after the refused consent would
    // make the list too long.
    EXPECT_EQ(dialogs.captions(),
        (QStringList { "Creazione ticket di assistenza tecnica", "Consenso al trattamento dati" }));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(Menus, HelpOpensTheOneHelpFile)
{
    // The program folder with a help file.
    const QString bin = path("bin");
    // Written before the action creates the window; the program folder made by SetUp() has no help
    // file of its own.
    writeFile(bin + "/HELP.CHM", "help");
    action("btnHelp")->trigger();
    EXPECT_EQ(m_shell.opened(), QStringList { bin + "/HELP.CHM" });
    // The path that was opened and the one the window reports must agree.
    EXPECT_EQ(m_shell.opened().first(), form().fileAiuto());
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(Menus, HelpWithoutItsFileNamesTheFileItLookedFor)
{
    action("btnHelp")->trigger();
    EXPECT_TRUE(m_shell.opened().isEmpty());
    // The message names the full path that was tried, so that the user can see where the file is
    // expected.
    EXPECT_EQ(m_boxes.texts(),
        QStringList { "Impossibile avviare il file\r\nFile non trovato: " + path("bin") + "/HELP.CHM." });
}

TEST_F(Menus, ManualUpdateCheckOpensTheUpdateDialog)
{
    ScriptedModalDialogs dialogs;
    action("btnRicercaAggiornamentiInternet")->trigger();
    EXPECT_EQ(dialogs.captions(), QStringList { "Auto aggiornamento" });
    EXPECT_TRUE(m_shell.opened().isEmpty());
}

TEST_F(Menus, WebPagesComeFromTheSettings)
{
    // Three addresses, of which the last is a local file rather than a web page. All are in place
    // before the first action creates the window.
    writeMachineFile("[Web]\nReleaseNotesUrl=https://www.velmora.example/novita\n"
                     "FaqUrl=https://www.velmora.example/faq\nManualUrl=file:///etc/passwd\n");
    action("btnUltimeNovita")->trigger();
    action("btnConsultaFAQ")->trigger();
    action("btnManuale")->trigger();
    EXPECT_EQ(m_shell.openedUrls(),
        (QList<QUrl> {
            QUrl("https://www.velmora.example/novita"), QUrl("https://www.velmora.example/faq") }));
    // The single message belongs to the manual: its file address is reported as if none were set,
    // and nothing is opened for it.
    EXPECT_EQ(m_boxes.texts(), QStringList { "Indirizzo della pagina non impostato." });
}

TEST_F(Menus, HintCommandsStayOutOfTheStatusBar)
{
    QLabel* panel = form().pannelloSuggerimenti();
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack.
    QStatusTipEvent salva("Salva");
    QCoreApplication::sendEvent(&form(), &salva);
    EXPECT_EQ(panel->text(), "Salva");
    // A hint that carries a command, with parts divided by semicolons. The panel must keep the
    // earlier text, which is why an ordinary hint was sent first.
    QStatusTipEvent comando("TROVACAP;CAP;COMUNE");
    QCoreApplication::sendEvent(&form(), &comando);
    EXPECT_EQ(panel->text(), "Salva");
}

// --- Windows ------------------------------------------------------------------------------------

TEST_F(Menus, WindowListFollowsTheMdiAreaAndActivatesTheChosenWindow)
{
    useRecordingWindows();
    form().btnNuovoClick();
    CaseWindow* first = form().casoAttivo();
    form().btnNuovoClick();
    CaseWindow* second = form().casoAttivo();
    ASSERT_NE(first, second);

    // The list is filled when the menu is about to open, so the signal is emitted by hand instead
    // of popping the menu up.
    emit form().menuWindows()->aboutToShow();
    QList<QAction*> entries = form().menuWindows()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "Nuovo documento");
    // A second unnamed case gets a number, so the two entries can be told apart.
    EXPECT_EQ(entries[1]->text(), "Nuovo documento (1)");
    EXPECT_FALSE(entries[0]->isChecked());
    // The check mark follows the active window, here the one created last.
    EXPECT_TRUE(entries[1]->isChecked());
    entries[0]->trigger();
    EXPECT_EQ(form().casoAttivo(), first);

    second->chiudi();
    emit form().menuWindows()->aboutToShow();
    // Pending deletions are not flushed here, so a closed window must leave the list without
    // waiting for them.
    EXPECT_EQ(form().menuWindows()->actions().size(), 1);
}

TEST_F(Menus, TilingPutsTheWindowsInRowsOrColumns)
{
    useRecordingWindows();
    form().resize(900, 700);
    for (int i = 0; i < 3; ++i)
        form().btnNuovoClick();
    // The viewport is the space the windows share; it is measured once and used for both rows and
    // columns.
    const QRect area = form().mdiArea()->viewport()->rect();
    auto geometries = [&] {
        QList<QRect> out;
        // Follows the order of btnWindows(), so row or column i belongs to the i-th window of that
        // list.
        for (CaseWindow* w : form().btnWindows())
            out << w->mdiSubWindow()->geometry();
        return out;
    };

    action("BtnFinestreOrizzontali")->trigger();
    QList<QRect> rows = geometries();
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].width(), area.width());
        // One pixel of tolerance, because a height that is not a multiple of three cannot be split
        // evenly.
        EXPECT_NEAR(rows[i].height(), area.height() / 3, 1);
        // Multiplying before dividing spreads the remainder: a height of 500 gives tops at 0, 166
        // and 333, while 500 / 3 * 2 would give 332.
        EXPECT_EQ(rows[i].top(), area.height() * i / 3);
        EXPECT_FALSE(form().btnWindows()[i]->mdiSubWindow()->isMaximized());
    }

    action("brnFinestreVerticali")->trigger();
    QList<QRect> columns = geometries();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(columns[i].height(), area.height());
        EXPECT_EQ(columns[i].left(), area.width() * i / 3);
    }

    action("btnFinestreCascata")->trigger();
    QList<QRect> cascade = geometries();
    // Only the downward steps are checked, not their size, which depends on the style.
    EXPECT_LT(cascade[0].top(), cascade[1].top());
    EXPECT_LT(cascade[1].top(), cascade[2].top());
}

TEST_F(Menus, MainWindowPicture)
{
    writeFile(path("home/Testi/Lettera di incarico.RTF"), "{\\rtf1}");
    writeMachineFile("[Web]\nFaqUrl=https://www.velmora.example/faq\n");
    form().resize(1100, 700);
    newCase();
    // Runs the event loop for a moment so that the window is laid out and painted before it is
    // grabbed.
    QTest::qWait(200);
    const QString folder = QString(ARDEVO_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QImage window = form().grab().toImage();
    // The only check on the pictures: they are saved under the build folder to be looked at, not
    // compared with a reference.
    ASSERT_FALSE(window.isNull());
    window.save(folder + "/mainwindow.png");
    int i = 0;
    for (QAction* top : form().menuBar()->actions()) {
        QMenu* menu = top->menu();
        // These menus have not been opened, so they are given their proper size before being
        // drawn.
        menu->adjustSize();
        // The counter is raised before use, so "&File" becomes menu1.png and "&?" menu7.png.
        menu->grab().save(QStringLiteral("%1/menu%2.png").arg(folder).arg(++i));
    }
}
