#include "case/CaseScanning.h"

#include "case/ScanWindow.h"
#include "case/SmallDialogs.h"
#include "case/core/ScanAssembly.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/WaitCursor.h"
#include "platform/scanner/Scanner.h"

#include <QDir>

ScanCommand::ScanCommand(QString tempRoot, std::function<ScanDestination()> destination, QWidget* window)
    : QObject(window)
    , m_tempRoot(std::move(tempRoot))
    , m_destination(std::move(destination))
    , m_parent(window)
{
}

ScanCommand::~ScanCommand()
{
    // The window's pages go with it; nothing is saved for a case being closed.
    delete m_window.data();
}

ScanWindow* ScanCommand::scanWindow() const { return m_window.data(); }

void ScanCommand::start()
{
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    QList<scanner::ScannerDevice> devices;
    {
        WaitCursor wait;
        devices = scanner::listDevicesBlocking();
    }
    if (devices.isEmpty()) {
        MostraMessaggio(QStringLiteral("Impossibile continuare. Nessuno scanner installato"));
        return;
    }
    int chosen = 0;
    if (devices.size() > 1) {
        QStringList names;
        for (const scanner::ScannerDevice& d : devices)
            names << d.displayName();
        chosen = MostraScanner(names, m_parent);
        if (chosen < 0 || chosen >= devices.size())
            return;
    }
    const scanner::ScannerDevice& device = devices.at(chosen);
    m_window = new ScanWindow(device.name, device.displayName(), m_tempRoot, m_parent);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_window, &ScanWindow::finished, this, &ScanCommand::assemble);
    // Each page is compressed as it comes, at the quality of the page shown now, so that little
    // is left to do when the scanner is closed.
    connect(m_window, &ScanWindow::pageAdded, this, [this] {
        if (m_window && m_destination)
            m_window->pages().prepare(m_destination().quality);
    });
    m_window->show();
}

void ScanCommand::assemble()
{
    if (!m_window)
        return;
    const QPointer<ScanWindow> window = m_window;
    // The window closes after this; a new press of the button may open another.
    m_window.clear();
    const ScanDestination to = m_destination ? m_destination() : ScanDestination();
    if (to.folder.isEmpty())
        return;
    WaitCursor wait;
    const QString path = QDir(to.folder).filePath(scanning::nextScanFileName(to.folder, to.prefix, to.id));
    QString error;
    if (!window->pages().assemble(to.quality, path, &error)) {
        MostraErrore(error);
        return;
    }
    emit saved(path);
}
