/*
 * Builds the main window and runs its start-up in two stages. The constructor creates the shared
 * datasets, splash and status bar, then reads the folder settings and skin. The first show event
 * loads the reference tables and currency options and runs the update check; any of these can end
 * the program through terminaApplicazione(), which sets m_terminata so that the remaining start-up
 * is skipped. A command-line document waits for a timer, whose handler passes the path on by
 * signal.
 */
#include "frame/Main.h"

#include "frame/RicercaAggiornamenti.h"
#include "frame/Skin.h"
#include "frame/core/AggiornaDati.h"
#include "frame/core/AutoUpdateSchedule.h"
#include "frame/core/ComponentTexts.h"
#include "frame/core/DefaultSetup.h"
#include "frame/core/FolderSettings.h"
#include "frame/core/KeyboardLocks.h"
#include "frame/core/OpzioniValuta.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"

#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPixmap>
#include <QProgressBar>
#include <QShowEvent>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

TMainForm* MainForm = nullptr;

namespace {

const QString kTitolo = QStringLiteral("Ardevo");
const QString kVersione = QStringLiteral("v. 1.01b");
constexpr int kSplashMs = 2000;
constexpr int kTimerOpenMs = 100;

// Shows the lock keys' state in the keyboard panel from the key events of the main window, case
// windows included (they live inside it).
class KeyboardPanel : public QObject
{
public:
    // The label is also the QObject parent, so the filter is deleted with the label and cannot
    // outlive the pointer it writes to.
    explicit KeyboardPanel(QLabel* panel)
        : QObject(panel)
        , m_panel(panel)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            // The previous state goes in and the new one comes out, so what is known about the
            // locks carries over from one key event to the next.
            m_locks = keyboardLocksAfterKey(
                key->nativeModifiers(), key->key(), event->type() == QEvent::KeyPress, m_locks);
            m_panel->setText(keyboardLocksText(m_locks));
        }
        // The base filter returns false, so the key still reaches the widget it was meant for; the
        // panel only observes.
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* m_panel;
    KeyboardLocks m_locks;
};

} // namespace

TMainForm::TMainForm(const QStringList& argomenti, QWidget* parent)
    : QMainWindow(parent)
    , m_argomenti(argomenti)
    , m_mdiArea(new QMdiArea(this))
    , m_progressBar(new QProgressBar(this))
    , m_hintLabel(new QLabel(this))
    , m_versionLabel(new QLabel(this))
    , m_keysLabel(new QLabel(this))
    , m_timerOpen(new QTimer(this))
{
    ClientDataSetCOMUNI = new dataset::DataSet(this);
    ClientDataSetCOMUNIFORLOOKUP = new dataset::DataSet(this);
    ClientDataSetUFFICI = new dataset::DataSet(this);
    ClientDataSetQUALITATERRENI = new dataset::DataSet(this);
    ClientDataSetCOMUNI->setObjectName(QStringLiteral("ClientDataSetCOMUNI"));
    ClientDataSetCOMUNIFORLOOKUP->setObjectName(QStringLiteral("ClientDataSetCOMUNIFORLOOKUP"));
    ClientDataSetUFFICI->setObjectName(QStringLiteral("ClientDataSetUFFICI"));
    ClientDataSetQUALITATERRENI->setObjectName(QStringLiteral("ClientDataSetQUALITATERRENI"));
    ClientDataSetSOGGETTICOPIA = new dataset::DataSet(this);
    ClientDataSetSOGGETTICOPIA->setObjectName(QStringLiteral("ClientDataSetSOGGETTICOPIA"));
    CreaSoggetti(ClientDataSetSOGGETTICOPIA, QString());
    // Set before the start-up steps below, so code they call can already find the window.
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kTitolo);
    // The case windows inside take the program's icon from here.
    setWindowIcon(QIcon(QStringLiteral(":/ardevo/ardevo.png")));

    const QPixmap splashPicture(QStringLiteral(":/ardevo/splash.png"));
    // Without the picture m_splash stays null, which is why later code tests it before use.
    if (!splashPicture.isNull()) {
        m_splash = std::make_unique<QSplashScreen>(splashPicture);
        m_splash->show();
        QCoreApplication::processEvents(); // paint it now: the event loop starts later
        // Closing only hides the splash; the object stays valid until m_splash is destroyed. With
        // the splash as the timer's context, the call is dropped if the splash goes first.
        QTimer::singleShot(kSplashMs, m_splash.get(), &QWidget::close);
    }

    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);

    statusBar()->setObjectName(QStringLiteral("dxStatusBar1"));
    m_hintLabel->setObjectName(QStringLiteral("dxStatusBar1Panel0"));
    m_versionLabel->setObjectName(QStringLiteral("dxStatusBar1Panel1"));
    m_progressBar->setObjectName(QStringLiteral("cxProgressBar1"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedWidth(160);
    m_progressBar->setValue(0);
    m_keysLabel->setObjectName(QStringLiteral("dxStatusBar1Panel3"));
    statusBar()->addWidget(m_hintLabel, 1);
    statusBar()->addPermanentWidget(m_versionLabel);
    statusBar()->addPermanentWidget(m_progressBar);
    statusBar()->addPermanentWidget(m_keysLabel);

    m_timerOpen->setObjectName(QStringLiteral("TimerOpen"));
    m_timerOpen->setSingleShot(true);
    m_timerOpen->setInterval(kTimerOpenMs);
    connect(m_timerOpen, &QTimer::timeout, this, &TMainForm::TimerOpenTimer);

    resize(1024, 720);
    creaComandi();
    FormCreate();
    FormCreateComandi();
}

TMainForm::~TMainForm()
{
    // Runs first, while the members and child widgets still exist.
    FormDestroy();
    // Clears the global only if it still points here, so a window created later keeps its entry.
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate()
{
    // The hint and active-form hooks and the companion program's messages belong to the
    // window's commands and are connected there.

    if (SeparatoriUguali())
        MostraMessaggio(AvvisoSeparatori());

    Settaggi::lAmministratore = VerificaAmministratore();
    // The result gates both folder preparations below. A failure in either is shown but does not
    // stop the start-up at this stage.
    m_programKeyFound = LeggiImpostazioniCartelle();
    // First start of this user: the folders the program writes are filled from the installed
    // defaults (and from then on get any default they lack).
    QString errore;
    if (m_programKeyFound && !PreparaCartelleUtente(&errore))
        MostraErrore(errore);

    btnMRUItem = LeggiDocumentiRecenti();

    // The folder is taken only if it exists; otherwise the open dialog's starting folder stays
    // empty.
    if (!Settaggi::cDataPath.isEmpty() && QFileInfo(Settaggi::cDataPath).isDir())
        m_cartellaInizialeApri = Settaggi::cDataPath;

    if (m_programKeyFound && !PreparaCartellaLavoro(&errore))
        MostraErrore(errore);
    removeDeadWorkFoldersAtStartUp();

    m_fileAiuto = Settaggi::cBinPath + QStringLiteral("/HELP.CHM");
    // The OR adds maximized and keeps the other state flags.
    setWindowState(windowState() | Qt::WindowMaximized);

    Settaggi::lUsaSkin = LeggiUsaSkin(Settaggi::cSystemPath);
    ApplicaSkin();
    const QColor mdiColour = ColoreSkin(kNomeSkin, QStringLiteral("MdiColor"));
    m_mdiArea->setBackground(
        mdiColour.isValid() ? QBrush(mdiColour) : QBrush(palette().color(QPalette::Dark)));
}

// Qt can deliver show events repeatedly, for instance after a hide, but the start-up steps must
// run once; m_shown lets only the first through.
void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    // Set before FormShow(), so a show event arriving while that method is still running returns
    // early.
    m_shown = true;
    // The native window exists by the time of the first show. Filtering it, rather than this
    // widget, sees keys before they are dispatched to the focused child.
    if (QWindow* window = windowHandle())
        window->installEventFilter(new KeyboardPanel(m_keysLabel));
    FormShow();
    if (!m_terminata)
        FormShowComandi();
}

// The steps run in order and stop at the first fatal one. Since terminaApplicazione() only
// requests the end, each such branch must return by itself.
void TMainForm::FormShow()
{
    if (Settaggi::cBinPath.isEmpty()) {
        terminaApplicazione();
        return;
    }
    // The program never changes its current directory: relative command-line paths were made
    // absolute at launch, and every folder it uses is absolute.
    if (!QFileInfo(Settaggi::cBinPath).isDir()) {
        MostraErrore(QStringLiteral("Cartella del programma inesistente: ") + Settaggi::cBinPath);
        terminaApplicazione();
        return;
    }
    if (Settaggi::cTempPath.isEmpty()) {
        terminaApplicazione();
        return;
    }
    Settaggi::FormatSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    setWindowTitle(kTitolo);

    // Only starts the countdown: the path is checked when the timer fires, which needs a running
    // event loop.
    if (!m_argomenti.isEmpty())
        m_timerOpen->start();

    Settaggi::cDocumentiPath = cartellaDocumentiUtente();

    ImpostaTestiItalianiComponenti();

    cxStyleTREELIST = ColoreSkin(kNomeSkin, QStringLiteral("ContentColor"));
    cxStyleTREELISTODD = ColoreSkin(kNomeSkin, QStringLiteral("ContentOddColor"));
    cxStyleTREELISTEVEN = ColoreSkin(kNomeSkin, QStringLiteral("ContentEvenColor"));

    QString errore;
    // A failure here is reported and the start-up goes on, unlike the tables below, whose failure
    // ends the program.
    if (!AggiornaStrutturaIntestazione(&errore))
        MostraErrore(errore);

    // The currency options are not read when a reference table fails, so errore still describes
    // the first failure.
    if (!CaricaTabelleRiferimento(&errore) || !CaricaOpzioniValuta(&errore)) {
        MostraErrore(errore);
        terminaApplicazione();
        return;
    }

    // The three file-driven submenus are built by the window's commands.

    QString setup;
    // Hides the splash before the search, so it does not cover what is shown there.
    const auto check = [this] {
        if (m_splash)
            m_splash->hide();
        return RicercaAggiornamenti(true, this);
    };
    if (!EseguiControlloAggiornamentoAutomatico(
            Settaggi::cSystemPath + QStringLiteral("/AUTOUPDATE.CDS"), Oggi(), check, &setup, &errore)) {
        MostraErrore(errore);
        terminaApplicazione();
        return;
    }
    // Once the downloaded setup has started, this run ends without completing its own start-up.
    if (AvviaSetupScaricato(setup)) {
        terminaApplicazione();
        return;
    }

    m_versionLabel->setText(kVersione);
}

// Stops at the first table that fails; those loaded before it stay open. On false, errore holds
// the message, so it must not be null; on success it is left untouched.
bool TMainForm::CaricaTabelleRiferimento(QString* errore)
{
    const struct
    {
        QList<dataset::DataSet*> dataSets;
        const char* file;
        const char* index;
    } tables[] = {
        // The lookup copy is a second dataset of the same file, read once.
        { { ClientDataSetCOMUNI, ClientDataSetCOMUNIFORLOOKUP }, "COMUNI.CDS", "COMUNE" },
        { { ClientDataSetUFFICI }, "UFFICI.CDS", "CITTA" },
        { { ClientDataSetQUALITATERRENI }, "QUALITATERRENI.CDS", "DESCRIZIONE;IDUNICO" },
    };
    for (const auto& table : tables) {
        const QString file = Settaggi::cSystemPath + QLatin1Char('/') + QLatin1String(table.file);
        dataset::DataPacket packet;
        QString reason;
        // A missing file is reported with an empty reason, an existing but unreadable one with the
        // loader's own reason.
        if (!dataset::loadPacketFile(file, packet, &reason)) {
            *errore = messaggioTabellaSistema(file, EsisteFile(file) ? reason : QString());
            return false;
        }
        for (dataset::DataSet* dataSet : table.dataSets) {
            try {
                // A further copy shares the first one's values and sorted order.
                if (dataSet == table.dataSets.first())
                    dataSet->fromPacket(packet);
                else
                    dataSet->fromDataSet(*table.dataSets.first());
                // Inside the try as well, so an error while setting the index is reported against
                // the file like a bad packet.
                dataSet->setIndexFieldNames(QLatin1String(table.index));
            } catch (const dataset::DataSetError& error) {
                // Closes the dataset that failed, so it is not left open half prepared.
                dataSet->close();
                *errore = messaggioTabellaSistema(file, error.message());
                return false;
            }
        }
    }
    return true;
}

// Only the first argument counts: with a.KR6 and b.KR6, b.KR6 is ignored. The member is filled
// before the signal because the receiver reads the path from there. A path that does not exist, or
// an empty one, brings up the message instead.
void TMainForm::TimerOpenTimer()
{
    m_timerOpen->stop();
    cFileNameParametro = m_argomenti.value(0);
    if (QFileInfo::exists(cFileNameParametro))
        emit documentoDaAprire(cFileNameParametro);
    else
        MostraMessaggio(cFileNameParametro + QStringLiteral("\r\nParametro non valido"));
}

void TMainForm::terminaApplicazione()
{
    // showEvent() tests this flag after FormShow() and then skips FormShowComandi().
    m_terminata = true;
    if (m_splash)
        m_splash->close();
    hide();
    // Queued, so that the end also holds when the event loop has not started yet.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
