/*
 * Deletes work folders, lists folder entries, picks names for output files, and opens documents
 * while turning the shell's result codes into messages. The permitted roots are the one piece of
 * shared state: EliminaCartella() resolves them anew at each call and compares canonical paths, so
 * a root must be registered before the deletion that relies on it. A failed opening runs from
 * ApriFileAssociato() through MotivoErroreApertura() to, when no program is associated,
 * MessaggioAssociazioneMancante().
 */
#include "frame/core/RoutineFile.h"

#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/Settaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Kept as the text the caller passed, not resolved, so a root may be registered before its folder
// exists.
QStringList g_extraRoots;

// Resolves links and ".."; a missing path or a plain file gives an empty string, which
// isStrictlyInside() then refuses as a root.
QString canonicalFolder(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

// Both paths must be canonical, since this is a plain text comparison. The added slash makes it
// work on whole names: root "/tmp/work" accepts "/tmp/work/a" but neither "/tmp/work" itself nor
// "/tmp/work2".
bool isStrictlyInside(const QString& canonicalPath, const QString& canonicalRoot)
{
    // An empty root would otherwise become the prefix "/", which matches every absolute path.
    if (canonicalRoot.isEmpty() || canonicalRoot == QLatin1String("/"))
        return false;
    return canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

bool entryExists(const QString& path)
{
    // exists() follows links and is false for a dangling one; isSymLink() catches that case,
    // because the name is taken all the same.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Adds all matches of one folder before going into its sub-folders: with "*", a folder holding "b"
// and "c.txt" gives "b", "c.txt", then "b/x.txt".
void listFolder(const QString& folder, const QString& mask, QStringList& list, bool recurse)
{
    QDir dir(folder);
    // QDir matches name filters without regard to case unless QDir::CaseSensitive is set.
    dir.setNameFilters({ mask });
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QString prefix = folder;
    // "/a//" becomes "/a/", so the results have a single slash before the name; the size test
    // keeps "/" from being emptied.
    while (prefix.size() > 1 && prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (prefix != QLatin1String("/"))
        prefix += QLatin1Char('/');
    const QStringList names = dir.entryList();
    for (const QString& name : names)
        list << prefix + name;
    if (!recurse)
        return;
    // A second listing without the mask, because "*.RTF" would hide the sub-folders to descend
    // into. NoSymLinks keeps the recursion inside the tree and out of link loops.
    QDir subdirs(folder);
    subdirs.setFilter(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    subdirs.setSorting(QDir::Name | QDir::IgnoreCase);
    const QStringList folders = subdirs.entryList();
    for (const QString& name : folders)
        listFolder(prefix + name, mask, list, true);
}

} // namespace

bool EliminaCartella(const QString& folder)
{
    const QFileInfo info(folder);
    // The link test has to look at the path as given: after canonicalFilePath() the link would
    // already be replaced by its target.
    if (folder.isEmpty() || info.isSymLink() || !info.isDir())
        return false;
    const QString target = info.canonicalFilePath();
    // The home folder is refused even when it lies below a registered root.
    if (target.isEmpty() || target == QLatin1String("/") || target == QDir(QDir::homePath()).canonicalPath())
        return false;

    QStringList roots { canonicalFolder(Settaggi::cTempPath) };
    for (const QString& root : std::as_const(g_extraRoots))
        roots << canonicalFolder(root);
    const bool allowed = std::any_of(roots.cbegin(), roots.cend(),
        [&target](const QString& root) { return isStrictlyInside(target, root); });
    if (!allowed)
        return false;
    // removeRecursively() removes links inside the folder without following them.
    return QDir(target).removeRecursively();
}

void consentiEliminazioneSotto(const QString& root)
{
    // Registrations are not counted: a root added twice is held once, and a single revocation
    // removes it.
    if (!root.isEmpty() && !g_extraRoots.contains(root))
        g_extraRoots << root;
}

// The text must equal the one registered; another spelling of the same folder removes nothing.
void revocaEliminazioneSotto(const QString& root) { g_extraRoots.removeAll(root); }

void ElencaFile(const QString& folder, const QString& mask, QStringList& list, bool recurse)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    listFolder(folder, mask.isEmpty() ? QStringLiteral("*") : mask, list, recurse);
}

bool EsisteFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString NomeDocumentoUnivoco(const QString& base, const QString& estensione, bool sostituisci)
{
    // Number 0 gives "base.ext", 2 gives "base (2).ext". arg() works on the literal alone, so a
    // "%1" within the base name stays untouched.
    const auto nameFor = [&](int n) {
        return n == 0 ? base + QLatin1Char('.') + estensione
                      : base + QStringLiteral(" (%1).").arg(n) + estensione;
    };
    // A folder full of names that can neither be deleted nor skipped does not exist in
    // practice; the bound only keeps a broken file system from looping for ever.
    constexpr int kLastNumber = 100000;
    for (int n = 0; n <= kLastNumber; ++n) {
        const QString candidate = nameFor(n);
        // The result of remove() is not needed, as the next test decides: a folder or a locked
        // file of that name is still there, and the loop goes on to the next number.
        if (sostituisci && entryExists(candidate))
            QFile::remove(candidate);
        if (!entryExists(candidate))
            return candidate;
    }
    return nameFor(kLastNumber + 1);
}

QString DataPerNomeFile(const QDate& data)
{
    if (!data.isValid() || data <= QDate(1899, 12, 30))
        return {};
    // Year first and zero-padded, so names sorted as text are also in date order.
    return data.toString(QStringLiteral("yyyy.MM.dd"));
}

QString MessaggioAssociazioneMancante(const QString& estensione)
{
    // "rtf" and ".rtf" both become ".RTF", the form compared below; an empty extension stays
    // empty.
    QString ext = estensione.toUpper();
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));

    if (ext == QLatin1String(".PDF"))
        return QStringLiteral("Acrobat Reader non installato correttamente");
    if (ext == QLatin1String(".VEL"))
        return QStringLiteral("Tindal non installato correttamente");
    // The documents of the maker's other programs.
    static const QList<QPair<QString, QString>> kOtherPrograms = {
        { QStringLiteral(".KR6"), QStringLiteral("Ardevo") },
        { QStringLiteral(".KR1"), QStringLiteral("Lunaro") },
        { QStringLiteral(".KR3"), QStringLiteral("Pradelto") },
        { QStringLiteral(".TOLV"), QStringLiteral("Tolv") },
        { QStringLiteral(".TOLVX"), QStringLiteral("Tolv") },
    };
    for (const auto& [programExt, program] : kOtherPrograms) {
        if (ext == programExt)
            return program + QStringLiteral(" non installato correttamente");
    }
    QString text
        = QStringLiteral("Nessun programma associato a questo tipo di file (") + ext + QStringLiteral(").");
    if (ext == QLatin1String(".RTF"))
        text += QStringLiteral(
            " Utilizzare le funzioni del sistema operativo per associare i file con estensione "
            ".RTF ad un elaboratore di testi (Microsoft Word, Open Office Writer ecc.)");
    return text;
}

QString MotivoErroreApertura(int codice, const QString& path)
{
    switch (codice) {
    case 0:
        return QStringLiteral("Risorse di sistema esaurite");
    case 2:
        return QStringLiteral("File non trovato");
    case 3:
        return QStringLiteral("Percorso del file non valido");
    case 5:
        return QStringLiteral("Accesso al file non consentito");
    case 8:
        return QStringLiteral("Memoria esaurita");
    case 11:
        return QStringLiteral("Formato EXE non valido");
    case 26:
        return QStringLiteral("Violazione della condivisione");
    case 27:
        return QStringLiteral("Associazione file incompleta");
    case 28:
        return QStringLiteral("Transazione scaduta");
    case 29:
        return QStringLiteral("Transazione fallita");
    case 30:
        return QStringLiteral("Transazione non completata (DDE busy)");
    case 31: {
        // suffix() comes without its dot and is empty for a name without extension, in which case
        // no lone "." is passed on.
        const QString suffix = QFileInfo(path).suffix();
        return MessaggioAssociazioneMancante(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    }
    case 32:
        return QStringLiteral("Una DLL richiesta non è stata trovata");
    default:
        return {};
    }
}

void ApriFileAssociato(const QString& path)
{
    const int result = ShellOpenSeam::instance().open(path);
    // Results above 32 count as success.
    if (result > 32)
        return;
    const QString reason = MotivoErroreApertura(result, path);
    // A code without a text, such as 1, ends here without a box.
    if (!reason.isEmpty())
        MostraErrore(QStringLiteral("Impossibile avviare il file\r\n") + reason);
}
