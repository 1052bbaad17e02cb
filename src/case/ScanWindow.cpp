/*
 * Scans pages from one device into a temporary page store and announces them to the caller. The
 * session's signals drive the window, while m_scanning, m_finishing and m_done record its state.
 * Leaving by button, close box or Esc leads to finish(), which waits for a running scan to stop,
 * emits finished() and then discards the pages.
 */
#include "case/ScanWindow.h"

#include "frame/core/RoutineMessaggi.h"
#include "platform/scanner/Scanner.h"
#include "ui_ScanWindow.h"

#include <QCloseEvent>
#include <QPushButton>

using scanner::ScanStatus;

ScanWindow::ScanWindow(
    const QString& device, const QString& shownName, const QString& tempRoot, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ScanWindow>())
    , m_store(std::make_unique<scanning::ScanPageStore>(tempRoot))
    , m_service(new scanner::ScannerService(this))
    , m_device(device)
{
    ui->setupUi(this);
    setModal(false);
    ui->labelDevice->setText(QStringLiteral("Dispositivo: ") + shownName);
    // Stays disabled until the device has described its sources, and afterwards too if there is
    // just one.
    ui->comboSource->setEnabled(false);
    ui->progressPage->setRange(0, 100);

    scanner::SaneSession* session = m_service->session();
    connect(session, &scanner::SaneSession::deviceDescribed, this,
        [this](const QString&, const QStringList& sources, const QString& current) {
            ui->comboSource->addItems(sources);
            ui->comboSource->setCurrentText(current);
            ui->comboSource->setEnabled(sources.size() > 1);
            emit sourcesKnown();
        });
    connect(session, &scanner::SaneSession::progress, this, [this](int page, int percent) {
        // A negative percentage means the progress is unknown; a range of 0 to 0 makes the bar
        // show a busy animation.
        if (percent < 0)
            ui->progressPage->setRange(0, 0);
        else {
            ui->progressPage->setRange(0, 100);
            ui->progressPage->setValue(percent);
        }
    });
    connect(session, &scanner::SaneSession::pageScanned, this, [this](const QImage& page) {
        if (!m_store->addPage(page)) {
            // Cancels before the message opens, so the scan does not go on feeding pages behind
            // it.
            m_service->cancel();
            MostraErrore(m_store->errorString());
            return;
        }
        ui->labelPages->setText(QStringLiteral("Pagine acquisite: %1").arg(m_store->pageCount()));
        emit pageAdded(m_store->pageCount());
    });
    connect(session, &scanner::SaneSession::scanFinished, this, &ScanWindow::onScanFinished);
    connect(ui->buttonScan, &QPushButton::clicked, this, &ScanWindow::scanPages);
    connect(ui->buttonCancel, &QPushButton::clicked, this, &ScanWindow::cancelScan);
    connect(ui->buttonDone, &QPushButton::clicked, this, &ScanWindow::finish);
    // Asked for after the connections are made, so the answer finds its slot.
    m_service->describeDevice(device);
    updateButtons();
    // The window still opens without a usable store, but scanning stays disabled.
    if (!m_store->isValid())
        MostraErrore(m_store->errorString());
}

ScanWindow::~ScanWindow() = default;

QComboBox* ScanWindow::sourceCombo() const { return ui->comboSource; }

void ScanWindow::updateButtons()
{
    ui->buttonScan->setEnabled(!m_scanning && !m_finishing && m_store->isValid());
    ui->buttonCancel->setEnabled(m_scanning);
    ui->buttonDone->setEnabled(!m_finishing);
}

void ScanWindow::scanPages()
{
    if (m_scanning || m_finishing || !m_store->isValid())
        return;
    // Set before scan() is called: if the scan ended within that call, setting it afterwards would
    // leave the window stuck as scanning.
    m_scanning = true;
    ui->progressPage->setRange(0, 100);
    ui->progressPage->setValue(0);
    const QString source = ui->comboSource->currentText();
    // A document feeder is emptied in one go; a flatbed gives one page a press.
    const bool feeder = source.contains(QLatin1String("feeder"), Qt::CaseInsensitive)
        || source.contains(QLatin1String("ADF"), Qt::CaseInsensitive);
    m_service->scan(m_device, source, feeder);
    updateButtons();
}

void ScanWindow::cancelScan()
{
    if (m_scanning)
        m_service->cancel();
}

// Clears m_scanning first, because finish() at the end would otherwise cancel again and wait for a
// signal that has already come.
void ScanWindow::onScanFinished(ScanStatus status, const QString& message)
{
    m_scanning = false;
    ui->progressPage->setRange(0, 100);
    ui->progressPage->setValue(status == ScanStatus::Completed ? 100 : 0);
    // A failure while the window is closing is not shown.
    if (status == ScanStatus::Failed && !m_finishing)
        MostraErrore(message);
    updateButtons();
    emit scanEnded();
    if (m_finishing)
        finish();
}

// Can run twice for one closing. During a scan the first call cancels and returns, and
// onScanFinished calls again to complete the work. Once m_done is set, further calls do nothing,
// so finished() is emitted once.
void ScanWindow::finish()
{
    if (m_done)
        return;
    m_finishing = true;
    updateButtons();
    if (m_scanning) {
        // Finished once the scan has stopped (onScanFinished).
        m_service->cancel();
        return;
    }
    m_done = true;
    // Directly connected receivers can still read the pages here; they are discarded right after.
    emit finished();
    // The session's pages go now, not when the window is eventually deleted.
    m_store->discard();
    hide();
    // Deferred because this may run inside a signal from the session or a button that belongs to
    // the window.
    deleteLater();
}

// A close request is turned into finish(), which hides the window itself once no scan is running.
void ScanWindow::closeEvent(QCloseEvent* event)
{
    if (!m_done) {
        event->ignore();
        finish();
        return;
    }
    QDialog::closeEvent(event);
}

// Esc arrives here without a close event, so it needs its own way to finish().
void ScanWindow::reject() { finish(); }
