/*
 * Drives the support ticket wizard, from the connection page through sign-in and problem text to
 * attachments and sending. One Next button acts according to the current page, while replies from
 * the network arrive later in handlers that move the wizard on or give its controls back. Sign-in
 * must succeed before a ticket can be sent, because it supplies the e-mail address and code the
 * ticket carries. The attachment grid is itself the list of files, and m_reply holds the latest
 * request so that it can be aborted.
 */
#include "frame/Assistenza.h"

#include "frame/ConsensoTicket.h"
#include "frame/FileDialogs.h"
#include "frame/ModalDialog.h"
#include "frame/core/Assistenza.h"
#include "frame/core/InfoSistema.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/ServizioWeb.h"
#include "frame/core/Settaggi.h"
#include "platform/net/HttpsClient.h"
#include "ui_Assistenza.h"

#include <QAction>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHttpMultiPart>
#include <QMimeData>
#include <QNetworkReply>
#include <QTimer>

namespace {

// The icon column has no text; the full path sits in the description column, where elencoFile()
// reads it back.
constexpr int kColonnaIcona = 0;
constexpr int kColonnaDescrizione = 1;

// Title and description shown above a page. The literals are read as UTF-8 in mostraPagina(),
// since the descriptions contain accented letters.
struct Intestazione
{
    const char* titolo;
    const char* descrizione;
};

} // namespace

TAssistenzaForm::TAssistenzaForm(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TAssistenzaForm>())
{
    m_ui->setupUi(this);
    const ImpostazioniWeb web = LeggiImpostazioniWeb();
    m_host = web.host;
    m_titolo = web.productTitle;
    m_email = web.supportEmail;
    m_client = new net::HttpsClient(opzioniClient(web), this);

    auto* grid = m_ui->cxGridFILETableView1;
    grid->setHorizontalHeaderLabels({ QString(), QStringLiteral("File") });
    grid->horizontalHeader()->setSectionResizeMode(kColonnaIcona, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(kColonnaDescrizione, QHeaderView::Stretch);
    grid->verticalHeader()->setVisible(false);
    auto* aggiungi = new QAction(QStringLiteral("Aggiungi"), grid);
    aggiungi->setObjectName(QStringLiteral("actAggiungi"));
    aggiungi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // Limits the keys to the grid, and to the file page they are added to below, so that
    // Ctrl+Insert and Ctrl+Delete keep their editing meaning in the memo of the text page.
    aggiungi->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    auto* elimina = new QAction(QStringLiteral("Elimina"), grid);
    elimina->setObjectName(QStringLiteral("actElimina"));
    elimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    elimina->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(aggiungi);
    grid->addAction(elimina);
    // The page reaches both through its own shortcuts too, also while the grid is hidden.
    m_ui->dxWizardControlPageFILE->addAction(aggiungi);
    m_ui->dxWizardControlPageFILE->addAction(elimina);
    connect(aggiungi, &QAction::triggered, this, &TAssistenzaForm::btnAggiungiClick);
    connect(elimina, &QAction::triggered, this, &TAssistenzaForm::btnEliminaClick);
    connect(m_ui->btnAggiungi, &QPushButton::clicked, this, &TAssistenzaForm::btnAggiungiClick);
    connect(m_ui->btnElimina, &QPushButton::clicked, this, &TAssistenzaForm::btnEliminaClick);
    connect(m_ui->btnAvanti, &QPushButton::clicked, this, &TAssistenzaForm::btnAvantiClick);
    connect(m_ui->btnIndietro, &QPushButton::clicked, this, &TAssistenzaForm::btnIndietroClick);
    connect(m_ui->btnInvia, &QPushButton::clicked, this, &TAssistenzaForm::btnInviaClick);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    setAcceptDrops(true);

    // Runs before this wizard makes an archive of its own, which goes into the same folder.
    assistenza::pulisciCartellaLavoro(Settaggi::cTempPath);
    m_ui->lblProgresso->setVisible(false);
    m_ui->ProgressBarInvio->setVisible(false);
    mostraPagina(m_ui->dxWizardControlPageCONNESSIONE);
    m_ui->btnAvanti->setEnabled(false);
    m_ui->btnIndietro->setEnabled(false);
    m_ui->btnInvia->setEnabled(false);
    aggiornaElenco();

    // Leaves the connection page on view for half a second, then moves on without a click. The
    // page test matters because btnAvantiClick() acts on whatever page is current: a late shot on
    // the sign-in page would send a request.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_ui->dxWizardControlPageCONNESSIONE == m_ui->dxWizardControl->currentWidget())
            btnAvantiClick();
    });
    m_timer->start();
}

// abort() emits finished() synchronously, so the handlers are disconnected first; otherwise they
// would run against a dialog that is being destroyed. m_reply is a QPointer and is null once the
// reply has been deleted.
TAssistenzaForm::~TAssistenzaForm()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void TAssistenzaForm::mostraPagina(QWidget* page)
{
    static const Intestazione kConnessione { "Connessione",
        "Connessione al sito in corso. In caso di mancata connessione premere il pulsante Connetti" };
    static const Intestazione kLogin { "Accesso al sito", "" };
    static const Intestazione kTesto { "Descrizione assistenza",
        "Descrivere in maniera dettagliata il problema riscontrato" };
    static const Intestazione kFile { "Allega file",
        "Qualora lo si ritenga necessario, allegare uno o più file che possano essere d'aiuto per la "
        "risoluzione del "
        "problema" };
    // Any page other than the three tested gets the heading of the file page.
    const Intestazione& header = page == m_ui->dxWizardControlPageCONNESSIONE ? kConnessione
        : page == m_ui->dxWizardControlPageLOGIN                              ? kLogin
        : page == m_ui->dxWizardControlPageTESTO                              ? kTesto
                                                                              : kFile;
    // The title is wrapped in markup, so its own text has to be escaped.
    m_ui->lblTitolo->setText(
        QStringLiteral("<b>") + QString::fromUtf8(header.titolo).toHtmlEscaped() + QStringLiteral("</b>"));
    m_ui->lblDescrizione->setText(QString::fromUtf8(header.descrizione));
    m_ui->dxWizardControl->setCurrentWidget(page);
    if (page == m_ui->dxWizardControlPageTESTO)
        m_ui->cxMemoPROBLEMA->setFocus();
    else if (page == m_ui->dxWizardControlPageLOGIN)
        m_ui->editEmail->setFocus();
}

// Handles Next for the current page. On the sign-in page it only starts the request, and the reply
// handler changes the page. The file page has no branch because Next is disabled there and Send
// takes its place.
void TAssistenzaForm::btnAvantiClick()
{
    QWidget* page = m_ui->dxWizardControl->currentWidget();
    if (page == m_ui->dxWizardControlPageCONNESSIONE) {
        mostraPagina(m_ui->dxWizardControlPageLOGIN);
        m_ui->btnAvanti->setText(QStringLiteral("&Login"));
        m_ui->btnAvanti->setEnabled(true);
        m_ui->btnIndietro->setEnabled(false);
    } else if (page == m_ui->dxWizardControlPageLOGIN) {
        LoginAssistenza();
    } else if (page == m_ui->dxWizardControlPageTESTO) {
        // Text made only of spaces or line breaks counts as empty and keeps the user on this page.
        if (m_ui->cxMemoPROBLEMA->toPlainText().trimmed().isEmpty()) {
            MostraMessaggio(QStringLiteral("Descrivere in maniera dettagliata il problema riscontrato"));
            return;
        }
        m_ui->btnIndietro->setEnabled(true);
        m_ui->btnAvanti->setEnabled(false);
        m_ui->btnInvia->setEnabled(true);
        mostraPagina(m_ui->dxWizardControlPageFILE);
    }
}

// The only way back is from the files to the text; a signed-in user does not return to the sign-in
// page. The text and the file list stay in their widgets, so nothing typed is lost.
void TAssistenzaForm::btnIndietroClick()
{
    if (m_ui->dxWizardControl->currentWidget() != m_ui->dxWizardControlPageFILE)
        return;
    m_ui->btnIndietro->setEnabled(false);
    m_ui->btnAvanti->setEnabled(true);
    m_ui->btnInvia->setEnabled(false);
    mostraPagina(m_ui->dxWizardControlPageTESTO);
}

void TAssistenzaForm::LoginAssistenza()
{
    if (m_reply)
        m_reply->abort();
    const QUrl url = assistenza::indirizzoLogin(m_host, m_ui->editEmail->text(), m_ui->editPassword->text());
    m_reply = m_client->get(url);
    // No reply object means the request never started, so no finished() will follow. Returning
    // before the button is disabled and the wait cursor set leaves nothing to undo.
    if (!m_reply) {
        MostraErrore(QStringLiteral("Connessione non disponibile"));
        return;
    }
    net::HttpsClient::limitBody(m_reply, 4096);
    m_ui->btnAvanti->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The handler captures this pointer rather than reading m_reply, which may refer to a later
    // request by the time it runs.
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        QGuiApplication::restoreOverrideCursor();
        // The reply is the sender of the running signal, so it is deleted later rather than here,
        // and its status and body can still be read below.
        reply->deleteLater();
        m_ui->btnAvanti->setEnabled(true);
        if (net::HttpsClient::transportFailed(reply)) {
            MostraErrore(QStringLiteral("Connessione non disponibile"));
            return;
        }
        const assistenza::RispostaLogin risposta
            = assistenza::interpretaRispostaLogin(net::HttpsClient::status(reply), reply->readAll());
        if (risposta.esito == assistenza::EsitoLogin::Rifiutato) {
            MostraMessaggio(QStringLiteral("Indirizzo email o password non validi"));
            return;
        }
        if (risposta.esito != assistenza::EsitoLogin::Accettato)
            return;
        // Stored only after acceptance, so the ticket carries the identity the service confirmed.
        // InviaTicket() reads both values.
        cEmail = m_ui->editEmail->text();
        nCodiceTessaro = risposta.codice;
        // The password is not needed any more.
        m_ui->editPassword->clear();
        m_ui->btnAvanti->setText(QStringLiteral("A&vanti"));
        m_ui->btnIndietro->setEnabled(false);
        mostraPagina(m_ui->dxWizardControlPageTESTO);
    });
}

// Folders and missing paths are skipped silently. The same file may be listed twice: no comparison
// is made here, and InviaTicket() reports the files that the archive leaves out.
void TAssistenzaForm::aggiungiFile(const QStringList& files)
{
    auto* grid = m_ui->cxGridFILETableView1;
    QFileIconProvider icons;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile())
            continue;
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, kColonnaIcona, new QTableWidgetItem(icons.icon(info), QString()));
        // Each row needs this item, because elencoFile() and btnEliminaClick() use it without a
        // null check. The absolute path keeps the entry valid if the working directory changes.
        grid->setItem(row, kColonnaDescrizione, new QTableWidgetItem(info.absoluteFilePath()));
    }
    aggiornaElenco();
}

QStringList TAssistenzaForm::elencoFile() const
{
    QStringList files;
    const auto* grid = m_ui->cxGridFILETableView1;
    for (int row = 0; row < grid->rowCount(); ++row)
        files << grid->item(row, kColonnaDescrizione)->text();
    return files;
}

// Shows either the drop hint or the grid, never both. It has to be called after rows are added or
// removed.
void TAssistenzaForm::aggiornaElenco()
{
    const bool empty = m_ui->cxGridFILETableView1->rowCount() == 0;
    m_ui->lblTrascinaFile->setVisible(empty);
    m_ui->cxGridFILETableView1->setVisible(!empty);
}

void TAssistenzaForm::btnAggiungiClick()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Tutti i file(*.*)");
    request.parent = this;
    const QString file = FileDialogSeam::instance().getOpenFileName(request);
    if (!file.isEmpty())
        aggiungiFile({ file });
}

void TAssistenzaForm::btnEliminaClick()
{
    auto* grid = m_ui->cxGridFILETableView1;
    if (grid->rowCount() == 0)
        return;
    // currentRow() is -1 when no cell is current; the first row is taken then, which exists
    // because an empty grid has already returned.
    const int current = qMax(0, grid->currentRow());
    if (!ChiediSiNo(QStringLiteral("Eliminare il file ") + grid->item(current, kColonnaDescrizione)->text()
                + QStringLiteral("?"),
            MessageButton::No))
        return;
    QList<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        rows << current;
    // Rows are removed from the bottom up, since each removal shifts the rows below it. With rows
    // 1 and 3 chosen, removing 3 first leaves 1 in place; removing 1 first would turn old row 4
    // into row 3 and delete the wrong file.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        grid->removeRow(row);
    aggiornaElenco();
}

// Drags are accepted only on the file page. Qt sends no drop for a drag that was not accepted, so
// dropEvent() does not test the page again.
void TAssistenzaForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_ui->dxWizardControl->currentWidget() == m_ui->dxWizardControlPageFILE
        && (event->mimeData()->hasUrls() || event->mimeData()->hasText()))
        event->acceptProposedAction();
}

void TAssistenzaForm::dropEvent(QDropEvent* event)
{
    aggiungiFile(assistenza::fileTrascinati(*event->mimeData()));
    event->acceptProposedAction();
}

void TAssistenzaForm::btnInviaClick()
{
    // Consent is asked only when files are attached. A refusal leaves the page and its list
    // unchanged.
    if (m_ui->cxGridFILETableView1->rowCount() > 0 && !ChiediConsenso(false, this))
        return;
    InviaTicket();
}

// Puts the file page back in its working state after a failed send. btnAvanti is left alone, since
// it is disabled on that page anyway.
void TAssistenzaForm::riabilita()
{
    m_ui->dxWizardControl->setEnabled(true);
    m_ui->btnIndietro->setEnabled(true);
    m_ui->btnInvia->setEnabled(true);
    m_ui->btnAnnulla->setEnabled(true);
    m_ui->lblProgresso->setVisible(false);
    m_ui->ProgressBarInvio->setVisible(false);
}

// Runs in order: lock the controls, pack the files, check the size, build the form, post it. Each
// early exit calls riabilita(), or the wizard would stay locked. After a successful post,
// ticketInviato() takes over.
void TAssistenzaForm::InviaTicket()
{
    // Locks the text and file list while sending. Cancel is not disabled here: closing the wizard
    // destroys it, and the destructor aborts the upload.
    m_ui->dxWizardControl->setEnabled(false);
    m_ui->btnIndietro->setEnabled(false);
    m_ui->btnInvia->setEnabled(false);
    const QString archivio = assistenza::nomeArchivio(Settaggi::cTempPath, QDateTime::currentDateTime());
    const QStringList files = elencoFile();
    // Stays empty when no files are listed, and the form is then built without an archive path.
    QString allegato;
    if (!files.isEmpty()) {
        const assistenza::Archivio creato = assistenza::creaArchivio(files, archivio);
        if (!creato.ok) {
            MostraErrore(creato.errore);
            riabilita();
            return;
        }
        allegato = archivio;
        // Left-out files do not stop the ticket; the user is told which ones and sending continues
        // with the rest.
        if (!creato.esclusi.isEmpty())
            MostraMessaggio(
                QStringLiteral("I seguenti file non saranno allegati al ticket (nome già presente o "
                               "file non leggibile):\r\n- ")
                + creato.esclusi.join(QStringLiteral("\r\n- ")));
        // The limit applies to the finished archive, not to the sum of the files. An archive that
        // is too large is deleted at once, as a new attempt makes another.
        if (creato.dimensione > assistenza::kDimensioneMassima) {
            MostraMessaggio(assistenza::testoDimensioneEccessiva(creato.dimensione));
            QFile::remove(archivio);
            riabilita();
            return;
        }
    }
    const QString problema
        = assistenza::testoProblema(m_titolo, m_ui->cxMemoPROBLEMA->toPlainText(), TestoInfoSistema(false));
    QHttpMultiPart* form = assistenza::moduloTicket(cEmail, nCodiceTessaro, problema, allegato);
    if (m_reply)
        m_reply->abort();
    // A form that could not be built and a request that could not start both leave m_reply null,
    // so one test covers them.
    m_reply = form ? m_client->post(assistenza::indirizzoTicket(m_host), form) : nullptr;
    if (!m_reply) {
        MostraErrore(QStringLiteral("Connessione non disponibile"));
        riabilita();
        return;
    }
    m_ui->lblProgresso->setVisible(true);
    m_ui->ProgressBarInvio->setVisible(true);
    m_ui->ProgressBarInvio->setValue(0);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        // Qt reports a total of -1 when the size is unknown, and there is no proportion to show
        // then.
        if (total <= 0)
            return;
        // The progress bar takes int values. A total above INT_MAX is counted in units of 1024
        // bytes: 3221225472 becomes 3145728. Both numbers use the same scale, so the proportion is
        // kept.
        const int scale = total > INT_MAX ? 1024 : 1;
        m_ui->ProgressBarInvio->setMaximum(int(total / scale));
        m_ui->ProgressBarInvio->setValue(int(sent / scale));
    });
    // The archive path is captured by value because InviaTicket() has returned by the time the
    // reply finishes.
    connect(
        reply, &QNetworkReply::finished, this, [this, reply, archivio] { ticketInviato(reply, archivio); });
}

// Ends a send in one of three ways: a transport failure offers e-mail instead, a status other than
// 200 unlocks the page, and 200 confirms, deletes the archive and closes the wizard.
void TAssistenzaForm::ticketInviato(QNetworkReply* reply, const QString& archivio)
{
    reply->deleteLater();
    if (net::HttpsClient::transportFailed(reply)) {
        m_ui->btnAnnulla->setEnabled(true);
        m_ui->lblProgresso->setVisible(false);
        m_ui->ProgressBarInvio->setVisible(false);
        const QString errore = QStringLiteral(
            "Errore in fase di creazione del ticket. La richiesta di assistenza NON è stata inviata.");
        bool email = false;
        // The e-mail offer needs a support address; without one only the error is shown. No is the
        // default answer.
        if (m_email.isEmpty())
            MostraErrore(errore);
        else
            email = ChiediSiNo(errore
                    + QStringLiteral("\r\n\r\nInviare la richiesta di assistenza per e-mail a ") + m_email
                    + QStringLiteral("?"),
                MessageButton::No);
        if (email
            && !ShellOpenSeam::instance().openUrl(
                assistenza::linkEmail(m_email, m_titolo, TestoInfoSistema(true))))
            MostraErrore(QStringLiteral("Impossibile aprire il programma di posta elettronica"));
        // The wizard stays open even after the mail program was started, so the ticket can be
        // tried again.
        riabilita();
        return;
    }
    if (net::HttpsClient::status(reply) != 200) {
        riabilita();
        return;
    }
    MostraMessaggio(
        QStringLiteral("Il tuo ticket è stato creato correttamente. Un nostro tecnico prenderà in carico "
                       "la tua richiesta e ti risponderà nel più breve tempo possibile."));
    // Without attachments no archive was made, and remove() merely returns false.
    QFile::remove(archivio);
    accept();
}

void MostraAssistenza(QWidget* parent)
{
    // Must come before the form is built, because its constructor already cleans this folder and
    // InviaTicket() later writes the archive there.
    if (!assistenza::cartellaLavoroValida(Settaggi::cTempPath)) {
        MostraErrore(
            QStringLiteral("La cartella di lavoro del programma non è disponibile: impossibile creare il "
                           "ticket di assistenza"));
        return;
    }
    TAssistenzaForm form(parent);
    EseguiModale(form);
}
