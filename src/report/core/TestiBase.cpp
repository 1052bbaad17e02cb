/*
 * Lists, names, copies, loads and saves the RTF letters kept in one folder. A new text passes
 * through checkNewName() first, then newTextPath() gives the path that copyBaseText() fills from a
 * model; loadBaseText() and saveBaseText() then move it between disk and an editable document. No
 * state is kept between calls: the folder is read again each time. Failures come back as a return
 * value plus an Italian message, which callers may decline by passing a null pointer.
 */
#include "report/core/TestiBase.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/MenuFile.h"
#include "platform/textcontrol/RtfReader.h"
#include "platform/textcontrol/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

namespace testibase {

namespace {

    // Counted in encoded bytes, not characters, because an accented letter can take more than one.
    constexpr int kMaxFileNameBytes = 255;
    const QString kExtension = QStringLiteral(".RTF");

    void setError(QString* error, const QString& text)
    {
        if (error)
            *error = text;
    }

    // The category test adds U+0080 to U+009F to the ASCII control characters.
    bool hasControlCharacter(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
                return true;
        }
        return false;
    }

    // Works on the text of the path alone, so the file need not exist yet; "." and ".." parts are
    // folded away.
    QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

QList<BaseText> ElencaTestiBase(const QString& folder)
{
    QList<BaseText> out;
    for (const menufile::Entry& entry : menufile::entries(folder, QStringLiteral("RTF"))) {
        const QString fileName = QFileInfo(entry.path).fileName();
        // Cuts by length, not by comparison, so "Lettera.rtf" and "Lettera.RTF" both give
        // "Lettera".
        out.append(BaseText { fileName.left(fileName.size() - kExtension.size()), entry.path });
    }
    return out;
}

bool TestoBaseProtetto(const QString& name)
{
    static const QStringList builtIn {
        QStringLiteral("Attestazione di conformità catastale"),
        QStringLiteral("Delega per l'accesso agli atti urbanistici"),
        QStringLiteral("Richiesta certificato di destinazione urbanistica"),
        QStringLiteral("Informativa relativa al trattamento dei dati personali"),
        QStringLiteral("Attestazione di conformità urbanistica"),
    };
    // Only the argument is normalised here, so the names in the list must stay written with
    // composed accents.
    return builtIn.contains(name.normalized(QString::NormalizationForm_C));
}

NameCheck checkNewName(const QString& folder, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return NameCheck::Empty;
    // The extension is included in the length, since it is part of the name on disk.
    if (trimmed.startsWith(QLatin1Char('.')) || trimmed.contains(QLatin1Char('/'))
        || trimmed.contains(QLatin1Char('\\')) || trimmed.contains(QLatin1String(".."))
        || hasControlCharacter(trimmed) || QFile::encodeName(trimmed + kExtension).size() > kMaxFileNameBytes)
        return NameCheck::Invalid;
    // A second barrier behind the character tests: the cleaned path must have the folder itself as
    // its parent, neither a subfolder nor a place outside.
    const QString base = cleanAbsolute(folder);
    if (QFileInfo(cleanAbsolute(newTextPath(folder, trimmed))).path() != base)
        return NameCheck::Invalid;
    // Comes last, so the folder is searched only with a name already accepted. Ignoring case,
    // "lettera.rtf" blocks a new "Lettera".
    if (!casefolder::findFileIgnoringCase(folder, trimmed + kExtension).isEmpty())
        return NameCheck::Exists;
    return NameCheck::Ok;
}

QString invalidNameMessage()
{
    return QStringLiteral("Nome del testo base non valido: indicare un semplice nome, senza i caratteri "
                          "\"/\" e \"\\\", senza \"..\", senza un punto iniziale e senza caratteri di "
                          "controllo");
}

QString existingNameMessage() { return QStringLiteral("Testo base già esistente. Impossibile proseguire"); }

QString newTextPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name.trimmed() + kExtension;
}

bool copyBaseText(const QString& model, const QString& target, QString* error)
{
    if (QFileInfo::exists(target)) {
        setError(error, existingNameMessage());
        return false;
    }
    // QFile::copy() refuses an existing target too, so a file that appears after the test above is
    // not overwritten; the user then gets this message instead.
    if (!QFile::copy(model, target)) {
        setError(
            error, QStringLiteral("Impossibile creare il testo base %1 dal modello %2").arg(target, model));
        return false;
    }
    return true;
}

bool loadBaseText(const QString& path, QTextDocument& document, textcontrol::PageLayout& page, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Impossibile aprire il testo base %1").arg(path));
        return false;
    }
    const QByteArray rtf = file.readAll();
    // Read into a local first, so the caller's page changes only when the whole load succeeds.
    textcontrol::PageLayout read;
    if (!textcontrol::readRtf(rtf, document, &read)) {
        setError(error, QStringLiteral("Il file %1 non è un testo RTF leggibile").arg(path));
        return false;
    }
    page = read;
    // Without this the user could undo the loading itself; the modified flag is cleared last, so
    // the document starts as unchanged.
    document.clearUndoRedoStacks();
    document.setModified(false);
    return true;
}

bool saveBaseText(
    const QString& path, const QTextDocument& document, const textcontrol::PageLayout& page, QString* error)
{
    const QByteArray rtf = textcontrol::writeRtf(document, page);
    QSaveFile file(path);
    // The order matters: commit() renames the temporary file over the old one and is reached only
    // after a complete write. A short write counts as failure, and QSaveFile then discards the
    // temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit()) {
        setError(error, QStringLiteral("Impossibile salvare il testo base %1").arg(path));
        return false;
    }
    return true;
}

} // namespace testibase
