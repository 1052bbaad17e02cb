#pragma once

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class QThread;

/// Image acquisition from the scanners SANE knows.
///
/// Every SANE call runs on one worker thread owned by ScannerService: finding the devices can take
/// seconds (network backends) and reading a page blocks. Results come back as queued signals on
/// the thread that created the service (the user-interface thread).
///
/// Pages arrive as QImage in Format_RGB888 whatever the device sends (line art with set bits
/// black, grey of 8 or 16 bits, colour of 8 or 16 bits, three-pass colour), with the scan
/// resolution as dots per metre, so that width / dpi gives the page size.
namespace scanner {

/// A scanner as SANE lists it.
struct ScannerDevice
{
    QString name; ///< SANE device name, "test:0"
    QString vendor;
    QString model;
    QString type;

    /// The name a person picks the device by: "Noname frontend-tester (test:0)".
    QString displayName() const;
};

/// How one scan ends.
enum class ScanStatus {
    Completed, ///< every page asked for was read
    Cancelled, ///< stopped by cancel(); the page being read was dropped
    Failed, ///< the device reported an error (see the message)
};

/// The worker side: the SANE session. Lives on the service's thread; use it through
/// ScannerService.
class SaneSession : public QObject
{
    Q_OBJECT

public:
    SaneSession();
    ~SaneSession() override;

    /// Asks the scan in progress to stop. Thread-safe. A page being read is read to its end and
    /// dropped, and the scan stops before the next page: stopping a backend in the middle of a
    /// page kills its reader thread at an arbitrary point, which can leave a lock of the process
    /// held and hang its next thread start.
    void requestCancel() { m_cancel = true; }
    /// Forgets a cancel asked for earlier. Thread-safe.
    void clearCancel() { m_cancel = false; }

public slots:
    void listDevices();
    /// Opens \a device and reports its paper sources ("Flatbed", "Automatic Document Feeder").
    void describeDevice(const QString& device);
    /// Scans with \a device from \a source (empty: the device's default). With \a allPages the
    /// source is read until it has no more documents; otherwise one page is read.
    void scan(const QString& device, const QString& source, bool allPages);

signals:
    void devicesListed(const QList<scanner::ScannerDevice>& devices);
    void deviceDescribed(const QString& device, const QStringList& sources, const QString& current);
    /// Progress of the page being read, 0 to 100 (-1 when the length is unknown).
    void progress(int pageNumber, int percent);
    void pageScanned(const QImage& page);
    void scanFinished(scanner::ScanStatus status, const QString& message);

private:
    struct Private;
    std::unique_ptr<Private> d;
    std::atomic_bool m_cancel = false;
};

/// The scanner worker thread and its session. Create it on the user-interface thread; the
/// session's signals are delivered there. Destroying the service cancels a scan in progress and
/// waits for the thread to end.
class ScannerService : public QObject
{
    Q_OBJECT

public:
    explicit ScannerService(QObject* parent = nullptr);
    ~ScannerService() override;

    /// The session, for connecting to its signals.
    SaneSession* session() const { return m_session; }

    void listDevices();
    void describeDevice(const QString& device);
    void scan(const QString& device, const QString& source, bool allPages);
    void cancel();

private:
    QThread* m_thread = nullptr;
    SaneSession* m_session = nullptr;
};

/// Lists the devices synchronously on a worker thread, waiting for it (for callers that must
/// decide before going on; SANE may take a few seconds). Keeps the event loop of the calling
/// thread running meanwhile.
QList<ScannerDevice> listDevicesBlocking();

/// Converts one SANE frame set to an RGB image. Exposed for tests of the format handling.
/// \a format: 0 grey, 1 RGB, 2 red, 3 green, 4 blue (SANE_Frame); \a frames: the bytes of each
/// frame (one for grey or RGB, three for three-pass in red, green, blue order);
/// \a bytesPerLine, \a pixelsPerLine, \a lines and \a depth as SANE_Parameters give them.
QImage frameToImage(int format, const QList<QByteArray>& frames, int bytesPerLine, int pixelsPerLine,
    int lines, int depth, double dpi);

} // namespace scanner

Q_DECLARE_METATYPE(scanner::ScannerDevice)
Q_DECLARE_METATYPE(scanner::ScanStatus)
