#include "platform/scanner/Scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <unistd.h>

namespace scanner {

namespace {

    /// How long the last byte of a pass waits for the backend's reader thread to end.
    constexpr int kReaderEndTimeoutMs = 5000;

    int registerTypes()
    {
        qRegisterMetaType<ScannerDevice>();
        qRegisterMetaType<QList<ScannerDevice>>();
        qRegisterMetaType<ScanStatus>();
        return 0;
    }

    QString statusText(SANE_Status status)
    {
        switch (status) {
        case SANE_STATUS_JAMMED:
            return QStringLiteral("Carta inceppata nello scanner");
        case SANE_STATUS_COVER_OPEN:
            return QStringLiteral("Il coperchio dello scanner è aperto");
        case SANE_STATUS_DEVICE_BUSY:
            return QStringLiteral("Lo scanner è occupato");
        case SANE_STATUS_NO_DOCS:
            return QStringLiteral("Nessun documento nello scanner");
        case SANE_STATUS_ACCESS_DENIED:
            return QStringLiteral("Accesso allo scanner negato");
        case SANE_STATUS_NO_MEM:
            return QStringLiteral("Memoria insufficiente per la scansione");
        case SANE_STATUS_IO_ERROR:
            return QStringLiteral("Errore di comunicazione con lo scanner");
        default:
            return QStringLiteral("Errore dello scanner: %1").arg(QString::fromUtf8(sane_strstatus(status)));
        }
    }

    /// Byte of sample \a index of a line, for 8 and 16 bits (16-bit samples are in host order).
    inline uchar sample(const uchar* line, int index, int depth)
    {
        if (depth == 16) {
            quint16 v;
            std::memcpy(&v, line + 2 * index, 2);
            return uchar(v >> 8);
        }
        return line[index];
    }

    /// The ids of the threads of this process.
    QSet<int> threadIds()
    {
        QSet<int> ids;
        const QStringList names
            = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            ids.insert(name.toInt());
        return ids;
    }

    QByteArray threadName(int id)
    {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(id));
        return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
    }

    /// The threads that sane_start() started: those that were not there \a before and carry the
    /// name of the calling thread, which a new thread inherits (threads started meanwhile by
    /// other parts of the program have other names).
    QList<int> threadsStartedSince(const QSet<int>& before)
    {
        const QByteArray own = threadName(int(::gettid()));
        QList<int> started;
        for (int id : threadIds()) {
            if (!before.contains(id) && threadName(id) == own)
                started.append(id);
        }
        return started;
    }

    /// Waits until the threads \a ids have ended, for at most \a timeoutMs.
    void waitForThreadsToEnd(const QList<int>& ids, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (int id : ids) {
            const QString task = QStringLiteral("/proc/self/task/%1").arg(id);
            while (QFileInfo::exists(task) && timer.elapsed() < timeoutMs)
                QThread::usleep(500);
        }
    }

    /// SANE is one per process: the first session to need it initialises it, the last one to end
    /// closes it, so sessions may overlap (a device list asked while a scan window is open).
    std::mutex g_saneMutex;
    int g_saneUsers = 0;

    bool acquireSane()
    {
        std::lock_guard lock(g_saneMutex);
        // Backends stop their reader threads with pthread_cancel (after a device error the
        // session still cancels one that runs), whose unwinding loads libgcc_s on first use;
        // loaded once here, it is never loaded in the middle of a cancellation.
        static void* const unwinder = ::dlopen("libgcc_s.so.1", RTLD_NOW | RTLD_NODELETE);
        (void)unwinder;
        if (g_saneUsers == 0) {
            SANE_Int version = 0;
            if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
                return false;
        }
        ++g_saneUsers;
        return true;
    }

    void releaseSane()
    {
        std::lock_guard lock(g_saneMutex);
        if (--g_saneUsers == 0)
            sane_exit();
    }

} // namespace

QString ScannerDevice::displayName() const
{
    const QString product = QStringList { vendor, model }.join(QLatin1Char(' ')).trimmed();
    return product.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(product, name);
}

QImage frameToImage(int format, const QList<QByteArray>& frames, int bytesPerLine, int pixelsPerLine,
    int lines, int depth, double dpi)
{
    if (frames.isEmpty() || bytesPerLine <= 0 || pixelsPerLine <= 0
        || (depth != 1 && depth != 8 && depth != 16))
        return {};
    if (lines < 0)
        lines = int(frames.first().size() / bytesPerLine);
    for (const QByteArray& f : frames)
        lines = std::min<qint64>(lines, f.size() / bytesPerLine);
    if (lines <= 0)
        return {};
    const bool threePass = format >= SANE_FRAME_RED;
    if (threePass && frames.size() < 3)
        return {};
    QImage image(pixelsPerLine, lines, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    for (int y = 0; y < lines; ++y) {
        uchar* out = image.scanLine(y);
        const auto line = [&](int frame) {
            return reinterpret_cast<const uchar*>(frames.at(frame).constData()) + qsizetype(y) * bytesPerLine;
        };
        for (int x = 0; x < pixelsPerLine; ++x) {
            uchar r, g, b;
            if (threePass) {
                r = sample(line(0), x, depth);
                g = sample(line(1), x, depth);
                b = sample(line(2), x, depth);
            } else if (format == SANE_FRAME_RGB) {
                if (depth == 1) {
                    const auto bit = [&](int i) { return (line(0)[i / 8] >> (7 - i % 8)) & 1 ? 0 : 255; };
                    r = uchar(bit(3 * x));
                    g = uchar(bit(3 * x + 1));
                    b = uchar(bit(3 * x + 2));
                } else {
                    r = sample(line(0), 3 * x, depth);
                    g = sample(line(0), 3 * x + 1, depth);
                    b = sample(line(0), 3 * x + 2, depth);
                }
            } else if (depth == 1) {
                // Line art: a set bit is black.
                r = g = b = (line(0)[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
            } else {
                r = g = b = sample(line(0), x, depth);
            }
            out[3 * x] = r;
            out[3 * x + 1] = g;
            out[3 * x + 2] = b;
        }
    }
    if (dpi > 0) {
        const int dpm = int(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
    return image;
}

struct SaneSession::Private
{
    bool initialised = false;
    SANE_Handle handle = nullptr;
    QString openDevice;

    bool init()
    {
        if (!initialised)
            initialised = acquireSane();
        return initialised;
    }
    void closeDevice()
    {
        if (handle) {
            sane_close(handle);
            handle = nullptr;
            openDevice.clear();
        }
    }
    SANE_Status open(const QString& device)
    {
        if (handle && openDevice == device)
            return SANE_STATUS_GOOD;
        closeDevice();
        if (!init())
            return SANE_STATUS_INVAL;
        const SANE_Status status = sane_open(device.toUtf8().constData(), &handle);
        if (status == SANE_STATUS_GOOD)
            openDevice = device;
        else
            handle = nullptr;
        return status;
    }
    /// The index and descriptor of the option called \a name, or -1.
    int findOption(const char* name, const SANE_Option_Descriptor** out) const
    {
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* opt = sane_get_option_descriptor(handle, i);
            if (!opt)
                return -1;
            if (opt->name && std::strcmp(opt->name, name) == 0) {
                *out = opt;
                return i;
            }
        }
    }
    QStringList sources(QString* current) const
    {
        QStringList list;
        const SANE_Option_Descriptor* opt = nullptr;
        const int index = findOption(SANE_NAME_SCAN_SOURCE, &opt);
        if (index < 0 || opt->type != SANE_TYPE_STRING || opt->constraint_type != SANE_CONSTRAINT_STRING_LIST)
            return list;
        for (const SANE_String_Const* s = opt->constraint.string_list; s && *s; ++s)
            list << QString::fromUtf8(*s);
        if (current && opt->size > 0) {
            QByteArray value(opt->size, '\0');
            if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr)
                == SANE_STATUS_GOOD)
                *current = QString::fromUtf8(value.constData());
        }
        return list;
    }
    void setSource(const QString& source)
    {
        const SANE_Option_Descriptor* opt = nullptr;
        const int index = findOption(SANE_NAME_SCAN_SOURCE, &opt);
        if (index < 0 || source.isEmpty() || !SANE_OPTION_IS_SETTABLE(opt->cap))
            return;
        QByteArray value = source.toUtf8();
        value.resize(std::max<int>(opt->size, value.size() + 1), '\0');
        sane_control_option(handle, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
    }
    double resolution() const
    {
        const SANE_Option_Descriptor* opt = nullptr;
        const int index = findOption(SANE_NAME_SCAN_RESOLUTION, &opt);
        if (index < 0)
            return 0;
        SANE_Word value = 0;
        if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
            return 0;
        return opt->type == SANE_TYPE_FIXED ? SANE_UNFIX(value) : double(value);
    }
};

SaneSession::SaneSession()
    : d(std::make_unique<Private>())
{
    static const int registered = registerTypes();
    Q_UNUSED(registered);
}

SaneSession::~SaneSession()
{
    d->closeDevice();
    if (d->initialised)
        releaseSane();
}

void SaneSession::listDevices()
{
    QList<ScannerDevice> devices;
    const SANE_Device** list = nullptr;
    if (d->init() && sane_get_devices(&list, SANE_TRUE) == SANE_STATUS_GOOD && list) {
        for (const SANE_Device** dev = list; *dev; ++dev) {
            devices.append(ScannerDevice { QString::fromUtf8((*dev)->name), QString::fromUtf8((*dev)->vendor),
                QString::fromUtf8((*dev)->model), QString::fromUtf8((*dev)->type) });
        }
    }
    emit devicesListed(devices);
}

void SaneSession::describeDevice(const QString& device)
{
    QString current;
    QStringList sources;
    if (d->open(device) == SANE_STATUS_GOOD)
        sources = d->sources(&current);
    emit deviceDescribed(device, sources, current);
}

void SaneSession::scan(const QString& device, const QString& source, bool allPages)
{
    SANE_Status status = d->open(device);
    if (status != SANE_STATUS_GOOD) {
        emit scanFinished(ScanStatus::Failed, statusText(status));
        return;
    }
    d->setSource(source);
    const double dpi = d->resolution();
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (int page = 1;; ++page) {
        // Between pages no reader of the backend is running: the one place a cancel may act.
        if (m_cancel) {
            sane_cancel(d->handle);
            emit scanFinished(ScanStatus::Cancelled, QString());
            return;
        }
        QList<QByteArray> frames;
        SANE_Parameters params {};
        int format = SANE_FRAME_GRAY;
        // Set once a cancel comes in the middle of the page: the rest of it is read and dropped.
        bool dropping = false;
        int pass = 0;
        do {
            const QSet<int> threadsBefore = threadIds();
            status = sane_start(d->handle);
            const QList<int> readers
                = status == SANE_STATUS_GOOD ? threadsStartedSince(threadsBefore) : QList<int>();
            if (status == SANE_STATUS_GOOD)
                status = sane_get_parameters(d->handle, &params);
            if (status != SANE_STATUS_GOOD)
                break;
            format = params.format;
            const qint64 expected = params.lines > 0 ? qint64(params.lines) * params.bytes_per_line : -1;
            QByteArray frame;
            if (expected > 0)
                frame.reserve(expected);
            qint64 frameBytes = 0;
            bool readersEnded = readers.isEmpty();
            int lastPercent = -2;
            for (;;) {
                if (m_cancel && !dropping) {
                    dropping = true;
                    frames.clear();
                    frame = QByteArray();
                }
                // Backends with a reader thread cancel it as soon as the last byte of the pass is
                // read, even when it is still finishing; cancelled inside free(), it keeps the
                // allocator's lock and the process hangs. So the last byte waits until the reader
                // has ended on its own.
                qint64 ask = buffer.size();
                if (!readersEnded && expected > 0) {
                    const qint64 remaining = expected - frameBytes;
                    if (remaining > 1) {
                        ask = std::min(ask, remaining - 1);
                    } else {
                        waitForThreadsToEnd(readers, kReaderEndTimeoutMs);
                        readersEnded = true;
                    }
                }
                SANE_Int length = 0;
                status = sane_read(
                    d->handle, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(ask), &length);
                if (status != SANE_STATUS_GOOD)
                    break;
                frameBytes += length;
                if (!dropping)
                    frame.append(buffer.constData(), length);
                // Three passes share one bar: each pass is a third of the page.
                const int passes = format >= SANE_FRAME_RED ? 3 : 1;
                const int percent
                    = expected > 0 ? int((pass * 100 + 100 * frameBytes / expected) / passes) : -1;
                if (percent != lastPercent) {
                    lastPercent = percent;
                    emit progress(page, percent);
                }
            }
            if (status != SANE_STATUS_EOF)
                break;
            status = SANE_STATUS_GOOD;
            frames.append(frame);
            ++pass;
            // A cancelled three-pass page ends with the pass being read.
        } while (!params.last_frame && !dropping);

        if (dropping) {
            // The backend has ended its pass (or failed) on its own; the page is dropped.
            sane_cancel(d->handle);
            emit scanFinished(ScanStatus::Cancelled, QString());
            return;
        }
        if (status == SANE_STATUS_NO_DOCS && page > 1) {
            sane_cancel(d->handle);
            break;
        }
        if (status != SANE_STATUS_GOOD) {
            sane_cancel(d->handle);
            emit scanFinished(ScanStatus::Failed, statusText(status));
            return;
        }
        const QImage image = frameToImage(
            format, frames, params.bytes_per_line, params.pixels_per_line, params.lines, params.depth, dpi);
        if (image.isNull()) {
            sane_cancel(d->handle);
            emit scanFinished(
                ScanStatus::Failed, QStringLiteral("Lo scanner ha inviato un'immagine non leggibile"));
            return;
        }
        emit pageScanned(image);
        if (!allPages) {
            sane_cancel(d->handle);
            break;
        }
    }
    emit scanFinished(ScanStatus::Completed, QString());
}

ScannerService::ScannerService(QObject* parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_session(new SaneSession)
{
    // The name the backends' reader threads inherit, by which the session tells them apart.
    m_thread->setObjectName(QStringLiteral("ardevo-scanner"));
    m_session->moveToThread(m_thread);
    m_thread->start();
}

ScannerService::~ScannerService()
{
    m_session->requestCancel();
    m_thread->quit();
    m_thread->wait();
    // The thread has ended, so the session (and its SANE handle) can go from here.
    delete m_session;
}

void ScannerService::listDevices() { QMetaObject::invokeMethod(m_session, &SaneSession::listDevices); }

void ScannerService::describeDevice(const QString& device)
{
    QMetaObject::invokeMethod(m_session, [s = m_session, device] { s->describeDevice(device); });
}

void ScannerService::scan(const QString& device, const QString& source, bool allPages)
{
    // Cleared here, not when the worker starts the scan, so a cancel that comes meanwhile counts.
    m_session->clearCancel();
    QMetaObject::invokeMethod(
        m_session, [s = m_session, device, source, allPages] { s->scan(device, source, allPages); });
}

void ScannerService::cancel() { m_session->requestCancel(); }

QList<ScannerDevice> listDevicesBlocking()
{
    ScannerService service;
    QList<ScannerDevice> result;
    QEventLoop loop;
    QObject::connect(
        service.session(), &SaneSession::devicesListed, &loop, [&](const QList<ScannerDevice>& devices) {
            result = devices;
            loop.quit();
        });
    service.listDevices();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

} // namespace scanner
