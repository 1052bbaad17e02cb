#include "case/core/ListDisplayTexts.h"

#include <QDir>
#include <QFileInfo>

namespace listtexts {

QString deedRegistration(const FieldText& text)
{
    const QString office = text(QStringLiteral("REGISTRATOPRESSO"));
    const QString date = text(QStringLiteral("REGISTRATODATA"));
    const QString number = text(QStringLiteral("REGISTRATONUM"));
    const QString volume = text(QStringLiteral("REGISTRATOVOLUME"));
    if (office.isEmpty() && date.isEmpty() && number.isEmpty() && volume.isEmpty())
        return office;
    QString s = QStringLiteral("Registrato");
    if (!office.isEmpty())
        s += QStringLiteral(" a ") + office;
    if (!date.isEmpty())
        s += QStringLiteral(" il ") + date;
    if (!number.isEmpty() || !volume.isEmpty()) {
        s += QStringLiteral(" al");
        if (!number.isEmpty())
            s += QStringLiteral(" Num. ") + number;
        if (!volume.isEmpty()) {
            if (!number.isEmpty())
                s += QStringLiteral(" /");
            s += QStringLiteral(" Vol. ") + volume;
        }
    }
    return s;
}

QString deedTranscription(const FieldText& text)
{
    const QString office = text(QStringLiteral("TRASCRITTOPRESSO"));
    const QString date = text(QStringLiteral("TRASCRITTODATA"));
    if (office.isEmpty() && date.isEmpty())
        return office;
    QString s = QStringLiteral("Trascritto");
    if (!office.isEmpty())
        s += QStringLiteral(" a ") + office;
    if (!date.isEmpty())
        s += QStringLiteral(" il ") + date;
    return s;
}

QString deedType(const FieldText& text)
{
    const QString type = text(QStringLiteral("TIPOLOGIA"));
    const QString description = text(QStringLiteral("DESCRIZIONE"));
    if (type == QLatin1String("Altro") && !description.isEmpty())
        return description;
    return type;
}

QString otherDocumentDescription(const FieldText& text)
{
    const QString description = text(QStringLiteral("DESCRIZIONE"));
    if (description.isEmpty())
        return description;
    QString s = QLatin1Char('[') + description.toUpper() + QLatin1Char(']');
    const QString note = text(QStringLiteral("NOTE"));
    if (!note.isEmpty())
        s += QLatin1Char('\n') + note;
    return s;
}

QString singleLine(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

} // namespace listtexts

QString photoFileName(int idUnico)
{
    return QStringLiteral("$DOC$") + QStringLiteral("%1").arg(idUnico, 3, 10, QLatin1Char('0')) + QStringLiteral(".JPG");
}

QString findPhotoFile(const QString& folder, int idUnico)
{
    if (folder.isEmpty())
        return {};
    const QString wanted = photoFileName(idUnico);
    const QDir dir(folder);
    if (dir.exists(wanted))
        return dir.filePath(wanted);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}
