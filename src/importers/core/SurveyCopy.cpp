/*
 * Streams a survey PDF in chunks to a free name in the case folder and, when a step of the copying
 * fails, reports the reason and deletes the partial copy.
 */
#include "SurveyCopy.h"

#include "frame/core/RoutineFile.h"

#include <QFile>

QString copySurveyIntoCase(const QString& cFileName, const QString& cArchivioPath, QString* error)
{
    const auto fail = [&](const QFile& file) {
        if (error)
            *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return QString();
    };

    QFile source(cFileName);
    if (!source.open(QIODevice::ReadOnly))
        return fail(source);
    QString target
        = NomeDocumentoUnivoco(cArchivioPath + QStringLiteral("/VISURA"), QStringLiteral("PDF"), false);
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(copy);

    const QFile* failed = nullptr;
    while (!failed && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            failed = &source;
        else if (copy.write(chunk) != chunk.size())
            failed = &copy;
    }
    // Writes are buffered, so a full disk may only show up here.
    if (!failed && !copy.flush())
        failed = &copy;
    if (failed) {
        // The reason is taken before close() and remove(), which can reset the file's error text.
        fail(*failed);
        copy.close();
        copy.remove();
        return QString();
    }
    copy.close();
    if (error)
        error->clear();
    return target;
}
