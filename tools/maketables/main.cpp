// maketables: builds the installed system folder from its text sources.
//
//   maketables tables <source folder> <output folder>
//       every "<name>.csv" under the source folder becomes "<name>.CDS" (a binary data packet)
//       at the same relative place in the output folder; "EMPTY.csv" becomes "EMPTY".
//   maketables pdf <text file> <output.pdf>
//       a short A4 document from a text file: "# " title, "## " heading, "- " list item, any
//       other line a paragraph.
//
// A table source is CSV (RFC 4180, UTF-8). Its first row names the fields as NAME:type, the type
// being autoinc, int, smallint, bool, date (yyyy-MM-dd), float, dec2, graphic, wmemo, memo,
// wstring(n) or string(n). An empty cell is a null value; line breaks inside a quoted cell are
// stored as CR LF.
#include "platform/dataset/DataPacket.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <cstdio>

using namespace dataset;

namespace {

// Prints the message on stderr and hands back false, so a bool step can end with "return
// fail(...)". The int functions write "fail(...), 1" instead: the comma operator drops the false,
// which would otherwise turn into exit status 0, success.
bool fail(const QString& message)
{
    std::fprintf(stderr, "maketables: %s\n", qPrintable(message));
    return false;
}

// Splits the text into rows of cells in one pass; both the table sources and the form layout go
// through it. The quotes do not survive, so callers cannot tell a quoted empty cell from a bare
// one. The line a,"b ""c""", gives three cells: a, then b "c", then an empty one.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    // Set once the line has had a character, a comma or a quote, which the cell alone cannot tell.
    // A line holding just "" is thus a row with one empty cell, while a blank line gives no row.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside a quoted cell stands for one quote. The second is
                // skipped, or it would be taken for the closing one.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == QLatin1Char('\r')) {
                // kept as CR LF below
            } else if (c == QLatin1Char('\n')) {
                // With every CR inside quotes dropped, sources with LF and with CR LF line ends
                // both store a single CR LF.
                cell += QStringLiteral("\r\n");
            } else {
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
            any = true;
        } else if (c == QLatin1Char('\n')) {
            if (any || !cell.isEmpty())
                rows << (row << cell);
            row.clear();
            cell.clear();
            any = false;
        } else if (c != QLatin1Char('\r')) {
            cell += c;
            any = true;
        }
    }
    // The last line may lack a line break, and its row is then still pending. After a final line
    // break both conditions are false and no extra row appears.
    if (any || !cell.isEmpty())
        rows << (row << cell);
    return rows;
}

// Turns one header cell into a field definition, or returns false when the name, type or size
// cannot be used. CODE:wstring(20) gives the name CODE, the type wstring and the size 20; without
// brackets the size reads as 0. A size on a type that takes none is ignored.
bool parseField(const QString& header, FieldDef& field)
{
    static const QRegularExpression pattern(QStringLiteral("^([^:]+):([a-z0-9]+)(?:\\((\\d+)\\))?$"));
    const auto m = pattern.match(header.trimmed());
    if (!m.hasMatch())
        return false;
    const QString name = m.captured(1);
    const QString type = m.captured(2);
    const int size = m.captured(3).toInt();
    if (type == QLatin1String("wstring"))
        field = wideString(name, size);
    else if (type == QLatin1String("string"))
        field = ansiString(name, size);
    else if (type == QLatin1String("wmemo"))
        field = wideMemo(name);
    else if (type == QLatin1String("memo"))
        field = { name, FieldType::Memo, 0 };
    else if (type == QLatin1String("autoinc"))
        field = autoInc(name);
    else if (type == QLatin1String("int"))
        field = integer(name);
    else if (type == QLatin1String("smallint"))
        field = smallInt(name);
    else if (type == QLatin1String("bool"))
        field = boolean(name);
    else if (type == QLatin1String("date"))
        field = date(name);
    else if (type == QLatin1String("float"))
        field = { name, FieldType::Float, 0 };
    else if (type == QLatin1String("dec2"))
        field = dec2(name);
    else if (type == QLatin1String("graphic"))
        field = picture(name);
    else
        return false;
    // The two string types need a length, so a plain wstring or string(0) is refused here, after
    // the field has already been filled in.
    return (type != QLatin1String("wstring") && type != QLatin1String("string")) || size > 0;
}

// Converts one cell to its field's type; false makes buildTable give up on the table. The empty
// cell is handled before the type, so it is null everywhere, and a graphic column is accepted as
// long as its cells are empty.
bool parseValue(const FieldDef& field, const QString& text, QVariant& value)
{
    if (text.isEmpty()) {
        value = QVariant();
        return true;
    }
    bool ok = true;
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
        value = text.toInt(&ok);
        return ok;
    case FieldType::Boolean:
        if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            value = true;
        else if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            value = false;
        else
            return false;
        return true;
    case FieldType::Date:
        value = QDate::fromString(text, Qt::ISODate);
        return value.toDate().isValid();
    case FieldType::Float:
    case FieldType::Bcd:
        // The C locale reads a decimal point whatever the system's language: 12.50 gives 12.5.
        value = QLocale::c().toDouble(text, &ok);
        return ok;
    case FieldType::Graphic:
        return false; // pictures are not given in text sources
    default:
        // Text that is too long is refused, not cut. The length counts UTF-16 units: with size 5,
        // "Roma" passes and "Milano" fails. A size of 0 means no limit.
        if (field.size > 0 && text.size() > field.size)
            return false;
        value = text;
        return true;
    }
}

// Builds the whole packet in memory and writes it last, so a bad header, row or value ends the
// work before the target is touched. The path is parseCsv, then parseField for the first row,
// parseValue for the others, then savePacketFile.
bool buildTable(const QString& source, const QString& target)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + source);
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(file.readAll()));
    if (rows.isEmpty())
        return fail(source + QStringLiteral(": no header"));
    DataPacket packet;
    for (const QString& header : rows.first()) {
        FieldDef field;
        if (!parseField(header, field))
            return fail(source + QStringLiteral(": bad field ") + header);
        packet.fields << field;
    }
    qint64 lastId = 0;
    // Row 0 is the header. Messages count it as row 1, so the first data row is reported as row 2.
    // Blank lines are not counted, and a quoted cell may span lines, so the number can differ from
    // the line in an editor.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows.at(r);
        if (cells.size() != packet.fields.size())
            return fail(source + QStringLiteral(": row %1 has %2 cells").arg(r + 1).arg(cells.size()));
        QVariantList values;
        for (qsizetype f = 0; f < cells.size(); ++f) {
            QVariant value;
            if (!parseValue(packet.fields.at(f), cells.at(f), value))
                return fail(source
                    + QStringLiteral(": row %1, field %2: bad value \"%3\"")
                          .arg(r + 1)
                          .arg(packet.fields.at(f).name, cells.at(f)));
            if (packet.fields.at(f).type == FieldType::AutoInc && value.isValid())
                lastId = std::max<qint64>(lastId, value.toInt());
            values << value;
        }
        packet.rows << values;
    }
    // One above the highest id found, in whatever order the ids come: 3, 7, 5 give 8. A table
    // without ids gets 1.
    packet.autoIncValue = lastId + 1;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString error;
    if (!savePacketFile(target, packet, PacketFormat::Binary, &error))
        return fail(error);
    return true;
}

// Converts the sources one by one and stops at the first failure, leaving the tables already
// written in place. Finding no source at all also returns 1, so a mistyped folder does not pass
// for success.
int buildTables(const QString& sourceFolder, const QString& targetFolder)
{
    QDirIterator it(sourceFolder, { QStringLiteral("*.csv") }, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString source = it.next();
        // Relative paths keep the subfolders in the output. Sources under a top-level tools folder
        // are neither converted nor counted.
        const QString relative = QDir(sourceFolder).relativeFilePath(source);
        if (relative.startsWith(QLatin1String("tools/")))
            continue;
        // Takes off ".csv": a/LIST.csv becomes a/LIST and then a/LIST.CDS. The test looks at the
        // last part of the path, so EMPTY stays without a suffix in any subfolder.
        QString name = relative.chopped(4);
        if (QFileInfo(name).fileName() != QLatin1String("EMPTY"))
            name += QStringLiteral(".CDS");
        if (!buildTable(source, QDir(targetFolder).filePath(name)))
            return 1;
        ++count;
    }
    return count > 0 ? 0 : (fail(QStringLiteral("no table sources in ") + sourceFolder), 1);
}

// Translates line by line, the open list being the only state carried over. Neighbouring lines are
// not joined: each plain line is its own paragraph. The text is escaped, so "<" and "&" print as
// typed.
QString htmlOf(const QString& text)
{
    QString html = QStringLiteral("<html><body style=\"font-family:'Liberation Sans'; font-size:11pt;\">");
    bool inList = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const bool item = line.startsWith(QLatin1String("- "));
        // This comes before the blank-line check, so a blank line closes the list too, and items
        // on either side of it form two lists.
        if (inList && !item) {
            html += QStringLiteral("</ul>");
            inList = false;
        }
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("## "))) {
            html += QStringLiteral("<h3 style=\"color:#1f3b63;\">") + line.mid(3).toHtmlEscaped()
                + QStringLiteral("</h3>");
        } else if (line.startsWith(QLatin1String("# "))) {
            html += QStringLiteral("<h1 style=\"color:#1f3b63;\">") + line.mid(2).toHtmlEscaped()
                + QStringLiteral("</h1>");
        } else if (item) {
            if (!inList)
                html += QStringLiteral("<ul>");
            inList = true;
            html += QStringLiteral("<li>") + line.mid(2).toHtmlEscaped() + QStringLiteral("</li>");
        } else {
            html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
        }
    }
    if (inList)
        html += QStringLiteral("</ul>");
    return html + QStringLiteral("</body></html>");
}

// An A4 document in \a writer with the given margins (millimetres) and resolution.
void setUpA4(QPdfWriter& writer, double margin, int resolution, const QString& source)
{
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
    writer.setResolution(resolution);
    writer.setTitle(QFileInfo(source).completeBaseName());
    writer.setCreator(QStringLiteral("Ardevo"));
}

// Opens the source before creating the target, so an unreadable source leaves no new PDF. The text
// passes through htmlOf, and QTextDocument lays the result out in pages.
int buildPdf(const QString& source, const QString& target)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + source), 1;
    const QString text = QString::fromUtf8(file.readAll());
    QDir().mkpath(QFileInfo(target).absolutePath());
    QPdfWriter writer(target);
    setUpA4(writer, 20, 300, source);
    QTextDocument document;
    document.setHtml(htmlOf(text));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(11);
    document.setDefaultFont(font);
    document.print(&writer);
    return 0;
}

// An inch is 25.4 mm, so at 720 dots per inch 10 mm come to about 283.5 dots.
double mmToDots(double mm, const QPdfWriter& writer) { return mm * writer.resolution() / 25.4; }

// A form text holds one drawing command per line (millimetres from the top-left corner of an
// A4 page; font sizes in points); blank lines and lines starting with ";" are skipped:
//   T <y> <x> <size> <style> | <text>           one line of text, its baseline at y
//   P <y> <x> <width> <size> <style> | <text>   a paragraph wrapped to width, its top at y
//   L <x1> <y1> <x2> <y2>                       a thin line
// <style> is "-" or letters: "b" bold, "c" centred on x, "r" ending at x.
// The layout table's rows (RIGA, COLONNA, DIM) are the places where a filled form puts its
// values, each from 2 mm above RIGA to 3 mm below it: each gets a line 3 mm below RIGA, or a box
// over the whole place when it is at most 8 mm wide.
int buildForm(const QString& source, const QString& layout, const QString& target)
{
    QFile file(source);
    QFile layoutFile(layout);
    if (!file.open(QIODevice::ReadOnly) || !layoutFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + source + QStringLiteral(" or ") + layout), 1;
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(layoutFile.readAll()));
    if (rows.isEmpty())
        return fail(layout + QStringLiteral(": no header")), 1;
    // Matches the header text before the colon, so "RIGA:int" and "RIGA" both count. The columns
    // may stand in any order among others; -1 means absent.
    const auto column = [&rows](const char* name) {
        for (qsizetype i = 0; i < rows.first().size(); ++i) {
            if (rows.first().at(i).section(QLatin1Char(':'), 0, 0) == QLatin1String(name))
                return int(i);
        }
        return -1;
    };
    const int riga = column("RIGA");
    const int colonna = column("COLONNA");
    const int dim = column("DIM");
    if (riga < 0 || colonna < 0 || dim < 0)
        return fail(layout + QStringLiteral(": RIGA, COLONNA and DIM needed")), 1;

    QDir().mkpath(QFileInfo(target).absolutePath());
    QPdfWriter writer(target);
    // With no margin the painter's origin is the corner of the sheet, so the form's millimetres
    // need scaling but no offset.
    setUpA4(writer, 0, 720, source);
    // Declared after the writer, so on an early return the painter is destroyed while its device
    // still exists.
    QPainter painter(&writer);
    const auto dots = [&writer](double mm) { return mmToDots(mm, writer); };
    painter.setPen(QPen(Qt::black, dots(0.2)));

    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // The first bar ends the command; further bars belong to the text.
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        const QStringList words
            = line.left(bar < 0 ? line.size() : bar).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString text = bar < 0 ? QString() : line.mid(bar + 1).trimmed();
        // Words that are not numbers are passed over, and the count left tells whether the command
        // is complete. "T 20 105 14 bc | Title" gives 20, 105 and 14, with "bc" as the style.
        QList<double> numbers;
        for (qsizetype i = 1; i < words.size(); ++i) {
            bool ok = false;
            const double v = QLocale::c().toDouble(words.at(i), &ok);
            if (ok)
                numbers << v;
        }
        const QString command = words.value(0);
        const QString style = words.value(words.size() - 1);
        const auto font = [&](double size) {
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPointSizeF(size);
            f.setBold(style.contains(QLatin1Char('b')));
            painter.setFont(f);
        };
        if (command == QLatin1String("T") && numbers.size() == 3 && bar >= 0) {
            // The font has to be set before measuring, as the width comes from the painter's
            // current font, in dots. With x at 1000 and a width of 600, "c" starts the text at 700
            // and "r" at 400.
            font(numbers.at(2));
            const double width = painter.fontMetrics().horizontalAdvance(text);
            double x = dots(numbers.at(1));
            if (style.contains(QLatin1Char('c')))
                x -= width / 2;
            else if (style.contains(QLatin1Char('r')))
                x -= width;
            painter.drawText(QPointF(x, dots(numbers.at(0))), text);
        } else if (command == QLatin1String("P") && numbers.size() == 4 && bar >= 0) {
            font(numbers.at(3));
            // The line gives the left edge, top and width; the height is a fixed 100 mm.
            const QRectF box(dots(numbers.at(1)), dots(numbers.at(0)), dots(numbers.at(2)), dots(100));
            painter.drawText(box, Qt::TextWordWrap | Qt::AlignJustify | Qt::AlignTop, text);
        } else if (command == QLatin1String("L") && numbers.size() == 4) {
            // L gives x before y, unlike T and P.
            painter.drawLine(QPointF(dots(numbers.at(0)), dots(numbers.at(1))),
                QPointF(dots(numbers.at(2)), dots(numbers.at(3))));
        } else {
            return fail(source + QStringLiteral(": line %1 not understood").arg(n + 1)), 1;
        }
    }
    // With RIGA 50 and COLONNA 20, a DIM of 5 draws a box from 48 to 53 mm down the page, and a
    // DIM of 60 a line at 53 mm running from 20 to 80 mm across.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const double y = QLocale::c().toDouble(rows.at(r).value(riga));
        const double x = QLocale::c().toDouble(rows.at(r).value(colonna));
        const double w = QLocale::c().toDouble(rows.at(r).value(dim));
        if (w <= 8)
            painter.drawRect(QRectF(dots(x), dots(y - 2), dots(w), dots(5)));
        else
            painter.drawLine(QPointF(dots(x), dots(y + 3)), QPointF(dots(x + w), dots(y + 3)));
    }
    // end() returns false if the painter never became active, as when the target could not be
    // opened.
    return painter.end() ? 0 : 1;
}

} // namespace

// Returns 0 when the work is done, 1 when a build failed and 2 for a wrong call. The mode is read
// first because it decides both the number of arguments and the kind of application object.
int main(int argc, char* argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (argc != (mode == QLatin1String("form") ? 5 : 4)) {
        std::fprintf(stderr,
            "usage: maketables tables <sources> <output> | maketables pdf <text> <output.pdf>\n"
            "       maketables form <form text> <layout.csv> <output.pdf>\n");
        return 2;
    }
    if (mode == QLatin1String("tables")) {
        QCoreApplication app(argc, argv);
        return buildTables(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (mode == QLatin1String("pdf") || mode == QLatin1String("form")) {
        // Must come before QGuiApplication, which picks its platform when constructed. Offscreen
        // lets fonts and painting work without a display, and a platform already chosen in the
        // environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        if (mode == QLatin1String("pdf"))
            return buildPdf(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        return buildForm(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            QString::fromLocal8Bit(argv[4]));
    }
    return fail(QStringLiteral("unknown mode ") + mode), 2;
}
