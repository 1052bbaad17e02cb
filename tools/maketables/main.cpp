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

bool fail(const QString& message)
{
    std::fprintf(stderr, "maketables: %s\n", qPrintable(message));
    return false;
}

QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == QLatin1Char('\r')) {
                // kept as CR LF below
            } else if (c == QLatin1Char('\n')) {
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
    if (any || !cell.isEmpty())
        rows << (row << cell);
    return rows;
}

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
    return (type != QLatin1String("wstring") && type != QLatin1String("string")) || size > 0;
}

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
        value = QLocale::c().toDouble(text, &ok);
        return ok;
    case FieldType::Graphic:
        return false; // pictures are not given in text sources
    default:
        if (field.size > 0 && text.size() > field.size)
            return false;
        value = text;
        return true;
    }
}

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
    packet.autoIncValue = lastId + 1;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString error;
    if (!savePacketFile(target, packet, PacketFormat::Binary, &error))
        return fail(error);
    return true;
}

int buildTables(const QString& sourceFolder, const QString& targetFolder)
{
    QDirIterator it(sourceFolder, { QStringLiteral("*.csv") }, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = QDir(sourceFolder).relativeFilePath(source);
        if (relative.startsWith(QLatin1String("tools/")))
            continue;
        QString name = relative.chopped(4);
        if (QFileInfo(name).fileName() != QLatin1String("EMPTY"))
            name += QStringLiteral(".CDS");
        if (!buildTable(source, QDir(targetFolder).filePath(name)))
            return 1;
        ++count;
    }
    return count > 0 ? 0 : (fail(QStringLiteral("no table sources in ") + sourceFolder), 1);
}

QString htmlOf(const QString& text)
{
    QString html = QStringLiteral("<html><body style=\"font-family:'Liberation Sans'; font-size:11pt;\">");
    bool inList = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const bool item = line.startsWith(QLatin1String("- "));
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

int buildPdf(const QString& source, const QString& target)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + source), 1;
    const QString text = QString::fromUtf8(file.readAll());
    QDir().mkpath(QFileInfo(target).absolutePath());
    QPdfWriter writer(target);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(QFileInfo(source).completeBaseName());
    writer.setCreator(QStringLiteral("Ardevo"));
    QTextDocument document;
    document.setHtml(htmlOf(text));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(11);
    document.setDefaultFont(font);
    document.print(&writer);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(
            stderr, "usage: maketables tables <sources> <output> | maketables pdf <text> <output.pdf>\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == QLatin1String("tables")) {
        QCoreApplication app(argc, argv);
        return buildTables(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (mode == QLatin1String("pdf")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return buildPdf(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    return fail(QStringLiteral("unknown mode ") + mode), 2;
}
