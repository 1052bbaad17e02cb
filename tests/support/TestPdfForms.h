#pragma once

// The form fields of a PDF as qpdf reads them, and its page text as poppler's pdftotext reads it.

#include "support/TestPdfs.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QString>

namespace testpdfs {

/// One field of `qpdf --json`: its text values without qpdf's "u:" prefix, its /Rect in points.
struct FormField
{
    QString name;
    QString value;
    QString fieldType;
    int page = 0; ///< from 1
    int flags = 0;
    int quadding = 0;
    QRectF rect; ///< left, bottom, width, height in points
    bool appearance = false; ///< the widget has a normal appearance stream of its own
};

inline QString jsonText(const QJsonValue& v)
{
    const QString s = v.toString();
    return s.startsWith(QLatin1String("u:")) ? s.mid(2) : s;
}

/// The fields of \a path in the order of the form's /Fields.
inline QList<FormField> formFieldDetails(const QString& path)
{
    const QJsonObject objects = qpdfJson(path, QStringLiteral("qpdf")).toArray().at(1).toObject();
    QList<FormField> out;
    const QJsonArray fields
        = qpdfJson(path, QStringLiteral("acroform")).toObject().value(QStringLiteral("fields")).toArray();
    for (const QJsonValue& v : fields) {
        const QJsonObject o = v.toObject();
        FormField f;
        f.name = o.value(QStringLiteral("fullname")).toString();
        f.value = jsonText(o.value(QStringLiteral("value")));
        f.fieldType = o.value(QStringLiteral("fieldtype")).toString();
        f.page = o.value(QStringLiteral("pageposfrom1")).toInt();
        f.flags = o.value(QStringLiteral("fieldflags")).toInt();
        f.quadding = o.value(QStringLiteral("quadding")).toInt();
        const QString ref
            = o.value(QStringLiteral("annotation")).toObject().value(QStringLiteral("object")).toString();
        const QJsonObject widget = objects.value(QStringLiteral("obj:") + ref)
                                       .toObject()
                                       .value(QStringLiteral("value"))
                                       .toObject();
        const QJsonArray r = widget.value(QStringLiteral("/Rect")).toArray();
        f.appearance = widget.value(QStringLiteral("/AP")).toObject().contains(QStringLiteral("/N"));
        if (r.size() == 4)
            f.rect = QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble() - r.at(0).toDouble(),
                r.at(3).toDouble() - r.at(1).toDouble());
        out << f;
    }
    return out;
}

/// Whether the form of \a path asks viewers to draw its fields again.
inline bool needAppearances(const QString& path)
{
    return qpdfJson(path, QStringLiteral("acroform"))
        .toObject()
        .value(QStringLiteral("needappearances"))
        .toBool();
}

/// Whether `qpdf --check` finds \a path a sound PDF (no errors, no warnings).
inline bool qpdfCheck(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), path });
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

/// `pdftotext -layout` of page \a page (from 1); empty when it failed.
inline QString pdfText(const QString& path, int page = 1)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), path, QStringLiteral("-") });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The value of \a key ("Title", "Author", ...) in `pdfinfo` of \a path.
inline QString pdfInfo(const QString& path, const QString& key)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { path });
    if (!p.waitForFinished(60000))
        return {};
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

} // namespace testpdfs
