/*
 * Builds the table of numbered actions once, on first request, and answers lookups by number and
 * by name from it. build() turns the literal rows into CaseAction values and numbers each one from
 * its place in the array, so the order of the rows is the numbering that callers send. Both
 * lookups go through caseActions() and therefore share one constant list, which is why the
 * pointers they hand out stay valid while the program runs.
 */
#include "case/core/CaseActions.h"

#include "frame/core/RoutineMessaggi.h"

namespace caseactions {

namespace {

    // Bits that a row joins with "|". The row keeps them in an int because joining two enumerators
    // of a plain enum gives an int.
    enum Flags {
        None = 0,
        Main = 0x1, // sent by the main window
        Entry = 0x2, // runs through an entry point of the CaseContext
    };

    // The literal form of an action, with plain C strings in UTF-8; build() converts them to
    // QString.
    struct Row
    {
        const char* name;
        const char* caption; // null: the name
        QKeySequence shortcut;
        int flags;
        // The default lets a row leave out its last value, which gives an empty hint.
        const char* hint = "";
    };

    QList<CaseAction> build()
    {
        const QKeySequence none;
        // A row too many does not compile, but a row too few does: the missing entries at the end
        // would become actions without a name. A row put in or taken out in the middle shifts the
        // number of each later action.
        const Row rows[kNumeroAzioni] = {
            { "ActionTaglia", "Taglia", none, Main, "Taglia" },
            { "ActionCopia", "Copia", QKeySequence(Qt::CTRL | Qt::Key_C), Main, "Copia" },
            { "ActionIncolla", "Incolla", QKeySequence(Qt::CTRL | Qt::Key_V), Main, "Incolla" },
            { "ActionDuplica", "Duplica", QKeySequence(Qt::Key_F7), Main, "Duplica" },
            { "ActionAppendi", "Appendi", QKeySequence(Qt::CTRL | Qt::Key_Insert), Main, "Appendi" },
            { "ActionInserisci", "Inserisci", QKeySequence(Qt::SHIFT | Qt::Key_Insert), Main, "Inserisci" },
            { "ActionElimina", "Elimina", QKeySequence(Qt::CTRL | Qt::Key_Delete), Main, "Elimina" },
            { "ActionSpostaSu", "Sposta in Alto", none, Main, "Sposta su" },
            { "ActionSpostaGiu", "Sposta in Basso", none, Main, "Sposta giu" },
            { "ActionUNDO", "Annulla", none, Main },
            { "ActionStampaBrogliaccioImmobili", "Stampa brogliaccio immobili ...", none, Main | Entry },
            { "ActionVISUALIZZAEDITORGENERICO", "Visualizza editor ...", none, None },
            { "ActionImportaVisuraPDF", "Importa da visura catastale (PDF) ...", none, Main | Entry },
            { "ActionImportazioneZELT", "Importazione committenti da ZELT Studio Tecnico ...", none,
                Main | Entry },
            { "ActionImportazioneTecnicoZELT", "Importazione da ZELT Studio Tecnico ...", none,
                Main | Entry },
            { "ActionImportaTOLV", "Importa da Tolv ...", none, Main | Entry },
            { "ActionVISUALIZZAEDITOR", "Visualizza editor considerazioni generali ...", none, None },
            { "ActionLIBERA6", "", none, None },
            { "ActionLIBERA7", nullptr, none, None },
            { "ActionLIBERA8", nullptr, none, None },
            { "ActionLIBERA9", nullptr, none, None },
            { "ActionRinomina", "Rinomina ...", QKeySequence(Qt::Key_F2), None },
            { "ActionLIBERA10", nullptr, none, None },
            { "ActionStampaFascicolo", nullptr, none, Main | Entry },
            { "ActionLIBERA11", nullptr, none, None },
            { "ActionLIBERA12", nullptr, none, None },
            { "ActionComposizioneTestiBase", nullptr, none, Main | Entry },
            { "ActionLIBERA13", nullptr, none, None },
            { "ActionLIBERA14", nullptr, none, None },
            { "ActionLIBERA15", nullptr, none, None },
            { "ActionLIBERA16", nullptr, none, None },
            { "ActionImportazioneDaAltraPraticaKR6", nullptr, none, Main | Entry },
            { "ActionImportaKR1", "Importa da Lunaro ...", none, Main | Entry },
            // The valuation sibling's caption ends with two dots only.
            { "ActionImportaKR3", "Importa da Pradelto ..", none, Main | Entry },
            { "ActionLIBERA18", nullptr, none, None },
            { "ActionAppendiArchivio", "Appendi da archivio ...", none, Entry },
            { "ActionLIBERA20", nullptr, none, None },
            { "ActionComponiRelazione", nullptr, none, Main | Entry },
            { "ActionLIBERA4", nullptr, none, None },
            { "ActionLIBERA19", nullptr, none, None },
            { "ActionLIBERA3", nullptr, none, None },
            { "ActionLIBERA21", nullptr, none, None },
            { "ActionEsportaBrogliaccioXLS", nullptr, none, Main | Entry },
            { "ActionLIBERA22", nullptr, none, None },
            { "ActionLIBERA23", nullptr, none, None },
            { "ActionRicercaImmobile", "Ricerca immobile ...", QKeySequence(Qt::CTRL | Qt::Key_F), None },
            { "ActionImportaVisuraXML", "Importa da visura catastale (XML) ...", none, Main | Entry },
            { "ActionLIBERA28", nullptr, none, None },
            { "ActionLIBERA24", nullptr, none, None },
            { "ActionLIBERA25", nullptr, none, None },
            { "ActionLIBERA26", "Appendi dettaglio per nuda proprietà e usufrutto ...", none, None },
            { "ActionStampaDocDaRichiedereVenditore", nullptr, none, None },
            { "ActionStampaDocDaRichiedereAcquirente", nullptr, none, None },
            { "ActionInserisciArchivioProfessionista", "Inserisci in archivio", none, None },
        };
        QList<CaseAction> actions;
        for (int i = 0; i < kNumeroAzioni; ++i) {
            const Row& r = rows[i];
            CaseAction a;
            // Index 0 is number 1, so "ActionComposizioneTestiBase" at index 26 gets number 27.
            a.number = i + 1;
            a.name = QLatin1String(r.name);
            // Null and "" differ here: number 19 has a null caption and shows "ActionLIBERA7",
            // while number 18 has "" and stays without text. Captions are read as UTF-8 because
            // one holds an accented letter; the names are plain ASCII.
            a.caption = r.caption ? QString::fromUtf8(r.caption) : a.name;
            a.shortcut = r.shortcut;
            a.hint = QString::fromUtf8(r.hint);
            // Each bit is tested by itself, so a row with Main | Entry sets both this flag and the
            // next.
            a.sentByMainWindow = (r.flags & Main) != 0;
            a.needsEntryPoint = (r.flags & Entry) != 0;
            actions << a;
        }
        return actions;
    }

} // namespace

const QList<CaseAction>& caseActions()
{
    // A local static is initialised on the first call and only once, even when several threads
    // arrive together.
    static const QList<CaseAction> actions = build();
    return actions;
}

const CaseAction* caseAction(int number)
{
    // The range is checked before indexing because QList::at() needs a valid index. Number 0, the
    // "not found" result of actionNumber(), gives null here.
    if (number < 1 || number > kNumeroAzioni)
        return nullptr;
    // The pointer leads into the static list; the caller must not delete it.
    return &caseActions().at(number - 1);
}

// Compares the whole name, case included. 0 can stand for "none" because numbering starts at 1.
int actionNumber(const QString& name)
{
    for (const CaseAction& a : caseActions()) {
        if (a.name == name)
            return a.number;
    }
    return 0;
}

// Only the name decides: "ActionLIBERA26" counts as a placeholder although it has a caption of its
// own.
bool isPlaceholder(const CaseAction& action) { return action.name.startsWith(QLatin1String("ActionLIBERA")); }

void AzioneNonDisponibile() { MostraFunzioneNonDisponibile(); }

} // namespace caseactions
