#pragma once

// Small PDFs for the tests, drawn by reportlab (make_test_pdf.py; Debian's reportlab belongs to
// /usr/bin/python3, called explicitly), and what qpdf says of a PDF.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testpdfs {

/// Writes \a path: \a pages pages, each with the line "<title> pagina <n>". \a kind: "plain",
/// "outlined" (with its own outlines), "form" (a text field "campo" on page 1), "locked" (user
/// password), "owner" (empty user password, owner password). False when reportlab failed.
inline bool make(const QString& path, const QString& kind, int pages, const QString& title)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ARDEVO_SOURCE_DIR "/tests/support/make_test_pdf.py"), path, kind,
            QString::number(pages), title });
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

/// `qpdf --json --json-key=<key>` of \a path: the value of \a key (an empty value when qpdf failed).
inline QJsonValue qpdfJson(const QString& path, const QString& key)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), { QStringLiteral("--json"), QStringLiteral("--json-key=") + key, path });
    if (!p.waitForFinished(60000))
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(key);
}

/// The page count qpdf reads (-1 when it cannot read the file).
inline int pageCount(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), { QStringLiteral("--show-npages"), path });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().trimmed().toInt();
}

/// One outline entry as "title -> page" (page from 1), children indented by two blanks.
inline void outlineLines(const QJsonArray& items, const QString& indent, QStringList& out)
{
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        out << indent + o.value(QStringLiteral("title")).toString() + QStringLiteral(" -> ")
                + QString::number(o.value(QStringLiteral("destpageposfrom1")).toInt());
        outlineLines(o.value(QStringLiteral("kids")).toArray(), indent + QStringLiteral("  "), out);
    }
}

/// The outline tree of \a path, one line per entry (see outlineLines).
inline QStringList outlines(const QString& path)
{
    QStringList out;
    outlineLines(qpdfJson(path, QStringLiteral("outlines")).toArray(), QString(), out);
    return out;
}

/// The full names of the form fields of \a path.
inline QStringList formFields(const QString& path)
{
    QStringList out;
    const QJsonArray fields
        = qpdfJson(path, QStringLiteral("acroform")).toObject().value(QStringLiteral("fields")).toArray();
    for (const QJsonValue& v : fields)
        out << v.toObject().value(QStringLiteral("fullname")).toString();
    return out;
}

/// The value of \a key ("/PageMode", "/OpenAction") in the document catalog of \a path, as qpdf
/// writes it in its JSON (a name as "/UseOutlines"); null when absent.
inline QJsonValue catalogEntry(const QString& path, const QString& key)
{
    const QJsonObject objects = qpdfJson(path, QStringLiteral("qpdf")).toArray().at(1).toObject();
    const QString root = objects.value(QStringLiteral("trailer"))
                             .toObject()
                             .value(QStringLiteral("value"))
                             .toObject()
                             .value(QStringLiteral("/Root"))
                             .toString();
    return objects.value(QStringLiteral("obj:") + root)
        .toObject()
        .value(QStringLiteral("value"))
        .toObject()
        .value(key);
}

} // namespace testpdfs
