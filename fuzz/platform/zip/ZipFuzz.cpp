// Fuzz target over the reading of case documents: any bytes, taken as an archive, are listed and
// unpacked into a fresh folder. Besides crashes, the target traps when a file lands anywhere but
// directly in that folder, when an entry is not a plain file there, when what was unpacked differs
// from what the listing promised, or when a refused archive leaves anything behind.

#include "platform/zip/ZipArchive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace zipfile;

namespace {

QStringList everything(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QTemporaryDir& scratch()
{
    // On tmpfs where there is one: the target writes every input to disk.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
            ? QStringLiteral("/dev/shm/zipfuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/zipfuzz-XXXXXX"));
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir& root = scratch();
    if (!root.isValid())
        __builtin_trap();
    const QString archive = root.filePath(QStringLiteral("in.KR6"));
    const QString box = root.filePath(QStringLiteral("box"));
    const QString work = box + QStringLiteral("/work");
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QDir(box).removeRecursively();
    if (!QDir().mkpath(work))
        __builtin_trap();

    ReadLimits limits;
    limits.maxEntries = 1000;
    limits.maxTotalSize = qint64(16) << 20;
    limits.ratioFloor = qint64(1) << 20;

    QList<EntryInfo> listed;
    const bool listOk = listArchive(archive, listed, nullptr, limits);
    QStringList created;
    QString error;
    const bool unpacked = extractArchive(archive, work, &created, &error, limits);

    if (everything(box) != QStringList { QStringLiteral("work") })
        __builtin_trap();
    if (everything(root.path()) != (QStringList { QStringLiteral("box"), QStringLiteral("in.KR6") }))
        __builtin_trap();
    const QStringList files = everything(work);
    if (!unpacked) {
        if (error.isEmpty() || !files.isEmpty() || !created.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (!listOk || created.size() != listed.size() || files.size() != created.size())
        __builtin_trap();
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QFileInfo file(work + QLatin1Char('/') + created[i]);
        if (created[i] != listed[i].name || !files.contains(created[i]) || file.isSymLink() || !file.isFile()
            || file.size() != listed[i].size || file.absolutePath() != QFileInfo(work).absoluteFilePath())
            __builtin_trap();
        if (file.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther))
            __builtin_trap();
    }
    return 0;
}
