/*
 * Puts plain text on the report canvas by three routes and builds the text of the attachment
 * register. StampaParagrafo() and StampaTestoRientrato() let the canvas wrap the text and differ
 * in what happens at the foot of the page: the first stops, the second goes on to a new page.
 * StampaTestoACapo() does its own wrapping, measured by larghezzaCanvas(), and does not look at
 * the space left on the page. All three move the canvas position with each line feed, so what is
 * printed next starts below them.
 */
#include "StampaTesti.h"

#include "frame/core/CaseSnapshot.h"
#include "platform/reportcanvas/ReportCanvas.h"

#include <QStringList>
#include <algorithm>

namespace StampaTesti {

namespace {

    QStringList words(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

QString TogliACapoFinali(const QString& text)
{
    QString s = text;
    while (s.endsWith(QLatin1String("\r\n")))
        s.chop(2);
    return s;
}

void StampaParagrafo(ReportCanvas& report, double areaStampa, const QString& text, double lastBaseline)
{
    const QString s = TogliACapoFinali(text);
    if (s.isEmpty())
        return;
    const QVector<WrappedLine> lines = report.wrap(s, areaStampa);
    // The space is read once, before the first line feed, so the loop can never run past the page.
    const int count = std::min<int>(int(lines.size()), report.linesLeft());
    const double left = report.marginLeft();
    for (int i = 0; i < count; ++i) {
        // The 1e-9 mm absorbs rounding from repeated line feeds: a line exactly on the last
        // baseline is still printed.
        if (lastBaseline > 0 && report.y() > lastBaseline + 1e-9)
            break;
        report.printWrappedLine(lines.at(i), left, left + areaStampa, TextAlign::Left);
        report.lineFeed();
    }
}

void StampaTestoRientrato(ReportCanvas& report, double areaStampa, const QString& text, double indent)
{
    const QString s = TogliACapoFinali(text);
    const double left = report.marginLeft() + indent;
    const double right = report.marginLeft() + areaStampa;
    for (const WrappedLine& line : report.wrap(s, right - left)) {
        // Tested before every line: with 3 lines left one more is printed, with 2 the text moves
        // to a new page.
        if (report.linesLeft() < 3)
            report.newPage();
        report.printWrappedLine(line, left, right, TextAlign::Justify);
        report.lineFeed();
    }
}

double larghezzaCanvas(const ReportCanvas& report, const QString& text)
{
    // For example 100 mm measure 100 x 600 / 533.4 = about 112.5.
    return report.textWidth(text) * 600.0 / (25.4 * 21.0);
}

void StampaTestoACapo(ReportCanvas& report, const QString& text, double width)
{
    if (width <= 0)
        return;
    QStringList rest = words(text);
    while (!rest.isEmpty()) {
        qsizetype taken = rest.size();
        // Starts from all the remaining words and gives up one at a time from the end; 0 means
        // that even the first word is too wide.
        while (taken > 0 && larghezzaCanvas(report, rest.mid(0, taken).join(QLatin1Char(' '))) + 10 > width)
            --taken;
        QString line;
        if (taken == 0) {
            // One word wider than the line: as much of it as fits, the rest on the next line.
            const QString word = rest.first();
            // The inverse of larghezzaCanvas(): a width of 100 leaves 90 x 533.4 / 600 = about 80
            // mm. Widths below 10 give 0 instead of a negative room.
            const double room = std::max(0.0, (width - 10) * 25.4 * 21.0 / 600.0);
            QString piece = report.cutToWidth(word, room);
            // At least one character is taken even when none fits, or the loop would never end; a
            // surrogate pair counts as one and is not split.
            if (piece.isEmpty())
                piece = word.left(word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1);
            line = piece;
            if (piece.size() < word.size())
                rest[0] = word.mid(piece.size());
            else
                rest.removeFirst();
        } else {
            line = rest.mid(0, taken).join(QLatin1Char(' '));
            rest = rest.mid(taken);
        }
        line = line.trimmed();
        if (line.endsWith(QLatin1Char('-')))
            line = line.chopped(1).trimmed();
        report.printCell(line);
        report.lineFeed();
    }
}

QString ElencoAllegati(const CaseSnapshot& snapshot, bool senzaFoto)
{
    QStringList lines;
    bool photosListed = false;
    for (const SnapshotRow& row : snapshot.table(QStringLiteral("ALLEGATI"))) {
        const QString chapter = row.text(QStringLiteral("CAPITOLO"));
        if (senzaFoto && row.text(QStringLiteral("TIPO")) == QLatin1String("$DOC$")) {
            // Only the first photograph gives a line, with its own chapter; the later ones are
            // skipped even if their chapter differs.
            if (!photosListed)
                lines.append(chapter + QStringLiteral(". - Documentazione fotografica"));
            photosListed = true;
            continue;
        }
        lines.append(chapter + QLatin1Char('.') + row.text(QStringLiteral("PARAGRAFO"))
            + QStringLiteral(" - ") + row.text(QStringLiteral("DESCRIZIONE")));
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace StampaTesti
