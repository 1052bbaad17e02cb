/*
 * Leads the user through a program update in a modal wizard: welcome, version check and download,
 * final page. What the Next button does depends on the current page, while the check and the
 * download run asynchronously and report by signals that set the labels and buttons. The dialog
 * ends through chiudi(), which stores a result string: a marker or the path of the downloaded
 * package. RicercaAggiornamenti() returns that string, and AvviaSetupScaricato() opens it only if
 * it is an absolute path to an existing file.
 */
#include "frame/RicercaAggiornamenti.h"

#include "frame/ModalDialog.h"
#include "frame/core/AutoUpdate.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/ServizioWeb.h"
#include "platform/net/HttpsClient.h"
#include "ui_AutoUpdate.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

using autoupdate::StatoControllo;

namespace {

// The markers share the result string with file paths; not being absolute paths, they make
// AvviaSetupScaricato() return false.
const QString kNoUpdate = QStringLiteral("NOUPDATE");
const QString kAnnullaOp = QStringLiteral("ANNULLAOP");
// This caption is also state: btnAnnullaClick() compares the button's text with it, so changing
// the caption changes what the button does.
const QString kAnnulla = QStringLiteral("Annulla");

} // namespace

TAutoUpdateForm::TAutoUpdateForm(bool automatico, QWidget* parent)
    : QDialog(parent)
    , lAuto(automatico)
    , m_ui(std::make_unique<Ui::TAutoUpdateForm>())
{
    m_ui->setupUi(this);
    const ImpostazioniWeb web = LeggiImpostazioniWeb();
    m_releaseNotes = web.releaseNotesUrl;
    m_client = new net::HttpsClient(opzioniClient(web), this);
    m_check = new autoupdate::UpdateCheck(*m_client, web.host, this);
    m_download = new autoupdate::UpdateDownload(*m_client, this);
    // The paid-upgrade texts are parked in dynamic properties and become visible only if the check
    // reports a paid version.
    m_ui->lblHintNovita->setProperty("testoPagamento", web.paidUpgradeText2);
    m_ui->lblHintAvanti->setProperty("testoPagamento", web.paidUpgradeText1);

    // Show: the first page, the automatic-mode line only when opened at start-up.
    m_ui->PageControl->setCurrentWidget(m_ui->pageBenvenuto);
    m_ui->lblAutomatico->setVisible(lAuto);
    m_ui->btnNovita->setVisible(false);
    m_ui->groupStatoDownload->setVisible(false);
    m_ui->btnAvanti->setDefault(true);

    connect(m_ui->btnAvanti, &QPushButton::clicked, this, &TAutoUpdateForm::btnAvantiClick);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &TAutoUpdateForm::btnAnnullaClick);
    connect(m_ui->btnNovita, &QPushButton::clicked, this, &TAutoUpdateForm::btnNovitaClick);
    connect(m_check, &autoupdate::UpdateCheck::statusChanged, m_ui->lblStato, &QLabel::setText);
    connect(m_check, &autoupdate::UpdateCheck::finished, this, &TAutoUpdateForm::controlloTerminato);
    connect(m_download, &autoupdate::UpdateDownload::progress, this, &TAutoUpdateForm::downloadProgress);
    connect(m_download, &autoupdate::UpdateDownload::finished, this, &TAutoUpdateForm::downloadTerminato);
}

// Removes the package of a cancelled update. This waits until the dialog is destroyed, after
// chiudi() has stopped a running download; cFileName is set only when a download starts.
TAutoUpdateForm::~TAutoUpdateForm()
{
    if (cResult == kAnnullaOp && !cFileName.isEmpty() && EsisteFile(cFileName))
        QFile::remove(cFileName);
}

void TAutoUpdateForm::btnAvantiClick()
{
    QWidget* page = m_ui->PageControl->currentWidget();
    if (page == m_ui->pageBenvenuto) {
        // Stays disabled until the check finds a free update, so a second click cannot start a
        // download without a link.
        m_ui->btnAvanti->setEnabled(false);
        m_ui->PageControl->setCurrentWidget(m_ui->pageControllo);
        avviaControllo();
    } else if (page == m_ui->pageControllo) {
        avviaDownload();
    } else if (page == m_ui->pageFine) {
        // Only a package whose signature verified reaches this page.
        chiudi(cFileName);
    }
}

void TAutoUpdateForm::avviaControllo()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack in Qt, so each set needs exactly one restore. Both
    // controlloTerminato() and chiudi() may do it; the flag lets only the first.
    m_cursoreAttesa = true;
    cLink.clear();
    cVersioneSito.clear();
    m_ui->lblDettaglio->clear();
    m_check->start();
}

void TAutoUpdateForm::controlloTerminato(const autoupdate::RisultatoControllo& result)
{
    if (m_cursoreAttesa) {
        m_cursoreAttesa = false;
        QGuiApplication::restoreOverrideCursor();
    }
    const auto nonDisponibile = [this] {
        m_ui->lblStato->setText(QStringLiteral("Connessione non disponibile"));
        m_ui->lblDettaglio->setText(QStringLiteral("Impossibile stabilire il collegamento al sito"));
        // Any caption but "Annulla" also makes the button close at once, without the question
        // about cancelling.
        m_ui->btnAnnulla->setText(QStringLiteral("Chiudi"));
        m_ui->btnAvanti->setEnabled(false);
    };
    switch (result.stato) {
    case StatoControllo::NonRaggiungibile:
    case StatoControllo::ErroreTrasferimento:
        nonDisponibile();
        MostraErrore(result.errore);
        return;
    case StatoControllo::NonDisponibile:
        nonDisponibile();
        return;
    default:
        break;
    }
    cVersioneSito = result.risposta.versione;
    cLink = result.risposta.link.toString();
    if (result.stato == StatoControllo::NessunAggiornamento) {
        m_ui->lblStato->setText(QStringLiteral("Nessun aggiornamento attualmente disponibile"));
        m_ui->btnAvanti->setEnabled(false);
        m_ui->btnAnnulla->setText(QStringLiteral("Fine"));
    } else if (result.stato == StatoControllo::APagamento) {
        m_ui->lblStato->setText(
            QStringLiteral("E' disponibile un aggiornamento a pagamento alla v. ") + cVersioneSito);
        m_ui->btnAvanti->setVisible(false);
        m_ui->btnAnnulla->setText(QStringLiteral("Chiudi"));
        // Set before the texts, so that markup in the configured strings is shown literally.
        m_ui->lblHintAvanti->setTextFormat(Qt::PlainText);
        m_ui->lblHintNovita->setTextFormat(Qt::PlainText);
        m_ui->lblHintAvanti->setText(m_ui->lblHintAvanti->property("testoPagamento").toString());
        m_ui->lblHintNovita->setText(m_ui->lblHintNovita->property("testoPagamento").toString());
    } else {
        m_ui->lblStato->setText(
            QStringLiteral("E' disponibile un aggiornamento gratuito alla versione ") + cVersioneSito);
        m_dimensione = result.dimensione;
        // A negative size means unknown; the detail label then stays empty, as avviaControllo()
        // left it.
        if (m_dimensione >= 0)
            m_ui->lblDettaglio->setText(autoupdate::testoDimensione(m_dimensione));
        m_ui->btnAvanti->setEnabled(true);
        m_ui->btnNovita->setVisible(true);
    }
}

// Needs the version and link stored by a successful check. After a failed transfer the user can
// press Next again, which restarts here with the same file name and a bar at 0.
void TAutoUpdateForm::avviaDownload()
{
    lDownloadInCorso = true;
    m_ui->groupStatoDownload->setVisible(true);
    m_ui->btnAvanti->setEnabled(false);
    m_ui->btnNovita->setEnabled(false);
    cFileName = autoupdate::nomeFileSetup(autoupdate::cartellaAggiornamenti(), cVersioneSito);
    dTime.start();
    // Clamped to the int range: a size of -1 gives 0, and 3,000,000,000 gives 2,147,483,647 until
    // the first progress signal sets the scaled maximum.
    m_ui->ProgressBarDownload->setMaximum(int(qMin<qint64>(qMax<qint64>(m_dimensione, 0), INT_MAX)));
    m_ui->ProgressBarDownload->setValue(0);
    m_download->start(QUrl(cLink), cFileName, autoupdate::fileChiavePubblica());
}

void TAutoUpdateForm::downloadProgress(qint64 received, qint64 total)
{
    if (!lDownloadInCorso)
        return;
    if (total <= 0)
        total = m_dimensione;
    // Progress bars count in int: large packages are shown in kilobytes.
    const bool scaled = total > INT_MAX;
    // For a total of 3,000,000,000 bytes the maximum is 2,929,687, and 1,500,000,000 received
    // shows as 1,464,843. With an unknown total both maximum and value are 0.
    m_ui->ProgressBarDownload->setMaximum(int(scaled ? total / 1024 : qMax<qint64>(total, 0)));
    m_ui->ProgressBarDownload->setValue(
        int(scaled ? received / 1024 : qMin(received, qMax<qint64>(total, 0))));
    m_ui->lblStatoDownload->setText(autoupdate::testoProgresso(received, total, dTime.elapsed()));
}

void TAutoUpdateForm::downloadTerminato(bool ok, bool rejected, const QString& error)
{
    lDownloadInCorso = false;
    // A cancelled download, or a failure without a message, ends silently and leaves the widgets
    // alone.
    if (cResult == kAnnullaOp || (!ok && error.isEmpty()))
        return;
    if (!ok) {
        m_ui->groupStatoDownload->setVisible(false);
        if (rejected) {
            // A package that fails the signature check is gone; the dialog ends.
            MostraErrore(error);
            chiudi(kAnnullaOp);
            return;
        }
        MostraErrore(error);
        m_ui->btnAvanti->setEnabled(true);
        m_ui->btnNovita->setEnabled(true);
        return;
    }
    // Read from the saved file, because the announced size may have been unknown.
    const qint64 total = QFileInfo(cFileName).size();
    m_ui->ProgressBarDownload->setValue(m_ui->ProgressBarDownload->maximum());
    m_ui->lblStatoDownload->setText(autoupdate::testoProgresso(total, total, 0));
    m_ui->lblFileSalvato->setText(autoupdate::testoFileSalvato(cFileName));
    m_ui->btnAvanti->setEnabled(true);
    m_ui->btnAnnulla->setText(kAnnulla);
    m_ui->PageControl->setCurrentWidget(m_ui->pageFine);
}

// The caption is tested first, then the page. On the check page a refusal of the question leaves
// the download running; elsewhere the dialog closes with cResult unchanged.
void TAutoUpdateForm::btnAnnullaClick()
{
    if (m_ui->btnAnnulla->text() != kAnnulla) {
        chiudi(kNoUpdate);
        return;
    }
    if (m_ui->PageControl->currentWidget() == m_ui->pageControllo) {
        if (!ChiediOkAnnulla(
                QStringLiteral("Annullare il download del service pack?"), MessageButton::Cancel))
            return;
        chiudi(kAnnullaOp);
        return;
    }
    chiudi(cResult);
}

// Escape and the window's close button arrive here too, so they follow the Cancel button's rules.
// The dialog really closes through done() in chiudi(); calling reject() there would recurse.
void TAutoUpdateForm::reject() { btnAnnullaClick(); }

void TAutoUpdateForm::btnNovitaClick() { ApriPaginaWeb(m_releaseNotes); }

void TAutoUpdateForm::chiudi(const QString& result)
{
    // Stored before cancel(), so that a finished signal raised by it already sees the final result
    // in downloadTerminato().
    cResult = result;
    if (m_download->running())
        m_download->cancel();
    if (m_cursoreAttesa) {
        m_cursoreAttesa = false;
        QGuiApplication::restoreOverrideCursor();
    }
    // An empty result would equal a cFileName that is still empty, hence the second test.
    done(result == cFileName && !result.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
}

QString RicercaAggiornamenti(bool automatico, QWidget* parent)
{
    TAutoUpdateForm form(automatico, parent);
    EseguiModale(form);
    // The string is copied before the form's destructor runs; the dialog code from exec() is not
    // used.
    return form.cResult;
}

bool AvviaSetupScaricato(const QString& risultato)
{
    const QFileInfo file(risultato);
    if (risultato.isEmpty() || !file.isAbsolute() || !EsisteFile(risultato))
        return false;
    const int codice = ShellOpenSeam::instance().open(risultato);
    // Follows the ShellExecute convention: 33 or more is success, while a code such as 2 leads to
    // the error box, which names the file so the user can find it.
    if (codice > 32)
        return true;
    MostraErrore(QStringLiteral("Impossibile avviare l'installazione dell'aggiornamento (")
        + MotivoErroreApertura(codice, risultato)
        + QStringLiteral(").\r\n\r\nIl file verificato si trova in: ") + risultato);
    return false;
}
