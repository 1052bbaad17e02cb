/*
 * Builds and reads the file names that tie files to records, and finds, renames and deletes those
 * files. ownerCode() writes the code at the start of a name and ownerCodeLength() parses it for
 * belongsTo() and shownName(); photoOf() compares whole names instead. A rename goes in stages:
 * check the typed name, compute the target, look for a clash in the folder, then ask the file
 * system for the move. No state is held between calls.
 */
#include "case/core/AttachmentFiles.h"

#include "frame/core/CaseFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace attachments {

namespace {

    // Longest file name the Linux file systems take, in bytes.
    constexpr int kMaxFileNameBytes = 255;

    // Length of the owner code at the start of fileName (prefix and digits), 0 when it has none.
    qsizetype ownerCodeLength(const QString& fileName, const QString& prefix, qint64* id = nullptr)
    {
        if (prefix.isEmpty() || !fileName.startsWith(prefix, Qt::CaseInsensitive))
            return 0;
        qsizetype end = prefix.size();
        // QChar::isDigit() also accepts the digits of other scripts; the range test keeps the run
        // to ASCII.
        while (end < fileName.size() && fileName.at(end).isDigit() && fileName.at(end).unicode() < 128)
            ++end;
        const qsizetype digits = end - prefix.size();
        if (digits < 3)
            return 0;
        if (id) {
            bool ok = false;
            *id = fileName.mid(prefix.size(), digits).toLongLong(&ok);
            // A run too long for a qint64 belongs to no record. When no id is asked for the code
            // still counts, so shownName() strips it.
            if (!ok)
                return 0;
        }
        return end;
    }

    bool isValidTypedName(const QString& name)
    {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
        for (const QChar c : name) {
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
                return false;
        }
        return true;
    }

    // The other entry of folder whose name equals fileName ignoring case (not `self`), if any.
    bool nameTakenByOther(const QString& folder, const QString& fileName, const QString& self)
    {
        // Hidden entries, folders and broken links are listed too, since any of them occupies the
        // name.
        const QStringList names
            = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            // Skipping the file itself allows a change of case only, such as "Rogito.pdf" to
            // "rogito.pdf".
            if (name != self && name.compare(fileName, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

} // namespace

QString ownerCode(const QString& prefix, qint64 id)
{
    return prefix + QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0'));
}

QString attachmentFileName(const QString& prefix, qint64 id, const QString& ownName)
{
    return ownerCode(prefix, id) + QLatin1Char('-') + ownName;
}

QString photoFileName(qint64 id) { return ownerCode(kPhotoPrefix, id) + QStringLiteral(".JPG"); }

bool belongsTo(const QString& fileName, const QString& prefix, qint64 id)
{
    qint64 found = -1;
    const qsizetype end = ownerCodeLength(fileName, prefix, &found);
    // The digit run stops at a non-digit or at the end of the name.
    return end > 0 && found == id;
}

QString shownName(const QString& fileName, const QString& prefix)
{
    const qsizetype end = ownerCodeLength(fileName, prefix);
    // A photograph such as "$DOC$007.JPG" has "." after the code and keeps its whole name. A name
    // that ends right after the "-" gives an empty shown name, for which renamedPath() returns the
    // path unchanged.
    if (end == 0 || end >= fileName.size() || fileName.at(end) != QLatin1Char('-'))
        return fileName;
    return fileName.mid(end + 1);
}

QStringList filesOf(const QString& folder, const QString& prefix, qint64 id)
{
    QStringList out;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : entries) {
        // isFile() follows links, so links have to be excluded separately.
        if (info.isFile() && !info.isSymLink() && belongsTo(info.fileName(), prefix, id))
            out << dir.filePath(info.fileName());
    }
    return out;
}

QString photoOf(const QString& folder, qint64 id)
{
    const QString wanted = photoFileName(id);
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The exact spelling first, then any other case.
    for (const QFileInfo& info : entries) {
        if (info.fileName() == wanted && info.isFile())
            return dir.filePath(info.fileName());
    }
    for (const QFileInfo& info : entries) {
        if (info.fileName().compare(wanted, Qt::CaseInsensitive) == 0 && info.isFile())
            return dir.filePath(info.fileName());
    }
    return {};
}

QString proposedName(const QString& shownName)
{
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".pdf" gives an empty name.
    const qsizetype dot = shownName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? shownName : shownName.left(dot);
}

QString renamedPath(const QString& path, const QString& shownName, const QString& typedName)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    if (shownName.isEmpty() || !fileName.endsWith(shownName))
        return path;
    // Everything before the shown name is the owner part; the extension is the file's own.
    const qsizetype shownStart = fileName.size() - shownName.size();
    const QString ownerPart = fileName.left(shownStart);
    // A dot before the shown name belongs to the owner part and starts no extension. In
    // "$SOG$007-pianta.pdf" the shown name starts at 9 and the dot is at 15, so ".pdf" is kept.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= shownStart ? fileName.mid(dot) : QString();
    return info.dir().filePath(ownerPart + typedName + extension);
}

RenameResult renameAttachment(
    const QString& path, const QString& shownName, const QString& typedName, QString* newPath)
{
    if (!isValidTypedName(typedName))
        return RenameResult::InvalidName;
    const QString target = renamedPath(path, shownName, typedName);
    const QFileInfo targetInfo(target);
    // The limit is in bytes, and an encoded name can be longer than its count of characters: "è"
    // takes two bytes in UTF-8.
    if (QFile::encodeName(targetInfo.fileName()).size() > kMaxFileNameBytes)
        return RenameResult::InvalidName;
    const QFileInfo source(path);
    // Decided before the file is looked for, so an unchanged name reports Unchanged even when the
    // file is gone.
    if (targetInfo.fileName() == source.fileName())
        return RenameResult::Unchanged;
    if (!source.isFile())
        return RenameResult::Failed;
    if (nameTakenByOther(source.absolutePath(), targetInfo.fileName(), source.fileName()))
        return RenameResult::TargetExists;
    // errno is read straight after the call, before another library call can overwrite it. A
    // target created since the folder was listed ends here as TargetExists.
    if (!casefolder::renameNoReplace(path, target))
        return errno == EEXIST ? RenameResult::TargetExists : RenameResult::Failed;
    if (newPath)
        *newPath = target;
    return RenameResult::Renamed;
}

QStringList deleteFiles(const QStringList& paths)
{
    QStringList deleted;
    for (const QString& path : paths) {
        if (QFile::remove(path))
            deleted << path;
    }
    return deleted;
}

} // namespace attachments
