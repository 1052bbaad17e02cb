/*
 * Collects facts about the computer into one structure and renders them as rows or as text. The
 * reader takes processor and memory from "name: value" files and the rest from Qt and the
 * environment. The row list is the single source of captions and order, and the text form is built
 * by filtering it. Apart from these, a module variable keeps the last operating-system name for
 * its getter.
 */
#include "frame/core/InfoSistema.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QSysInfo>
#include <QUrl>
#include <cmath>

namespace {

QString g_osVersion;

// A file that cannot be opened gives an empty list, which the lookups below treat like a missing
// name.
QList<QByteArray> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

/// The value after the first ":" of the first line whose name (before ":") is \a name.
QByteArray valueOf(const QList<QByteArray>& lines, const QByteArray& name)
{
    // The first match wins, which matters for cpuinfo, where "model name" is repeated for the
    // processors. A line without a colon, or with nothing before it, is skipped.
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

/// A /proc/meminfo value ("16318480 kB") in bytes, -1 when missing.
qint64 kilobytes(const QList<QByteArray>& lines, const QByteArray& name)
{
    const QByteArray value = valueOf(lines, name);
    if (value.isEmpty())
        return -1;
    bool ok = false;
    // The unit is cut off at the blank: "16318480 kB" gives 16318480, times 1024 is 16,710,123,520
    // bytes. Text that is not a number gives -1, like a missing line.
    const qint64 number = value.split(' ').value(0).toLongLong(&ok);
    return ok ? number * 1024 : -1;
}

QString joinedName(const InfoSistema& info)
{
    // Trimming removes the joining blank when the service pack is empty.
    return (info.sistemaOperativo + QLatin1Char(' ') + info.servicePack).trimmed();
}

QString screenText(const QSize& size)
{
    return QString::number(size.width()) + QStringLiteral(" x ") + QString::number(size.height());
}

} // namespace

InfoSistema LeggiInfoSistema(const QString& procFolder)
{
    InfoSistema info;
    info.sistemaOperativo = QSysInfo::prettyProductName();
    const QDir proc(procFolder);
    info.cpu = QString::fromUtf8(valueOf(readLines(proc.filePath(QStringLiteral("cpuinfo"))), "model name"));
    const QList<QByteArray> memory = readLines(proc.filePath(QStringLiteral("meminfo")));
    info.memoriaTotale = std::max<qint64>(0, kilobytes(memory, "MemTotal"));
    qint64 available = kilobytes(memory, "MemAvailable");
    // Older kernels do not report MemAvailable. A reported 0 is not negative, so it is kept and
    // does not fall back to MemFree.
    if (available < 0)
        available = kilobytes(memory, "MemFree");
    info.memoriaDisponibile = std::max<qint64>(0, available);
    // Screens exist only under a GUI application; with a plain QCoreApplication, or no
    // application, the cast gives null and the screen is not queried.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Qt reports the geometry in device-independent pixels, so a 1280 x 720 screen with ratio
        // 1.5 becomes 1920 x 1080.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            info.schermo = screen->geometry().size() * screen->devicePixelRatio();
    }
    info.versioneQt = QString::fromLatin1(qVersion());
    info.kernel = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
    info.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    return info;
}

QString testoMegabyte(qint64 bytes)
{
    // Halves round away from zero: 1,572,864 bytes are 1.5 and give "2 Mb.".
    return QString::number(std::llround(double(bytes) / 1048576.0)) + QStringLiteral(" Mb.");
}

QList<QPair<QString, QString>> righeInfoSistema(const InfoSistema& info)
{
    const QPair<QString, QString> separator;
    return {
        { QStringLiteral("Sistema operativo"), joinedName(info) },
        { QStringLiteral("Numero seriale"), info.numeroSeriale },
        separator,
        { QStringLiteral("CPU"), info.cpu },
        { QStringLiteral("Memoria totale"), testoMegabyte(info.memoriaTotale) },
        { QStringLiteral("Memoria disponibile"), testoMegabyte(info.memoriaDisponibile) },
        separator,
        { QStringLiteral("Risoluzione schermo"), screenText(info.schermo) },
        separator,
        { QStringLiteral("Qt"), info.versioneQt },
        { QStringLiteral("Kernel"), info.kernel },
        { QStringLiteral("Desktop"), info.desktop },
    };
}

QString testoInfoSistema(const InfoSistema& info, bool perLinkEmail)
{
    QStringList lines;
    for (const auto& [caption, value] : righeInfoSistema(info)) {
        // The serial number is recognised by its caption, so that text must stay identical to the
        // one in righeInfoSistema().
        if (caption.isEmpty() || caption == QLatin1String("Numero seriale"))
            continue;
        lines << caption + QStringLiteral(": ") + value;
    }
    const QString text = lines.join(QStringLiteral("\r\n"));
    // Encoding comes after the join so that the line breaks are encoded too. The result is pure
    // ASCII, so fromLatin1() loses nothing.
    return perLinkEmail ? QString::fromLatin1(QUrl::toPercentEncoding(text)) : text;
}

QString TestoInfoSistema(bool perLinkEmail) { return testoInfoSistema(LeggiInfoSistema(), perLinkEmail); }

QString VersioneSistemaOperativo()
{
    g_osVersion = QStringLiteral("Unknown OS");
    return g_osVersion;
}

QString cOSVersion() { return g_osVersion; }
