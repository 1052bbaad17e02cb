/*
 * Builds the paths of scheme tables, vets proposed names and creates new tables from a template.
 * Neither schemePath() nor copyTemplate() checks a name, so isAcceptableName() has to be asked
 * before them. The paths follow the global system folder as it stands at the call.
 */
#include "frame/core/SurfaceSchemes.h"

#include "frame/core/Settaggi.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace surfaceschemes {

namespace {

    constexpr int kMaxFileNameBytes = 255;

    void setError(QString* error, const QString& text)
    {
        if (error)
            *error = text;
    }

} // namespace

QString folder() { return Settaggi::cSystemPath + QStringLiteral("/SCHEMISUPERFICI"); }

QString templatePath() { return folder() + QStringLiteral("/EMPTY"); }

bool isAcceptableName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('.')))
        return false;
    if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\'))
        || trimmed.contains(QChar(0)))
        return false;
    // The limit counts encoded bytes, not characters: ".CDS" takes four, leaving 251, and in UTF-8
    // an "à" uses two.
    return QFile::encodeName(trimmed + QStringLiteral(".CDS")).size() <= kMaxFileNameBytes;
}

QString refusedNameMessage()
{
    return QStringLiteral("Nome dello schema non valido: indicare un semplice nome, senza i caratteri "
                          "\"/\" e \"\\\" e senza un punto iniziale");
}

QString schemePath(const QString& name)
{
    return folder() + QLatin1Char('/') + name.trimmed() + QStringLiteral(".CDS");
}

bool copyTemplate(const QString& target, QString* error)
{
    QFile source(templatePath());
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Impossibile leggere il modello ") + templatePath());
        return false;
    }
    const QByteArray bytes = source.readAll();
    QSaveFile copy(target);
    // A short write counts as a failure; returning without commit() makes QSaveFile discard its
    // temporary file.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit()) {
        setError(error, QStringLiteral("Impossibile scrivere lo schema ") + target);
        return false;
    }
    return true;
}

} // namespace surfaceschemes
