/*
 * Runs command-line tools and turns their output into text, a single value or an image that a test
 * can compare. The text and info helpers and the renderer all go through the same process runner,
 * which waits for the tool to end.
 */
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

/// The poppler command-line tools the PDF tests look at their output with.

inline QString run(const QString& program, const QStringList& arguments)
{
    // A failure comes back as text in angle brackets with the tool's error output, so it shows up
    // in the caller's comparison instead of passing as empty output.
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pageText(const QString& pdf, int page)
{
    return run(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), pdf, QStringLiteral("-") });
}

inline QString pdfInfo(const QString& pdf, const QString& key)
{
    // Given a page range, pdfinfo lists each page's size under a key such as "Page    1 size",
    // with the number padded to four places.
    const QString info = run(QStringLiteral("pdfinfo"),
        { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), pdf });
    // The multiline option lets ^ and $ match at each line, and escaping keeps the key literal. A
    // key that is not found gives an empty string.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
        QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

/// Renders one page to an image with pdftoppm.
inline QImage renderPage(const QString& pdf, int page, int dpi, const QString& pngBase)
{
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
            pdf, pngBase });
    // With -singlefile the tool adds only .png to the base name. The result of run is not looked
    // at: a page that was not written gives a null image.
    return QImage(pngBase + QStringLiteral(".png"));
}
