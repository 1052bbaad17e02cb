/*
 * Holds the main window's rules as functions of their arguments: item names to action numbers,
 * document paths to names and captions, and hints to a yes or no. The naming functions depend on
 * each other through the shared base name and extension: a proposed path is later recognised as
 * new by that base name. The caption function also supplies the name in the closing question.
 */
#include "frame/core/MainCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace maincommands {

int forwardedAction(const QString& itemName)
{
    // Built once, on the first call. The numbers have gaps and must match what the case window
    // expects; 0 is the answer for an unknown item, so it cannot serve as an action number.
    static const QHash<QString, int> kActions = {
        { QStringLiteral("btnTaglia"), 1 },
        { QStringLiteral("btnCopia"), 2 },
        { QStringLiteral("btnIncolla"), 3 },
        { QStringLiteral("btnDuplica"), 4 },
        { QStringLiteral("btnAppendi"), 5 },
        { QStringLiteral("btnInserisci"), 6 },
        { QStringLiteral("btnElimina"), 7 },
        { QStringLiteral("btnSpostaSu"), 8 },
        { QStringLiteral("btnSpostaGiu"), 9 },
        { QStringLiteral("btnUndo"), 10 },
        { QStringLiteral("btnStampaBrogliaccioImmobili"), 11 },
        { QStringLiteral("btnImportaVisura"), 13 },
        { QStringLiteral("btnImportazioneZELT"), 14 },
        { QStringLiteral("btnImportazioneTecnicoZELT"), 15 },
        { QStringLiteral("btnImportazioneTOLV"), 16 },
        { QStringLiteral("btnStampaFascicolo"), 24 },
        { QStringLiteral("btnImportaAltraPraticaKR6"), 32 },
        { QStringLiteral("btnImportaKR1"), 33 },
        { QStringLiteral("btnImportaKR3"), 34 },
        { QStringLiteral("btnComponiFascicolo"), 38 },
        { QStringLiteral("btnEsportaBrogliaccioImmobiliXLS"), 43 },
        { QStringLiteral("btnImportaVisuraXML"), 47 },
    };
    return kActions.value(itemName, 0);
}

bool isComposableBaseText(const QString& description)
{
    const qsizetype dot = description.lastIndexOf(QLatin1Char('.'));
    // A slash after the last dot means that the dot belongs to a folder: "/testi.rtf/atto" has no
    // extension and is refused.
    if (dot < 0 || description.indexOf(QLatin1Char('/'), dot) >= 0)
        return false;
    const QString ext = description.mid(dot).toUpper();
    return ext == QLatin1String(".RTF") || ext == QLatin1String(".PDF");
}

// The number comes from the count of open windows, not from a look at the disk, so the proposed
// file may already exist. With 2 windows open the name is "Nuovo documento (2).KR6".
QString newDocumentPath(const QString& dataPath, int openCaseWindows)
{
    QString name = kNewDocumentName;
    if (openCaseWindows > 0)
        name += QStringLiteral(" (%1)").arg(openCaseWindows);
    return dataPath + QLatin1Char('/') + name + QLatin1Char('.') + kDocumentExtension;
}

// Searching within the name, rather than comparing it whole, also finds the numbered proposals. A
// folder with that name does not count.
bool isNewDocument(const QString& path) { return QFileInfo(path).fileName().contains(kNewDocumentName); }

QString documentCaption(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The cut goes by length, not by the dot. The lower bound of 0 matters because left() with a
    // negative count returns the whole string, so a name of three characters gives an empty
    // caption.
    return name.left(qMax<qsizetype>(0, name.size() - 4));
}

QString withDocumentExtension(const QString& path)
{
    // suffix() is also empty for a name that ends in a dot, hence the separate test: "Villa."
    // stays as it is, "Villa" becomes "Villa.KR6".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty() || path.endsWith(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + kDocumentExtension;
}

bool isHintShown(const QString& hint)
{
    static const QStringList kCommands = {
        QStringLiteral("CALCOLACF"),
        QStringLiteral("TROVAPROVINCIA"),
        QStringLiteral("CALCOLAVALOREIMMOBILE"),
        QStringLiteral("TROVACAP"),
        QStringLiteral("TROVACODICEUFFICIO"),
    };
    // The words are compared without their ";", so a bare "CALCOLACF" is hidden too, although
    // parseHint() does not accept it as a command.
    for (const QString& command : kCommands) {
        if (hint.startsWith(command))
            return false;
    }
    return true;
}

QString filesInUseMessage(const QString& filesInUse)
{
    return QStringLiteral(
               "Attenzione, i seguenti files risultano in uso e non sono stati salvati nel documento:")
        + QStringLiteral("\r\n\r\n") + filesInUse + QStringLiteral("\r\n")
        + QStringLiteral("Effettuare nuovamente il salvataggio dopo aver chiuso le relative applicazioni");
}

QString saveChangesQuestion(const QString& documentPath)
{
    return QStringLiteral("Salvare le modifiche a ") + documentCaption(documentPath) + QLatin1Char('?');
}

} // namespace maincommands
