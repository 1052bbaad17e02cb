#pragma once

// Test fixtures: PDFs drawn with reportlab from a list of text runs (see runs_to_pdf.py), one
// drawString, that is one text-showing operator, per run. Debian's reportlab belongs to
// /usr/bin/python3, which is called explicitly.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

#ifndef ARDEVO_RUNS_TO_PDF_SCRIPT
#define ARDEVO_RUNS_TO_PDF_SCRIPT ARDEVO_SOURCE_DIR "/tests/platform/pdf/runs_to_pdf.py"
#endif

namespace testpdf {

/// One run: x in points from the left edge, and its text (font, size, colour as the run before).
struct Run
{
    double x;
    QString text;
};

inline QJsonObject runObject(double x, const QString& text)
{
    return QJsonObject { { QStringLiteral("x"), x }, { QStringLiteral("text"), text } };
}

/// A page of runs drawn one below the other.
inline QJsonObject page(const QList<Run>& runs)
{
    QJsonArray array;
    for (const Run& run : runs)
        array.append(runObject(run.x, run.text));
    return QJsonObject { { QStringLiteral("runs"), array } };
}

/// Writes the PDF described by `description` (see runs_to_pdf.py) to `outPath`; false with `error` when the
/// drawing failed.
inline bool drawPdf(const QJsonObject& description, const QString& outPath, QString* error)
{
    QTemporaryFile descriptionFile;
    if (!descriptionFile.open()) {
        *error = QStringLiteral("cannot write the fixture description");
        return false;
    }
    descriptionFile.write(QJsonDocument(description).toJson(QJsonDocument::Compact));
    descriptionFile.flush();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ARDEVO_RUNS_TO_PDF_SCRIPT), descriptionFile.fileName(), outPath });
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        *error = QStringLiteral("reportlab failed: ") + QString::fromLocal8Bit(python.readAllStandardError());
        return false;
    }
    return true;
}

/// Landscape A4 pages of runs, the page size of the surveys.
inline bool drawPages(const QList<QList<Run>>& pages, const QString& outPath, QString* error)
{
    QJsonArray array;
    for (const QList<Run>& runs : pages)
        array.append(page(runs));
    return drawPdf(QJsonObject { { QStringLiteral("pagesize"), QJsonArray { 842, 595 } },
                       { QStringLiteral("pages"), array } },
        outPath, error);
}

} // namespace testpdf
