#pragma once

#include "case/core/ScanAssembly.h"

#include <QDialog>
#include <memory>

class QComboBox;

namespace Ui {
class ScanWindow;
}

namespace scanner {
class ScannerService;
enum class ScanStatus;
}

/// The scanner's window: modeless, it acquires pages from one SANE device while the case window
/// stays usable. "Acquisisci" reads one page (every page waiting in a document feeder), with a
/// progress bar; "Annulla" stops the page being read, which is dropped; "Fine" or closing the
/// window ends the session, stopping a scan in progress first. The pages are kept in the
/// session's private folder (ScanPageStore) until whoever receives finished() assembles them.
class ScanWindow : public QDialog
{
    Q_OBJECT

public:
    /// \a device: SANE name; \a shownName: what the window names it by; \a tempRoot: the work
    /// path, below which the session's folder is made.
    ScanWindow(
        const QString& device, const QString& shownName, const QString& tempRoot, QWidget* parent = nullptr);
    ~ScanWindow() override;

    scanning::ScanPageStore& pages() { return *m_store; }
    bool isScanning() const { return m_scanning; }
    /// The paper sources of the device ("Origine:"), filled once the device has described itself.
    QComboBox* sourceCombo() const;

    void scanPages();
    void cancelScan();
    /// Ends the session (as "Fine").
    void finish();

signals:
    /// A page was added (total so far).
    void pageAdded(int count);
    /// The device's paper sources are known.
    void sourcesKnown();
    /// A scan ended (the window goes on).
    void scanEnded();
    /// The session is over: the pages are ready in pages(); the window closes after this.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void onScanFinished(scanner::ScanStatus status, const QString& message);
    void updateButtons();

    std::unique_ptr<Ui::ScanWindow> ui;
    std::unique_ptr<scanning::ScanPageStore> m_store;
    scanner::ScannerService* m_service = nullptr;
    QString m_device;
    bool m_scanning = false;
    bool m_finishing = false;
    bool m_done = false;
};
