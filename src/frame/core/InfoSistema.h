#pragma once

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

/// What the program tells about the computer: in the system-information dialog and in the text
/// of a support ticket.
struct InfoSistema
{
    QString sistemaOperativo; ///< the distribution's name ("Debian GNU/Linux 12 (bookworm)")
    QString servicePack; ///< empty on Linux
    QString numeroSeriale; ///< empty on Linux (the machine id is not for sharing)
    QString cpu; ///< "model name" of /proc/cpuinfo
    qint64 memoriaTotale = 0; ///< bytes ("MemTotal" of /proc/meminfo)
    qint64 memoriaDisponibile = 0; ///< bytes ("MemAvailable", else "MemFree")
    QSize schermo; ///< the primary screen in device pixels
    QString versioneQt;
    QString kernel;
    QString desktop; ///< $XDG_CURRENT_DESKTOP
};

/// Reads the information of this computer. \a procFolder is where "cpuinfo" and "meminfo" are
/// read from (tests point it at their own files); a file that is missing leaves its values
/// empty or 0. The screen is the primary screen of the running application (empty without
/// one).
InfoSistema LeggiInfoSistema(const QString& procFolder = QStringLiteral("/proc"));

/// Megabytes as the dialog shows them: bytes / 1,048,576, rounded, followed by " Mb."
/// (3,221,225,472 gives "3072 Mb.").
QString testoMegabyte(qint64 bytes);

/// The rows of the dialog, caption and value; an empty caption and value is a separator:
/// "Sistema operativo", "Numero seriale", -, "CPU", "Memoria totale", "Memoria disponibile", -,
/// "Risoluzione schermo", -, "Qt", "Kernel", "Desktop".
QList<QPair<QString, QString>> righeInfoSistema(const InfoSistema& info);

/// The information as text, one "Caption: value" line each, without the serial number and the
/// separators, lines joined by CR LF with nothing after the last. For a mail link
/// (\a perLinkEmail) the whole text is percent-encoded, so that a line break is "%0D%0A" and a
/// blank, "&", "#" or an accented letter of a value cannot break the link.
QString testoInfoSistema(const InfoSistema& info, bool perLinkEmail);

/// testoInfoSistema() of this computer.
QString TestoInfoSistema(bool perLinkEmail);

/// The name of the Windows version the program runs on: "Unknown OS" on Linux, which belongs
/// to no Windows family. The value is also kept in cOSVersion().
QString VersioneSistemaOperativo();
/// The last value of VersioneSistemaOperativo() (empty before the first call).
QString cOSVersion();
