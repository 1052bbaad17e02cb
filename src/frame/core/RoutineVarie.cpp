/*
 * Fits text and pictures into areas of a report canvas, writes formatted spreadsheet cells, finds
 * and kills processes of the current user through /proc, and normalises the build's version. The
 * report and spreadsheet routines work directly on the canvas or workbook they are given and keep
 * nothing between calls. The process routines form a chain: one scan of /proc feeds both the check
 * and the kill, and ChiudiSetPoint() asks first, kills, then repeats the check until nothing is
 * found or the time is up.
 */
#include "RoutineVarie.h"

#include "frame/core/WaitCursor.h"
#include "platform/dataset/Field.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "platform/spreadsheet/Workbook.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QThread>
#include <QtEndian>
#include <cmath>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

/// The old engine measured text in canvas pixels divided by (dpi × 21 / 600); in millimetres
/// that is the same at every resolution.
double approximateWidth(const ReportCanvas& report, const QString& text)
{
    // The factor is about 1.125, so a text measured at 40 mm counts as about 45 mm.
    return report.textWidth(text) * 600.0 / (25.4 * 21.0);
}

/// Dots per inch of a picture field: a BMP from the pixels per metre of its header (low 16 bits),
/// everything else as a bitmap without resolution, 72.
int pictureDpi(const QByteArray& picture)
{
    // The 42 bytes cover the whole header field at offset 38. A value of 3780 gives 3780 /
    // 39.370079 = 96.01, so 96 dpi; values up to 19 round to 0 and fall through to 72.
    if (picture.size() >= 42 && picture.startsWith("BM")) {
        const quint16 perMetre = qFromLittleEndian<quint16>(picture.constData() + 38);
        const int dpi = int(std::lround(perMetre / 39.370079));
        if (dpi > 0)
            return dpi;
    }
    return 72;
}

/// The bytes of a picture field without the 8-byte graphic header (01 00 00 01 and a 32-bit
/// size) that the Windows program may put before a stored bitmap.
QByteArray withoutGraphicHeader(const QByteArray& picture)
{
    // Both the marker and the "BM" behind it must match, otherwise the bytes stay whole.
    // QByteArrayLiteral keeps the zero bytes inside the marker, at which a plain C string would
    // end.
    if (picture.size() > 8 && picture.startsWith(QByteArrayLiteral("\x01\x00\x00\x01"))
        && picture.mid(8, 2) == "BM")
        return picture.mid(8);
    return picture;
}

struct ProcessInfo
{
    pid_t pid = 0;
    QString name; // /proc/<pid>/comm
    QString executable; // target of /proc/<pid>/exe
    QString firstArgument;
};

/// The live processes of the current user (real and effective user both ours).
QVector<ProcessInfo> currentUserProcesses()
{
    QVector<ProcessInfo> result;
    const uid_t me = getuid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toLongLong(&numeric));
        if (!numeric)
            continue;
        const QString base = QStringLiteral("/proc/") + entry;
        QFile status(base + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue; // the process ended meanwhile
        bool ours = false;
        bool alive = true;
        // A status without a Uid line leaves `ours` false, so such a process is skipped.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("State:")) {
                const QByteArray state = line.mid(6).trimmed();
                alive = !state.startsWith('Z') && !state.startsWith('X');
            } else if (line.startsWith("Uid:")) {
                // The line lists the real, effective, saved and file system ids separated by tabs;
                // simplified() turns these into single blanks, so the split gives one id per item.
                const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
                ours = ids.size() >= 2 && ids[0].toLongLong() == qint64(me)
                    && ids[1].toLongLong() == qint64(me);
            }
        }
        if (!ours || !alive)
            continue;
        ProcessInfo info;
        info.pid = pid;
        QFile comm(base + QStringLiteral("/comm"));
        // Linux cuts this name to 15 characters, so a longer one can match only through the
        // executable or the first argument.
        if (comm.open(QIODevice::ReadOnly))
            info.name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        info.executable = QFile::symLinkTarget(base + QStringLiteral("/exe"));
        // Linux adds this 10-character suffix when the file was removed or replaced while running;
        // left in place, it would spoil the comparison of names.
        if (info.executable.endsWith(QLatin1String(" (deleted)")))
            info.executable.chop(10);
        QFile cmdline(base + QStringLiteral("/cmdline"));
        // The arguments are separated by zero bytes; value(0) gives an empty string when there is
        // none.
        if (cmdline.open(QIODevice::ReadOnly))
            info.firstArgument = QString::fromLocal8Bit(cmdline.readAll().split('\0').value(0));
        result.append(info);
    }
    return result;
}

bool sameText(const QString& a, const QString& b)
{
    // An empty first string matches nothing, so a detail that could not be read never counts as
    // equal to an empty search name.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

bool runsExecutable(const ProcessInfo& p, const QString& name)
{
    return sameText(p.name, name) || sameText(fileNameOf(p.executable), name)
        || sameText(fileNameOf(p.firstArgument), name);
}

} // namespace

void StampaTestoInColonna(ReportCanvas& report, const QString& text, int alignment, double leftX,
    double rightX, double y, bool shrink, bool cut)
{
    const double columnWidth = rightX - leftX;
    if (columnWidth <= 0)
        return;

    // Shrinking takes precedence: this branch returns, so `cut` has no effect together with it.
    if (shrink) {
        const ReportFont original = report.font();
        double measured = approximateWidth(report, text);
        // The loop tests the real width, not the approximation: 49.5 in a column of 50 makes 50.3
        // and costs a point. Each step copies the original font and changes only the size; 1.5
        // points become 1.0, which ends the loop even if the text is still too wide.
        while (report.textWidth(text) + 0.8 > columnWidth && report.font().sizePt > 1) {
            ReportFont smaller = original;
            smaller.sizePt = std::max(1.0, report.font().sizePt - 1);
            report.setFont(smaller);
            measured = report.textWidth(text) + 0.8;
        }
        double x = leftX;
        if (alignment == 2)
            x = (leftX + rightX - measured) / 2;
        else if (alignment == 3)
            x = rightX - measured;
        report.printAt(x, y, text);
        return;
    }

    QString shown = text;
    if (cut) {
        bool shortened = false;
        // In a column of 30 the approximation may reach 28, which is a real width of about 24.9.
        while (!shown.isEmpty() && approximateWidth(report, shown) + 2 > columnWidth) {
            shown.chop(1);
            shortened = true;
        }
        if (shortened) {
            // Makes room for the four characters of " ...". If fewer than four are left, chop()
            // empties the string and only the dots are printed.
            shown.chop(4);
            shown += QStringLiteral(" ...");
        }
    }
    report.setY(y);
    if (alignment == 2)
        report.printCenter(leftX + columnWidth / 2, shown);
    else if (alignment == 3)
        report.printRight(rightX, shown);
    else
        report.printLeft(leftX, shown);
}

void StampaImmagineCampo(ReportCanvas& report, const QByteArray& field, double leftX, double topY,
    double boxWidth, double boxHeight, double maxWidth, double maxHeight)
{
    // The graphic header has to go first, because pictureDpi() counts its offset from the "BM".
    const QByteArray picture = withoutGraphicHeader(field);
    if (picture.isEmpty())
        return;
    const QImage image = QImage::fromData(picture);
    if (image.isNull())
        return;
    const int dpi = pictureDpi(picture);
    // Pixels over dots per inch gives inches, times 25.4 millimetres: 720 pixels at 72 dpi are 254
    // mm.
    double width = image.width() / double(dpi) * 25.4;
    double height = image.height() / double(dpi) * 25.4;
    if (width <= 0 || height <= 0)
        return;

    // A single maximum of 0 also leads here, since every size left at this point exceeds 0; the
    // reduction to the maxima further down is then skipped.
    if ((maxWidth == 0 && maxHeight == 0) || width > maxWidth || height > maxHeight) {
        // boxWidth / boxHeight >= width / height, without dividing by a box side of 0.
        if (boxWidth * height >= width * boxHeight) {
            // Uses the old height, so it must run before the height is overwritten.
            width = width * boxHeight / height;
            height = boxHeight;
        } else {
            // A 200 × 100 picture in a 100 × 80 box comes here, as 100 × 100 is less than 200 ×
            // 80, and ends as 100 × 50.
            height = height * boxWidth / width;
            width = boxWidth;
        }
    }
    // Each step scales both sides and only ever reduces, so correcting the height cannot push the
    // width over its maximum again.
    if (maxWidth > 0 && maxHeight > 0) {
        if (width > maxWidth) {
            height = height * maxWidth / width;
            width = maxWidth;
        }
        if (height > maxHeight) {
            width = width * maxHeight / height;
            height = maxHeight;
        }
    }
    // A picture within its maxima but larger than the box gets a negative offset and extends
    // evenly beyond both sides.
    const double x = leftX + (boxWidth - width) / 2;
    const double y = topY + (boxHeight - height) / 2;
    report.drawPicture(QRectF(x, y, width, height), image);
    report.setPen(ReportPen());
}

void StampaImmagineCampo(ReportCanvas& report, const dataset::Field* picture, double leftX, double topY,
    double boxWidth, double boxHeight, double maxWidth, double maxHeight)
{
    if (!picture || picture->isNull())
        return;
    StampaImmagineCampo(report, picture->asBytes(), leftX, topY, boxWidth, boxHeight, maxWidth, maxHeight);
}

void ScriviCellaFoglio(Workbook& spreadsheet, int sheetIndex, const QString& text, int row, int& column,
    HorizontalAlignment alignment, const QColor& fontColor, double fontSize, FontStyle fontStyle,
    const QColor& backgroundColor, int numberFormat, BorderStyle topBorder, BorderStyle bottomBorder,
    BorderStyle leftBorder, BorderStyle rightBorder, bool merge, int mergedColumns, int mergedRows,
    BorderStyle mergedBorder, bool wordWrap)
{
    const int col = column++;
    if (sheetIndex < 0 || sheetIndex >= spreadsheet.sheetCount())
        return;
    Sheet& sheet = spreadsheet.sheet(sheetIndex);

    // Negative counts are taken as 0. Two further columns and one further row from row 2, column 3
    // cover rows 2 to 3 and columns 3 to 5.
    const CellRange area { row, col, row + std::max(0, mergedRows), col + std::max(0, mergedColumns) };
    if (merge) {
        sheet.mergeCells(area);
        for (int c = area.firstColumn; c <= area.lastColumn; ++c)
            sheet.cell(area.firstRow, c);
        for (int r = area.firstRow; r <= area.lastRow; ++r)
            sheet.cell(r, area.firstColumn);
    }

    Cell& cell = sheet.cell(row, col);
    CellFormat& format = cell.format;
    switch (numberFormat) {
    case 100:
        format.builtinNumberFormat = 1;
        break;
    case 101:
        format.numberFormat = QStringLiteral("#,#0.0");
        break;
    case 102:
        format.builtinNumberFormat = 4;
        break;
    case 103:
        format.numberFormat = QStringLiteral("#,###0.000");
        break;
    case 104:
        format.numberFormat = QStringLiteral("#,####0.0000");
        break;
    default:
        format.builtinNumberFormat = numberFormat;
        break;
    }

    format.font.sizePt = fontSize;
    format.font.bold = fontStyle & FontStyle::Bold;
    format.font.italic = fontStyle & FontStyle::Italic;
    format.font.underline = fontStyle & FontStyle::Underline;
    format.font.strikeOut = fontStyle & FontStyle::StrikeOut;
    // rgb() sets the alpha byte to 255, so without the mask black would never compare equal to 0.
    if (fontColor.isValid() && (fontColor.rgb() & 0xFFFFFF) != 0)
        format.font.color = fontColor;
    if (backgroundColor.isValid() && (backgroundColor.rgb() & 0xFFFFFF) != 0xFFFFFF)
        format.fill = backgroundColor;

    if (!merge) {
        // None leaves a side as it is; it does not clear a border already set.
        if (topBorder != BorderStyle::None)
            format.borders.top = topBorder;
        if (bottomBorder != BorderStyle::None)
            format.borders.bottom = bottomBorder;
        if (leftBorder != BorderStyle::None)
            format.borders.left = leftBorder;
        if (rightBorder != BorderStyle::None)
            format.borders.right = rightBorder;
    }

    format.horizontal = alignment;
    format.vertical = VerticalAlignment::Center;
    format.wrap = wordWrap;

    // Codes 101, 103 and 104 fill only the format string, the others only the built-in number, so
    // both have to be looked at.
    const bool hasNumberFormat = !format.numberFormat.isEmpty() || format.builtinNumberFormat != 0;
    bool isNumber = false;
    double number = 0;
    if (hasNumberFormat && !text.trimmed().isEmpty()) {
        // The default locale goes first and decides ambiguous texts: under Italian settings
        // "1.234" becomes 1234. "1234.56" is not valid there and is read by the C locale instead.
        number = QLocale().toDouble(text.trimmed(), &isNumber);
        if (!isNumber)
            number = QLocale::c().toDouble(text.trimmed(), &isNumber);
    }
    // Blanks around a number are dropped by the conversion, while any other text is stored with
    // them; a text of blanks alone therefore stays text.
    if (isNumber)
        cell.value = number;
    else if (!text.isEmpty())
        cell.value = text;
    else
        cell.value = QVariant();

    if (merge && mergedBorder != BorderStyle::None) {
        auto frame = [&](int r, int c) {
            CellBorders& b = sheet.cell(r, c).format.borders;
            b.top = b.bottom = b.left = b.right = mergedBorder;
        };
        for (int c = area.firstColumn; c <= area.lastColumn; ++c)
            frame(area.firstRow, c);
        for (int r = area.firstRow; r <= area.lastRow; ++r)
            frame(r, area.firstColumn);
    }
}

bool VerificaProcessoAttivo(const QString& name)
{
    // Each call scans /proc anew, so the answer holds only for that moment. Unlike in
    // TerminaProcesso(), the calling process itself is included.
    const QVector<ProcessInfo> processes = currentUserProcesses();
    return std::any_of(processes.begin(), processes.end(),
        [&name](const ProcessInfo& p) { return runsExecutable(p, name); });
}

bool TerminaProcesso(const QString& nameOrPath)
{
    bool result = false;
    const pid_t self = getpid();
    for (const ProcessInfo& p : currentUserProcesses()) {
        if (p.pid == self)
            continue;
        const bool match = runsExecutable(p, nameOrPath) || sameText(p.executable, nameOrPath)
            || sameText(p.firstArgument, nameOrPath);
        // A result of 0 means that the signal was sent, not that the process is already gone;
        // ChiudiSetPoint() therefore goes on checking the list.
        if (match)
            result = ::kill(p.pid, SIGKILL) == 0;
    }
    return result;
}

bool ChiudiSetPoint(const std::function<bool(const QString&)>& askOkCancel,
    const std::function<void(const QString&)>& showMessage)
{
    const QString utility = QStringLiteral("DIDEDURA.EXE");
    if (!askOkCancel(
            QStringLiteral("Attenzione! L'applicazione SetPoint di Logitech non è compatibile con la "
                           "funzione selezionata. Provare a terminarla?")))
        return false;

    WaitCursor cursor;
    // The result is not needed: it is also false when no such process was running, which is no
    // obstacle here. What counts is whether the check below still finds one.
    TerminaProcesso(utility);
    QDeadlineTimer deadline(5000);
    bool running = VerificaProcessoAttivo(utility);
    // Checks about every 100 ms and leaves early once the process is gone. The sleep blocks the
    // calling thread, so its event loop stands still for up to about 5 seconds.
    while (running && !deadline.hasExpired()) {
        QThread::msleep(100);
        running = VerificaProcessoAttivo(utility);
    }
    // Comes before showMessage(), so that the wait cursor does not last while the message is
    // shown.
    cursor.restore();
    if (running) {
        showMessage(QStringLiteral("Attenzione! L'applicazione SetPoint è ancora in esecuzione. Impossibile "
                                   "proseguire"));
        return false;
    }
    return true;
}

QString LeggiVersioneProgramma()
{
#ifdef ARDEVO_VERSION
    const QString version = QStringLiteral(ARDEVO_VERSION);
    if (version.isEmpty())
        return QString();
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        numbers.append(QString::number(parts.value(i).toInt()));
    return numbers.join(QLatin1Char('.'));
#else
    return QString();
#endif
}
