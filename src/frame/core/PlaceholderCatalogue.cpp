/*
 * Reads the placeholder rows of an editor family from the catalogue table and turns their
 * descriptions into tooltips. entries() loads the table afresh on each call, sorts it through an
 * index and keeps the rows of two family codes. screenTipHtml() wraps one entry in a small table
 * and passes its description to formattedDescriptionHtml(), which copies text and tags from left
 * to right while a stack of open tags keeps the HTML properly nested.
 */
#include "frame/core/PlaceholderCatalogue.h"

#include "frame/core/CaseFolder.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QColor>
#include <QDir>
#include <QRegularExpression>

namespace placeholders {

namespace {

    const QString kCatalogueName = QStringLiteral("VARIABILI.CDS");

    // An accepted tag not yet closed, as kept on the stack: its upper-case name for matching and
    // the HTML that ends it.
    struct OpenTag
    {
        QString name;
        QString closing;
    };

    // The opening HTML of one screen-tip tag and its closing counterpart; false for a tag that
    // is not one of ours (it is then shown as text).
    bool translateTag(const QString& name, const QString& value, OpenTag& tag)
    {
        // Only the name and the closing HTML are filled in here; openingHtml() builds the other
        // half. A null value means the tag had no "=", so [COLOR] alone is refused, and so is
        // [B=], whose value is empty but not null.
        tag.name = name;
        if (value.isNull()) {
            static const QStringList simple { QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("U"),
                QStringLiteral("S") };
            if (!simple.contains(name))
                return false;
            tag.closing = QStringLiteral("</%1>").arg(name.toLower());
            return true;
        }
        if (name == u"COLOR") {
            const QColor color = QColor::fromString(value.trimmed());
            if (!color.isValid())
                return false;
            tag.closing = QStringLiteral("</span>");
            return true;
        }
        if (name == u"SIZE") {
            bool ok = false;
            const int points = value.trimmed().toInt(&ok);
            if (!ok || points < 1 || points > 72)
                return false;
            tag.closing = QStringLiteral("</span>");
            return true;
        }
        return false;
    }

    // Relies on translateTag() having accepted the tag, as it does not check again. Colour and
    // size are written from the parsed value, not from the raw text: "red" becomes #ff0000.
    QString openingHtml(const QString& name, const QString& value)
    {
        if (name == u"COLOR")
            return QStringLiteral("<span style=\"color:%1\">")
                .arg(QColor::fromString(value.trimmed()).name());
        if (name == u"SIZE")
            return QStringLiteral("<span style=\"font-size:%1pt\">").arg(value.trimmed().toInt());
        return QStringLiteral("<%1>").arg(name.toLower());
    }

    QString escaped(QStringView text)
    {
        // Escaping comes before the line breaks, or the inserted break tags would be escaped too.
        // The CR LF pair is replaced first so that it gives one break, not two.
        QString out = text.toString().toHtmlEscaped();
        out.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
        out.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
        out.replace(QLatin1Char('\r'), QLatin1String("<br/>"));
        return out;
    }

} // namespace

QString cataloguePath(const QString& folder)
{
    const QString existing = casefolder::findFileIgnoringCase(folder, kCatalogueName);
    return existing.isEmpty() ? QDir(folder).filePath(kCatalogueName) : existing;
}

QList<Entry> entries(const QString& folder, const QString& family)
{
    dataset::DataSet catalogue;
    catalogue.loadFromFile(cataloguePath(folder));
    catalogue.clearIndexes();
    catalogue.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("ORDINE;IDUNICO"),
        dataset::IndexOption::Primary | dataset::IndexOption::Unique);
    catalogue.setIndexName(QStringLiteral("PrimaryIndex"));
    const dataset::Field* tipo = catalogue.fieldByName(QStringLiteral("TIPO"));
    const dataset::Field* separator = catalogue.fieldByName(QStringLiteral("SEPARATOR"));
    const dataset::Field* nome = catalogue.fieldByName(QStringLiteral("NOME"));
    const dataset::Field* descrizione = catalogue.fieldByName(QStringLiteral("DESCRIZIONE"));
    // The family is compared here rather than through a filter text, so no code can change what
    // the filter means.
    const QString common = QString::fromLatin1(kCommonFamily);
    QList<Entry> out;
    for (catalogue.first(); !catalogue.eof(); catalogue.next()) {
        const QString code = tipo->asString();
        // The codes are compared as exact text; a row is listed once even when the family is
        // itself the common code.
        if (code != common && code != family)
            continue;
        out.append(Entry { separator->asBoolean(), nome->asString(), descrizione->asString() });
    }
    return out;
}

QString formattedDescriptionHtml(const QString& description)
{
    static const QRegularExpression tagPattern(QStringLiteral("\\[(/?)([A-Za-z]+)(?:=([^\\]\\[]*))?\\]"));
    QString out;
    QList<OpenTag> open;
    // The end of the source already copied to the output. A refused tag leaves it where it is, so
    // the tag's own characters go out as escaped text with the next piece.
    qsizetype done = 0;
    auto it = tagPattern.globalMatch(description);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const bool closing = !match.capturedView(1).isEmpty();
        const QString name = match.captured(2).toUpper();
        const QString value = match.captured(3);
        const bool hasValue = match.capturedStart(3) >= 0;
        QString html;
        if (closing) {
            if (hasValue)
                continue;
            qsizetype depth = open.size() - 1;
            while (depth >= 0 && open.at(depth).name != name)
                --depth;
            if (depth < 0)
                continue;
            while (open.size() > depth)
                html += open.takeLast().closing;
        } else {
            OpenTag tag;
            if (!translateTag(name, hasValue ? value : QString(), tag))
                continue;
            html = openingHtml(name, value);
            open.append(tag);
        }
        out += escaped(QStringView(description).mid(done, match.capturedStart(0) - done));
        out += html;
        done = match.capturedEnd(0);
    }
    out += escaped(QStringView(description).mid(done));
    while (!open.isEmpty())
        out += open.takeLast().closing;
    return out;
}

QString screenTipHtml(const Entry& entry)
{
    QString html
        = QStringLiteral("<table width=\"300\"><tr><td><b>%1</b></td></tr>").arg(entry.name.toHtmlEscaped());
    if (!entry.description.isEmpty())
        html += QStringLiteral("<tr><td>%1</td></tr>").arg(formattedDescriptionHtml(entry.description));
    return html + QStringLiteral("</table>");
}

} // namespace placeholders
