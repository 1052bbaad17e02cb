// The main window's menus, tool bar, cover panel and companion link.

#include "frame/Main.h"
#include "frame/core/CaseSchema.h"
#include "platform/companion/CompanionLink.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// Names of the sibling programs whose documents the case imports.
const QString kProgrammaKR1 = QStringLiteral("Lunaro");
const QString kProgrammaKR3 = QStringLiteral("Pradelto");
const QString kProgrammaTOLV = QStringLiteral("Tolv");

// One row of the icon table: the action's object name, the icon's name in the theme, and the style
// icon used if the theme has none. SP_CustomBase stands for "no style icon" in this table.
struct IconConfig
{
    const char* action;
    const char* theme;
    QStyle::StandardPixmap fallback;
};

// Each first column must name an action made in creaComandi(): the loop there uses the result of
// azione() without a test. A command that is not listed has no icon.
const IconConfig kIcons[] = {
    { "btnNuovo", "document-new", QStyle::SP_FileIcon },
    { "btnApri", "document-open", QStyle::SP_DialogOpenButton },
    { "btnSalva", "document-save", QStyle::SP_DialogSaveButton },
    { "btnSalvaConNome", "document-save-as", QStyle::SP_DialogSaveButton },
    { "btnChiudi", "document-close", QStyle::SP_DialogCloseButton },
    { "btnTaglia", "edit-cut", QStyle::SP_CustomBase },
    { "btnCopia", "edit-copy", QStyle::SP_CustomBase },
    { "btnIncolla", "edit-paste", QStyle::SP_CustomBase },
    { "btnAppendi", "list-add", QStyle::SP_FileDialogNewFolder },
    { "btnInserisci", "insert-object", QStyle::SP_CustomBase },
    { "btnElimina", "list-remove", QStyle::SP_TrashIcon },
    { "btnDuplica", "edit-copy", QStyle::SP_CustomBase },
    { "btnSpostaSu", "go-up", QStyle::SP_ArrowUp },
    { "btnSpostaGiu", "go-down", QStyle::SP_ArrowDown },
    { "btnUndo", "edit-undo", QStyle::SP_CustomBase },
    { "btnHelp", "help-browser", QStyle::SP_DialogHelpButton },
    { "btnAssistenzaRemota", "preferences-desktop-remote-desktop", QStyle::SP_ComputerIcon },
    { "btnEsci", "application-exit", QStyle::SP_DialogCloseButton },
    { "btnImpostazioni", "preferences-system", QStyle::SP_CustomBase },
    { "btnAbout", "help-about", QStyle::SP_MessageBoxInformation },
};

// Turns a menu caption into text for status tips and tool tips, where ampersands have no meaning:
// "Fi&nestra" becomes "Finestra" and "A && B" becomes "A & B".
QString plainText(const QString& caption)
{
    QString text = caption;
    // Doubled ampersands are parked as a control character, so that removing the single ones does
    // not take them too.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

/// The host of a web address, for the caption of the FAQ item.
QString hostOf(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address);
    // An address in which no host can be found is shown as it stands.
    return url.host().isEmpty() ? address : url.host();
}

} // namespace

// Makes a command with the window as parent, which azione() relies on to find it. The object name
// is the key for menus, tool bar, icons and connections alike, so renaming one means changing all
// of these places.
QAction* TMainForm::nuovaAzione(const QString& name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    // The tip is the caption without its ampersands. It reaches the hint label through the
    // window's event().
    action->setStatusTip(plainText(text));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// Searches the window's direct children, so recent entries and the actions of submenus, which have
// other parents, cannot be picked up by mistake. An unknown name gives null, which callers mostly
// do not test.
QAction* TMainForm::azione(const QString& name) const
{
    for (QAction* action : findChildren<QAction*>(name, Qt::FindDirectChildrenOnly))
        return action;
    return nullptr;
}

// Order matters: the actions come first, since icons, menus and tool bar look them up by name. The
// MDI area must already exist for the cover, and FormCreateComandi() has to run later, because it
// connects these actions and the companion link.
void TMainForm::creaComandi()
{
    // Set before the first fromTheme() call below, so that icons the current theme lacks are also
    // looked for there.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    // File
    nuovaAzione(QStringLiteral("btnNuovo"), QStringLiteral("Nuovo documento"));
    nuovaAzione(QStringLiteral("btnApri"), QStringLiteral("&Apri documento ..."),
        QKeySequence(Qt::CTRL | Qt::Key_F12));
    nuovaAzione(QStringLiteral("btnChiudi"), QStringLiteral("&Chiudi documento"));
    nuovaAzione(QStringLiteral("btnSalva"), QStringLiteral("&Salva"), QKeySequence(Qt::CTRL | Qt::Key_S));
    nuovaAzione(QStringLiteral("btnSalvaConNome"), QStringLiteral("Salva con &nome ..."));
    nuovaAzione(QStringLiteral("btnEsci"), QStringLiteral("&Esci"));

    // Modifica
    nuovaAzione(QStringLiteral("btnTaglia"), QStringLiteral("&Taglia"), QKeySequence(Qt::CTRL | Qt::Key_X));
    nuovaAzione(QStringLiteral("btnCopia"), QStringLiteral("&Copia"), QKeySequence(Qt::CTRL | Qt::Key_C));
    nuovaAzione(QStringLiteral("btnIncolla"), QStringLiteral("&Incolla"), QKeySequence(Qt::CTRL | Qt::Key_V));
    nuovaAzione(QStringLiteral("btnDuplica"), QStringLiteral("Duplica"), QKeySequence(Qt::Key_F7));
    nuovaAzione(
        QStringLiteral("btnAppendi"), QStringLiteral("Appendi"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    nuovaAzione(QStringLiteral("btnInserisci"), QStringLiteral("Inserisci"),
        QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    nuovaAzione(
        QStringLiteral("btnElimina"), QStringLiteral("Elimina"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Hidden rather than left out: creaMenu() still places it in its menu, so the name stays valid
    // there and in the icon table.
    nuovaAzione(QStringLiteral("btnUndo"), QStringLiteral("Annulla"), QKeySequence(Qt::CTRL | Qt::Key_Z))
        ->setVisible(false);
    nuovaAzione(QStringLiteral("btnSpostaSu"), QStringLiteral("Sposta su"));
    nuovaAzione(QStringLiteral("btnSpostaGiu"), QStringLiteral("Sposta giù"));

    // Operazioni
    nuovaAzione(QStringLiteral("btnImportaAltraPraticaKR6"),
        QStringLiteral("Importazione dati da altra pratica ..."));
    nuovaAzione(QStringLiteral("btnImportaKR1"),
        QStringLiteral("Importazione dati da ") + kProgrammaKR1 + QStringLiteral(" ..."));
    nuovaAzione(QStringLiteral("btnImportaKR3"),
        QStringLiteral("Importazione dati da ") + kProgrammaKR3 + QStringLiteral(" ..."));
    nuovaAzione(QStringLiteral("btnImportazioneTOLV"),
        QStringLiteral("Importazione dati da ") + kProgrammaTOLV + QStringLiteral(" ..."));
    nuovaAzione(QStringLiteral("btnImportazioneZELT"),
        QStringLiteral("Importazione committenti da ZELT Studio Tecnico ..."));
    nuovaAzione(QStringLiteral("btnImportazioneTecnicoZELT"),
        QStringLiteral("Importazione dati del tecnico da ZELT Studio Tecnico ..."));
    nuovaAzione(QStringLiteral("btnImportaVisura"),
        QStringLiteral("Importazione dati immobili da visura catastale (PDF) ..."));
    nuovaAzione(QStringLiteral("btnImportaVisuraXML"),
        QStringLiteral("Importazione dati immobili da visura catastale (XML) ..."));

    // Stampe
    const QString kind = caseschema::reportKindName();
    nuovaAzione(QStringLiteral("btnStampaFascicolo"),
        QStringLiteral("Stampa relazione di ") + kind + QStringLiteral(" ..."));
    nuovaAzione(QStringLiteral("btnComponiFascicolo"),
        QStringLiteral("Componi relazione di ") + kind + QStringLiteral(" ..."));
    nuovaAzione(
        QStringLiteral("btnStampaBrogliaccioImmobili"), QStringLiteral("Stampa brogliaccio immobili "));
    nuovaAzione(QStringLiteral("btnEsportaBrogliaccioImmobiliXLS"),
        QStringLiteral("Esporta brogliaccio immobili (formato XLS)"));

    // Strumenti
    nuovaAzione(QStringLiteral("btnImpostazioni"), QStringLiteral("Impostazioni generali ..."));
    nuovaAzione(QStringLiteral("btnDatabaseBrowser"), QStringLiteral("Database browser ..."));
    nuovaAzione(QStringLiteral("btnInfoSistema"), QStringLiteral("Informazioni di sistema ..."));
    nuovaAzione(QStringLiteral("btnRicercaAggiornamentiInternet"),
        QStringLiteral("Ricerca aggiornamenti su internet ..."));
    nuovaAzione(QStringLiteral("btnCreaNuovoTestoBase"), QStringLiteral("Crea nuovo testo base ..."));
    nuovaAzione(QStringLiteral("btnCreaNuovoSchemaSuperfici"), QStringLiteral("Crea nuovo schema ..."));
    nuovaAzione(
        QStringLiteral("btnComuniZoneUrbanistiche"), QStringLiteral("Comuni (e zone urbanistiche) ..."));
    nuovaAzione(QStringLiteral("btnCRITERISUP"),
        QStringLiteral("Criteri di ponderazione (superficie commerciale) ..."));
    nuovaAzione(QStringLiteral("btnServitu"), QStringLiteral("Servitù esistenti (o da costituire) ..."));
    nuovaAzione(QStringLiteral("btnVincoli"), QStringLiteral("Vincoli..."));
    nuovaAzione(QStringLiteral("btnAltraDocumentazione"), QStringLiteral("Altra documentazione ..."));
    nuovaAzione(QStringLiteral("btnTabellaProfessionisti"), QStringLiteral("Professionisti ..."));

    // Finestra
    nuovaAzione(
        QStringLiteral("BtnFinestreOrizzontali"), QStringLiteral("Finestre affiancate orizzontalmente"));
    nuovaAzione(QStringLiteral("brnFinestreVerticali"), QStringLiteral("Finestre affiancate verticalmente"));
    nuovaAzione(QStringLiteral("btnFinestreCascata"), QStringLiteral("Finestre in cascata"));

    // ?
    const settings::SettingsStore machine(settings::Scope::Machine, settings::Access::ReadOnly);
    nuovaAzione(QStringLiteral("btnHelp"), QStringLiteral("Help"));
    nuovaAzione(QStringLiteral("btnManuale"), QStringLiteral("Manuale d'uso in PDF (download) ..."));
    nuovaAzione(QStringLiteral("btnAssistenzaRemota"), QStringLiteral("Avvia assistenza remota ..."));
    nuovaAzione(QStringLiteral("btnAssistenza"), QStringLiteral("Apri ticket di assistenza tecnica"));
    QString faq = QStringLiteral("Consulta le F.A.Q.");
    // The caption is fixed now, while apriPaginaWeb() reads the same setting at the click. A
    // change made while the program runs alters the page opened but not the text shown.
    const QString faqAddress = machine.readString(QStringLiteral("Web"), QStringLiteral("FaqUrl"));
    // Without an address the caption stays plain, with no empty brackets. An ampersand in the
    // address is doubled so that the menu does not take it as a shortcut mark.
    if (!faqAddress.isEmpty())
        faq += QStringLiteral(" (") + hostOf(faqAddress).replace(QLatin1Char('&'), QStringLiteral("&&"))
            + QLatin1Char(')');
    nuovaAzione(QStringLiteral("btnConsultaFAQ"), faq);
    nuovaAzione(QStringLiteral("btnUltimeNovita"), QStringLiteral("Ultime novità introdotte ..."));
    nuovaAzione(QStringLiteral("btnAbout"), QStringLiteral("Informazioni sul programma ..."));

    // Theme icons are looked up by name and decoded only when painted; the style's own icons
    // decode every size at once, so they are made only for the names the theme lacks.
    for (const IconConfig& config : kIcons) {
        QAction* action = azione(QString::fromLatin1(config.action));
        const QString theme = QString::fromLatin1(config.theme);
        QIcon icon = QIcon::fromTheme(theme);
        if (icon.isNull()) {
            // Some themes hold a drawing only in its symbolic form, so that name is tried before
            // the style's icon.
            icon = QIcon::fromTheme(theme + QStringLiteral("-symbolic"));
            // An icon can be found and yet offer no sizes; it then counts as missing.
            if (icon.isNull() || icon.availableSizes().isEmpty())
                icon = config.fallback == QStyle::SP_CustomBase ? QIcon()
                                                                : style()->standardIcon(config.fallback);
        }
        // Set on the action, so the menu entry and the tool bar button get the same icon.
        action->setIcon(icon);
    }

    creaMenu();
    creaBarraStrumenti();

    // A child of the MDI area, so it lies over the case windows once raised. It stays hidden until
    // apriFinestraCaso() shows it.
    m_copertura = new QWidget(m_mdiArea);
    m_copertura->setObjectName(QStringLiteral("cxGroupBoxNASCONDI"));
    m_copertura->setAutoFillBackground(true);
    m_copertura->setGeometry(m_mdiArea->rect());
    m_copertura->hide();
    // Lets the window's eventFilter() see the area's resizes and keep the cover at the same size.
    m_mdiArea->installEventFilter(this);

    // Made before FormCreateComandi() connects its signal. The window owns it and deletes it as
    // its child.
    m_companion = new companion::CompanionLink(this);
    m_companion->setObjectName(QStringLiteral("companionLink"));
}

// Places the commands in the menus by name and keeps pointers to the menus that are filled or
// switched later. Menus that nothing else needs stay local variables.
void TMainForm::creaMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("dxBarManagerBar1"));
    auto add = [this](QMenu* menu, const char* name) { menu->addAction(azione(QString::fromLatin1(name))); };
    // A null parent puts the menu on the menu bar, any other makes it a submenu. The name is set
    // both on the menu and on the action that opens it, so either can be found.
    auto newMenu = [this](QMenu* parent, const QString& name, const QString& title) {
        QMenu* menu = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };

    m_menuFile = newMenu(nullptr, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    for (const char* name : { "btnNuovo", "btnApri", "btnChiudi" })
        add(m_menuFile, name);
    m_menuFile->addSeparator();
    for (const char* name : { "btnSalva", "btnSalvaConNome" })
        add(m_menuFile, name);
    m_menuFile->addSeparator();
    // Last of the fixed items: the recent documents are appended below it each time the menu
    // opens.
    add(m_menuFile, "btnEsci");
    // Also fires for the first opening, so no recent entries have to be made here.
    connect(m_menuFile, &QMenu::aboutToShow, this, &TMainForm::aggiornaDocumentiRecenti);

    // UpdateItems() switches every action of this menu, and of the next two, with the presence of
    // a case. A command that must work without a case does not belong in them.
    m_menuModifica = newMenu(nullptr, QStringLiteral("mnuModifica"), QStringLiteral("&Modifica"));
    for (const char* name : { "btnTaglia", "btnCopia", "btnIncolla", "btnDuplica" })
        add(m_menuModifica, name);
    m_menuModifica->addSeparator();
    for (const char* name : { "btnAppendi", "btnInserisci", "btnElimina" })
        add(m_menuModifica, name);
    m_menuModifica->addSeparator();
    // Invisible for now, which leaves two separators next to each other; QMenu draws neighbouring
    // separators as one.
    add(m_menuModifica, "btnUndo");
    m_menuModifica->addSeparator();
    for (const char* name : { "btnSpostaSu", "btnSpostaGiu" })
        add(m_menuModifica, name);

    m_menuOperazioni = newMenu(nullptr, QStringLiteral("mnuOperazioni"), QStringLiteral("Operazioni"));
    for (const char* name : { "btnImportaAltraPraticaKR6", "btnImportaKR1", "btnImportaKR3",
             "btnImportazioneTOLV", "btnImportazioneZELT", "btnImportazioneTecnicoZELT" })
        add(m_menuOperazioni, name);
    m_menuOperazioni->addSeparator();
    for (const char* name : { "btnImportaVisura", "btnImportaVisuraXML" })
        add(m_menuOperazioni, name);

    m_menuStampe = newMenu(nullptr, QStringLiteral("mnuStampe"), QStringLiteral("&Stampe"));
    for (const char* name : { "btnStampaFascicolo", "btnComponiFascicolo" })
        add(m_menuStampe, name);
    // Made between the two groups of print commands, because addMenu() appends at the end and so
    // fixes its position. It stays empty until costruisciMenuFile() reads the folder.
    m_menuComposizione = newMenu(m_menuStampe, QStringLiteral("btnComposizioneDocumentiIntegrativi"),
        QStringLiteral("Composizione documenti integrativi"));
    for (const char* name : { "btnStampaBrogliaccioImmobili", "btnEsportaBrogliaccioImmobiliXLS" })
        add(m_menuStampe, name);

    QMenu* strumenti = newMenu(nullptr, QStringLiteral("mnuStrumenti"), QStringLiteral("Strumenti"));
    add(strumenti, "btnImpostazioni");
    // Kept in a member because AggiungiMenu() compares its argument with this pointer to choose
    // the click's action and the closing "new" item.
    m_menuModificaTestiBase
        = newMenu(strumenti, QStringLiteral("btnModificaTestiBase"), QStringLiteral("Modifica testi base"));
    m_menuModificaSchemiSuperfici = newMenu(
        strumenti, QStringLiteral("btnModificaSchemiSuperfici"), QStringLiteral("Modifica schemi superfici"));
    QMenu* tabelle
        = newMenu(strumenti, QStringLiteral("btnTabelleSistema"), QStringLiteral("Tabelle di sistema"));
    add(tabelle, "btnComuniZoneUrbanistiche");
    tabelle->addSeparator();
    for (const char* name : { "btnCRITERISUP", "btnServitu", "btnVincoli", "btnAltraDocumentazione" })
        add(tabelle, name);
    tabelle->addSeparator();
    add(tabelle, "btnTabellaProfessionisti");
    strumenti->addSeparator();
    for (const char* name : { "btnDatabaseBrowser", "btnInfoSistema" })
        add(strumenti, name);
    strumenti->addSeparator();
    add(strumenti, "btnRicercaAggiornamentiInternet");
    // Until the folders are read the two editing submenus hold only their "new" item.
    AggiungiMenu(m_menuModificaTestiBase, {}, {});
    // Must follow the two assignments above: AggiungiMenu() recognises these menus by their
    // pointers. An empty path gives no entries and reads no folder.
    AggiungiMenu(m_menuModificaSchemiSuperfici, {}, {});

    QMenu* finestra = newMenu(nullptr, QStringLiteral("mnuFinestra"), QStringLiteral("Fi&nestra"));
    for (const char* name : { "BtnFinestreOrizzontali", "brnFinestreVerticali", "btnFinestreCascata" })
        add(finestra, name);
    m_menuWindows = newMenu(finestra, QStringLiteral("btnWindows"), QStringLiteral("Windows aperte"));
    // The list of open cases is built at each opening, so opening, closing or renaming a case
    // needs no update of this menu.
    connect(m_menuWindows, &QMenu::aboutToShow, this, &TMainForm::aggiornaMenuWindows);

    QMenu* aiuto = newMenu(nullptr, QStringLiteral("mnuAiuto"), QStringLiteral("&?"));
    for (const char* name : { "btnHelp", "btnManuale" })
        add(aiuto, name);
    QMenu* assistenza
        = newMenu(aiuto, QStringLiteral("btnAssistenzaTecnica"), QStringLiteral("Assistenza tecnica"));
    for (const char* name : { "btnAssistenzaRemota", "btnAssistenza", "btnConsultaFAQ" })
        add(assistenza, name);
    add(aiuto, "btnUltimeNovita");
    aiuto->addSeparator();
    add(aiuto, "btnAbout");
}

// Uses the same actions as the menus, so enabling, icons and clicks need no code of their own
// here. creaComandi() must have made them before.
void TMainForm::creaBarraStrumenti()
{
    QToolBar* bar = addToolBar(QStringLiteral("Barra"));
    bar->setObjectName(QStringLiteral("dxBarManagerBar2"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // Together with the missing context menu set below, this keeps the user from hiding the bar,
    // for which no menu offers a way back.
    bar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Each inner list is one group of buttons, and its order is the order on screen.
    const QList<QList<const char*>> groups = {
        { "btnNuovo", "btnApri", "btnSalva" },
        { "btnTaglia", "btnCopia", "btnIncolla" },
        { "btnAppendi", "btnInserisci", "btnElimina", "btnDuplica" },
        { "btnSpostaSu", "btnSpostaGiu" },
        { "btnHelp", "btnAssistenzaRemota" },
        { "btnEsci" },
    };
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // A separator goes before each group but the first, so six groups get five separators and
        // none stands at either end.
        if (g > 0)
            bar->addSeparator();
        for (const char* name : groups.at(g)) {
            QAction* action = azione(QString::fromLatin1(name));
            bar->addAction(action);
            // The bar creates the button for an action by itself, so it has to be asked for
            // afterwards. The cast skips anything that is not a tool button.
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                // The button is named after its action, as in "btnNuovoButton", so the two can be
                // told apart when searched by name.
                button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
                // Set on the button alone: "&Apri documento ..." becomes "Apri documento ...", and
                // the action's own tool tip stays as it is.
                button->setToolTip(plainText(action->text()));
                // Holding either button down repeats the click, so an item can be moved several
                // places in one go.
                if (action == azione(QStringLiteral("btnSpostaSu"))
                    || action == azione(QStringLiteral("btnSpostaGiu")))
                    button->setAutoRepeat(true);
            }
        }
    }
}
