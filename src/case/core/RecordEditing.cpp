/*
 * Carries out the record commands of the case lists: append, insert, duplicate, delete, move,
 * undo, and copy and paste of subjects. A table built once describes each list, and listInfo() and
 * listDataSet() turn a CaseList into its traits and its dataset. CaseRecordEditor ties these
 * together: each command gets its dataset through open(), does nothing when that is null, and
 * leaves the work on rows to the free functions or the Routine helpers. Deleting also removes the
 * attachment files, found in the work folder by the record's IDUNICO.
 */
#include "case/core/RecordEditing.h"

#include "case/core/AttachmentFiles.h"
#include "case/core/CaseControlNames.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutineDataset.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/SpostaRecord.h"
#include "platform/dataset/Field.h"

#include <algorithm>
#include <optional>

using dataset::Bookmark;
using dataset::DataSet;
using dataset::Field;

namespace recordediting {

namespace {

    const QString kOrdine = QStringLiteral("ORDINE");
    const QString kIdUnico = QStringLiteral("IDUNICO");

    // Fills the columns given as text; ordered, movable and moveNeedsRecord are left to
    // buildLists(). An empty prefix means that elimina() looks for no files.
    CaseListInfo info(CaseList list, const char* tabSheet, const char* dataSet, const char* grid,
        const char* attachmentGrid, const char* layout, const char* prefix)
    {
        CaseListInfo i;
        i.list = list;
        i.tabSheet = QLatin1String(tabSheet);
        i.dataSetName = QLatin1String(dataSet);
        i.grid = QLatin1String(grid);
        i.attachmentGrid = QLatin1String(attachmentGrid);
        i.layoutControl = QLatin1String(layout);
        i.prefix = QLatin1String(prefix);
        return i;
    }

    QList<CaseListInfo> buildLists()
    {
        using namespace casecontrols;
        // The rows must stand in the order of the CaseList values, because listInfo() uses the
        // value as an index. DocFoto has a prefix but no attachment grid, and elimina() treats its
        // file apart.
        QList<CaseListInfo> lists {
            info(CaseList::Soggetti, cxTabSheetSOGGETTI, "ClientDataSetSOGGETTI", cxGridSOGGETTI,
                cxGridSOGALLEGATI, dxLayoutControlSOGGETTI, "$SOG$"),
            info(CaseList::Immobili, cxTabSheetIMMOBILI, "ClientDataSetIMMOBILI", cxGridIMMOBILI, "",
                dxLayoutControlIMMOBILI, ""),
            info(CaseList::IpoCatastale, cxTabSheetIPOCATASTALE, "ClientDataSetIPOCATASTALE",
                cxGridIPOCATASTALE, cxGridIPOALLEGATI, dxLayoutControlIPOCATASTALE, "$IPO$"),
            info(CaseList::Urbanistica, cxTabSheetURBANISTICA, "ClientDataSetURBANISTICA", cxGridURBANISTICA,
                cxGridURBALLEGATI, dxLayoutControlURBANISTICA, "$URB$"),
            info(CaseList::Atti, cxTabSheetATTI, "ClientDataSetATTI", cxGridATTI, cxGridATTALLEGATI,
                dxLayoutControlATTI, "$ATT$"),
            info(CaseList::Certificazioni, cxTabSheetCERTIFICAZIONI, "ClientDataSetCERTIFICAZIONI",
                cxGridCERTIFICAZIONI, cxGridCERALLEGATI, dxLayoutControlCERTIFICAZIONI, "$CER$"),
            info(CaseList::Altro, cxTabSheetALTRO, "ClientDataSetALTRO", cxGridALTRO, cxGridALTALLEGATI,
                dxLayoutControlALTRO, "$ALT$"),
            info(CaseList::Servitu, cxTabSheetSERVITU, "ClientDataSetSERVITU", cxGridSERVITU, "",
                dxLayoutControlSERVITU, ""),
            info(CaseList::Vincoli, cxTabSheetVINCOLI, "ClientDataSetVINCOLI", cxGridVINCOLI, "",
                dxLayoutControlVINCOLI, ""),
            info(CaseList::DocFoto, cxTabSheetDOCUMENTAZIONEFOTO, "ClientDataSetDOCFOTO", cxGridDOCFOTO, "",
                dxLayoutControlDOCUMENTAZIONEFOTO, "$DOC$"),
            info(CaseList::Sopralluoghi, cxTabSheetSOPRALLUOGHI, "ClientDataSetSOPRALLUOGHI",
                cxGridSOPRALLUOGHI, cxGridSOPALLEGATI, dxLayoutControlSOPRALLUOGHI, "$SOP$"),
            info(CaseList::Strutturale, cxTabSheetANALISISTRUTTURALE, "ClientDataSetSTRUTTURALE",
                cxGridSTRUTTURALE, cxGridSTRALLEGATI, dxLayoutControlSTRUTTURALE, "$STR$"),
            info(CaseList::Sicurezza, cxTabSheetANALISISICUREZZA, "ClientDataSetSICUREZZA", cxGridSICUREZZA,
                cxGridSICALLEGATI, dxLayoutControlSICUREZZA, "$SIC$"),
            info(CaseList::Ambiente, cxTabSheetANALISIAMBIENTALE, "ClientDataSetAMBIENTE", cxGridAMBIENTE,
                cxGridAMBALLEGATI, dxLayoutControlAMBIENTE, "$AMB$"),
            info(CaseList::Manutenzione, cxTabSheetANALISIMANUTENZIONE, "ClientDataSetMANUTENZIONE",
                cxGridMANUTENZIONE, cxGridMANALLEGATI, dxLayoutControlMANUTENZIONE, "$MAN$"),
        };
        // Row 0 is Soggetti. Not being ordered sends inserisci() to appendi(), and not being
        // movable makes sposta() return false.
        lists[0].ordered = false;
        lists[0].movable = false;
        for (CaseListInfo& i : lists) {
            // For these three lists sposta() stops at an empty dataset; for the other movable ones
            // it still runs the move and merges the change log.
            i.moveNeedsRecord = i.list == CaseList::DocFoto || i.list == CaseList::Sopralluoghi
                || i.list == CaseList::Vincoli;
        }
        return lists;
    }

    // The texts for one row and for several, in UTF-8 as deleteQuestion() decodes them.
    struct Question
    {
        const char* one;
        const char* several;
    };

    // Only the cadastral list looks at subPage: 1, 2 and 3 have their own texts, and any other
    // value, 0 included, asks about a floor plan.
    Question questionOf(CaseList list, int subPage)
    {
        switch (list) {
        case CaseList::Soggetti:
            return { "Eliminare il soggetto selezionato?", "Eliminare i soggetti selezionati?" };
        case CaseList::Immobili:
            return { "Eliminare l'immobile selezionato?", "Eliminare gli immobili selezionati?" };
        case CaseList::IpoCatastale:
            switch (subPage) {
            case 1:
                return { "Eliminare la visura catastale selezionata?",
                    "Eliminare le visure catastali selezionate?" };
            case 2:
                return { "Eliminare l'ispezione ipotecaria selezionata?",
                    "Eliminare le ispezioni ipotecarie selezionate?" };
            case 3:
                return { "Eliminare l'estratto di mappa selezionato?",
                    "Eliminare gli estratti di mappa selezionati?" };
            default:
                return { "Eliminare la planimetria selezionata?", "Eliminare le planimetrie selezionate?" };
            }
        case CaseList::Urbanistica:
            return { "Eliminare il record selezionato?", "Eliminare i record selezionati?" };
        case CaseList::Atti:
            return { "Eliminare l'atto selezionato?", "Eliminare gli atti selezionati?" };
        case CaseList::Certificazioni:
            return { "Eliminare la certificazione selezionata?", "Eliminare le certificazioni selezionate?" };
        case CaseList::Altro:
            return { "Eliminare il documento selezionato?", "Eliminare i documenti selezionati?" };
        case CaseList::Servitu:
            return { "Eliminare la servitù selezionata?", "Eliminare le servitù selezionate?" };
        case CaseList::Vincoli:
            return { "Eliminare il vincolo selezionato?", "Eliminare i vincoli selezionati?" };
        case CaseList::DocFoto:
            return { "Eliminare la documentazione fotografica selezionata?",
                "Eliminare le documentazioni fotografiche selezionate?" };
        case CaseList::Sopralluoghi:
            return { "Eliminare l'accertamento selezionato?", "Eliminare gli accertamenti selezionati?" };
        case CaseList::Strutturale:
            return { "Eliminare l'analisi strutturale selezionata?",
                "Eliminare le analisi strutturali selezionate?" };
        case CaseList::Sicurezza:
            return { "Eliminare l'analisi sicurezza ed igiene selezionata?",
                "Eliminare le analisi sicurezza ed igiene selezionate?" };
        case CaseList::Ambiente:
            return { "Eliminare l'analisi ambientale selezionata?",
                "Eliminare le analisi ambientali selezionate?" };
        case CaseList::Manutenzione:
            return { "Eliminare l'analisi dello stato di manutenzione selezionata?",
                "Eliminare le analisi dello stato di manutenzione selezionate?" };
        }
        return { "", "" };
    }

    // Numbers the sub-pages as questionOf() does. The texts must stay within Latin-1, since the
    // callers decode them with fromLatin1.
    const char* cadastralDescription(int subPage)
    {
        switch (subPage) {
        case 1:
            return "Nuova visura catastale";
        case 2:
            return "Nuova ispezione ipotecaria";
        case 3:
            return "Nuovo estratto di mappa";
        default:
            return "Nuova planimetria";
        }
    }

    // Chooses the quotas of an appended property. When QUOTEUNIVOCHE is true and QUOTETESTO is not
    // empty, both QUOTE and QUOTETESTO come from the general data; in every other case, a null or
    // closed dati included, only the sentence "Parti uguali" is set.
    FieldValues propertyDefaults(const DataSet* dati)
    {
        FieldValues v;
        const Field* univoche
            = dati && dati->isActive() ? dati->findField(QStringLiteral("QUOTEUNIVOCHE")) : nullptr;
        const Field* testo
            = dati && dati->isActive() ? dati->findField(QStringLiteral("QUOTETESTO")) : nullptr;
        if (univoche && testo && Routine::VarianteInBooleano(univoche->value())
            && !testo->asString().isEmpty()) {
            const Field* quote = dati->findField(QStringLiteral("QUOTE"));
            v << qMakePair(QStringLiteral("QUOTE"), quote ? quote->value() : QVariant());
            v << qMakePair(QStringLiteral("QUOTETESTO"), testo->value());
        } else {
            v << qMakePair(QStringLiteral("QUOTETESTO"), QVariant(QStringLiteral("Parti uguali")));
        }
        return v;
    }

    // Shared by append and insert; the callers add the quota texts, as the two differ there.
    FieldValues propertyCommonDefaults()
    {
        return {
            { QStringLiteral("DIRITTO"), QStringLiteral("PIENA PROPRIETA'") },
            { QStringLiteral("CATASTO"), QStringLiteral("CF") },
            { QStringLiteral("DIVENDO"), 1 },
            { QStringLiteral("DIVORE"), 1 },
            { QStringLiteral("CALVALORECATASTALE"), true },
        };
    }

    // Both callers append a record first; each name in values must be a field of the dataset.
    void assign(DataSet& dataSet, const FieldValues& values)
    {
        for (const auto& [name, value] : values)
            dataSet.fieldByName(name)->setValue(value);
    }

    // Disables the controls of the properties only: their page is the one whose layout follows
    // every record change, so batch work on it must not repaint row by row.
    class QuietIfProperties
    {
    public:
        QuietIfProperties(CaseList list, DataSet& dataSet)
        {
            if (list == CaseList::Immobili)
                m_quiet.emplace(dataSet);
        }

    private:
        // Empty for the other lists. When set, the controls come back as the object leaves its
        // scope, early returns included.
        std::optional<dataset::ControlsDisabler> m_quiet;
    };

} // namespace

const QList<CaseListInfo>& caseLists()
{
    static const QList<CaseListInfo> lists = buildLists();
    return lists;
}

const CaseListInfo& listInfo(CaseList list) { return caseLists().at(static_cast<int>(list)); }

const CaseListInfo* listOfTabSheet(const QString& tabSheet)
{
    for (const CaseListInfo& i : caseLists()) {
        if (i.tabSheet == tabSheet)
            return &i;
    }
    return nullptr;
}

DataSet* listDataSet(const PraticaDatasets& d, CaseList list)
{
    switch (list) {
    case CaseList::Soggetti:
        return d.SOGGETTI;
    case CaseList::Immobili:
        return d.IMMOBILI;
    case CaseList::IpoCatastale:
        return d.IPOCATASTALE;
    case CaseList::Urbanistica:
        return d.URBANISTICA;
    case CaseList::Atti:
        return d.ATTI;
    case CaseList::Certificazioni:
        return d.CERTIFICAZIONI;
    case CaseList::Altro:
        return d.ALTRO;
    case CaseList::Servitu:
        return d.SERVITU;
    case CaseList::Vincoli:
        return d.VINCOLI;
    case CaseList::DocFoto:
        return d.DOCFOTO;
    case CaseList::Sopralluoghi:
        return d.SOPRALLUOGHI;
    case CaseList::Strutturale:
        return d.STRUTTURALE;
    case CaseList::Sicurezza:
        return d.SICUREZZA;
    case CaseList::Ambiente:
        return d.AMBIENTE;
    case CaseList::Manutenzione:
        return d.MANUTENZIONE;
    }
    return nullptr;
}

QString deleteQuestion(CaseList list, int subPage, int rows)
{
    const Question q = questionOf(list, subPage);
    // Counts below 2 take the singular. Decoded as UTF-8 for the accents, as in "servitù".
    return QString::fromUtf8(rows < 2 ? q.one : q.several);
}

// tag is zero-based while TIPO starts at 1: tag 1 on the cadastral list gives TIPO 2 and "Nuova
// visura catastale". dati matters to the properties alone and may be null. A list without a case
// gets no values.
FieldValues appendDefaults(CaseList list, int tag, const DataSet* dati)
{
    switch (list) {
    case CaseList::Soggetti:
        return {
            { QStringLiteral("NATURA"), QStringLiteral("PERSONA FISICA") },
            { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Nuovo soggetto") },
            { QStringLiteral("CALCCODICE"), true },
            { QStringLiteral("NAZIONEDIRES"), QStringLiteral("italiana") },
            { QStringLiteral("TIPO"), tag + 1 },
        };
    case CaseList::Immobili:
        return propertyDefaults(dati) + propertyCommonDefaults();
    case CaseList::IpoCatastale:
        return {
            { QStringLiteral("TIPO"), tag + 1 },
            { QStringLiteral("DATA"), Oggi() },
            { QStringLiteral("DESCRIZIONE"), QString::fromLatin1(cadastralDescription(tag)) },
        };
    case CaseList::Servitu:
        return { { QStringLiteral("TIPOLOGIA"), QStringLiteral("Esistente") } };
    case CaseList::DocFoto:
        return { { QStringLiteral("DATA"), Oggi() }, { QStringLiteral("STAMPAALLEGATI"), true } };
    case CaseList::Sopralluoghi:
        return { { QStringLiteral("DATA"), Oggi() } };
    default:
        return {};
    }
}

// Differs from appendDefaults() in several lists: a property gets "Parti uguali" whatever the
// general data say, a cadastral record gets no DATA, and Servitu and Sopralluoghi get nothing. The
// photo values are the same in both.
FieldValues insertDefaults(CaseList list, int tag)
{
    switch (list) {
    case CaseList::Soggetti:
        return appendDefaults(list, tag, nullptr);
    case CaseList::Immobili:
        return FieldValues { { QStringLiteral("QUOTETESTO"), QStringLiteral("Parti uguali") } }
        + propertyCommonDefaults();
    case CaseList::IpoCatastale:
        return {
            { QStringLiteral("TIPO"), tag + 1 },
            { QStringLiteral("DESCRIZIONE"), QString::fromLatin1(cadastralDescription(tag)) },
        };
    case CaseList::DocFoto:
        return { { QStringLiteral("DATA"), Oggi() }, { QStringLiteral("STAMPAALLEGATI"), true } };
    default:
        return {};
    }
}

// The copy from IDUNICO to ORDINE comes after the post, so it works on the stored record; a
// dataset without ORDINE skips it.
void appendOrdered(DataSet& dataSet, const FieldValues& values)
{
    dataSet.append();
    assign(dataSet, values);
    dataSet.post();
    if (dataSet.findField(kOrdine))
        Routine::CopiaValoreCampo(dataSet, kIdUnico, kOrdine);
}

void insertOrdered(DataSet& dataSet, const FieldValues& values)
{
    if (!dataSet.findField(kOrdine)) {
        appendOrdered(dataSet, values);
        return;
    }
    // Runs before append, while the current record is still the one to insert at; append would
    // leave it. The number returned becomes the ORDINE of the new record.
    const int ordine = Routine::SpostaNumerazione(dataSet, kOrdine, 1);
    dataSet.append();
    assign(dataSet, values);
    // Set after the defaults, so that none of them can replace the number.
    dataSet.fieldByName(kOrdine)->setAsInteger(ordine);
    dataSet.post();
}

bool moveOrdered(
    DataSet& dataSet, bool up, const QString& groupField, const QString& orderField, const QString& keyField)
{
    dataSet.checkBrowseMode();
    const int before = dataSet.currentRow();
    MethodsGenerali::SpostaRecord(dataSet, up, groupField, orderField, keyField);
    // An unchanged row number means no move; a dataset without a current row, where before is
    // negative, gives false too.
    return before >= 0 && dataSet.currentRow() != before;
}

// Walks the view instead of the selection, so the result follows view order and drops bookmarks
// that are not in the view: for rows A, B, C and a selection C, A it gives A, C.
QList<Bookmark> rowsToActOn(const DataSet& dataSet, const QList<Bookmark>& selected)
{
    QList<QPair<int, Bookmark>> rows;
    const int count = dataSet.viewRowCount();
    for (int row = 0; row < count; ++row) {
        const Bookmark b = dataSet.bookmarkAt(row);
        if (!b.isNull() && selected.contains(b))
            rows.append({ row, b });
    }
    QList<Bookmark> out;
    for (const auto& r : rows)
        out << r.second;
    // Applies to an empty selection and also to one whose rows have all left the view; either way
    // the current record is taken.
    if (out.isEmpty() && !dataSet.isEmpty()) {
        const Bookmark current = dataSet.bookmark();
        if (!current.isNull())
            out << current;
    }
    return out;
}

CaseRecordEditor::CaseRecordEditor(const PraticaDatasets& datasets, const QString& workFolder)
    : m_datasets(datasets)
    , m_workFolder(workFolder)
{
}

// The common gate of the commands: a dataset that is null or closed comes back as null, and they
// then return without touching anything.
DataSet* CaseRecordEditor::open(CaseList list) const
{
    DataSet* ds = listDataSet(m_datasets, list);
    return ds && ds->isActive() ? ds : nullptr;
}

bool CaseRecordEditor::duplica(CaseList list)
{
    DataSet* ds = open(list);
    if (!ds)
        return false;
    const QuietIfProperties quiet(list, *ds);
    return Routine::DuplicaRecord(*ds);
}

bool CaseRecordEditor::appendi(CaseList list, int tag)
{
    DataSet* ds = open(list);
    if (!ds)
        return false;
    const QuietIfProperties quiet(list, *ds);
    appendOrdered(*ds, appendDefaults(list, tag, m_datasets.DATI));
    return true;
}

// A list that is not ordered has no position to insert at, so the record is appended with the
// append defaults.
bool CaseRecordEditor::inserisci(CaseList list, int tag)
{
    if (!listInfo(list).ordered)
        return appendi(list, tag);
    DataSet* ds = open(list);
    if (!ds)
        return false;
    const QuietIfProperties quiet(list, *ds);
    insertOrdered(*ds, insertDefaults(list, tag));
    return true;
}

// Collects the rows, asks once for all of them, deletes them and only then removes their files.
// Each early return comes before the first deletion.
DeleteOutcome CaseRecordEditor::elimina(CaseList list, int subPage, const QList<Bookmark>& selected)
{
    DeleteOutcome outcome;
    DataSet* ds = open(list);
    if (!ds)
        return outcome;
    // Comes before the rows are collected, so that the bookmarks and their number come from the
    // dataset as it stands afterwards.
    Routine::RegistraModifiche(*ds);
    const QList<Bookmark> rows = rowsToActOn(*ds, selected);
    if (rows.isEmpty())
        return outcome;
    if (!ChiediSiNo(deleteQuestion(list, subPage, int(rows.size())), MessageButton::No))
        return outcome;

    const CaseListInfo& i = listInfo(list);
    QStringList files;
    {
        dataset::ControlsDisabler quiet(*ds);
        for (const Bookmark& b : rows) {
            if (!ds->bookmarkValid(b))
                continue;
            ds->gotoBookmark(b);
            // The IDUNICO and the file names are read before deleteRecord(), after which this
            // record is no longer current.
            const qint64 id = ds->fieldByName(kIdUnico)->asLargeInt();
            QStringList owned;
            // A photo record owns at most one file, found by its IDUNICO; the others may own
            // several under their prefix, and a list without a prefix owns none.
            if (list == CaseList::DocFoto) {
                const QString photo = attachments::photoOf(m_workFolder, id);
                if (!photo.isEmpty())
                    owned << photo;
            } else if (!i.prefix.isEmpty()) {
                owned = attachments::filesOf(m_workFolder, i.prefix, id);
            }
            ds->deleteRecord();
            ++outcome.rowsDeleted;
            // Added only once the record is gone, so the files of skipped rows are not deleted.
            files << owned;
        }
    }
    outcome.filesDeleted = attachments::deleteFiles(files);
    return outcome;
}

bool CaseRecordEditor::sposta(CaseList list, bool up)
{
    const CaseListInfo& i = listInfo(list);
    DataSet* ds = open(list);
    if (!ds || !i.movable || (i.moveNeedsRecord && ds->isEmpty()))
        return false;
    const bool moved = moveOrdered(*ds, up);
    // Runs whether or not a record moved. Merging leaves undoLastChange() no earlier changes, so
    // for the properties a move also ends what annulla() can take back.
    ds->mergeChangeLog();
    return moved;
}

bool CaseRecordEditor::annulla()
{
    DataSet* ds = open(CaseList::Immobili);
    return ds && ds->undoLastChange(false);
}

int CaseRecordEditor::copiaSoggetti(const QList<Bookmark>& selected, DataSet& clipboard)
{
    DataSet* soggetti = open(CaseList::Soggetti);
    if (!soggetti || soggetti->isEmpty())
        return 0;
    Routine::RegistraModifiche(*soggetti);
    // Each copy replaces the former contents; a clipboard that is not yet active is set up by
    // CreaSoggetti().
    if (clipboard.isActive())
        clipboard.emptyDataSet();
    else
        CreaSoggetti(&clipboard, QString());

    const QList<Bookmark> rows = rowsToActOn(*soggetti, selected);
    dataset::ControlsDisabler quiet(*soggetti);
    // Remembered because the loop moves the cursor from row to row; the record is made current
    // again at the end.
    const Bookmark keep = soggetti->bookmark();
    int copied = 0;
    for (const Bookmark& b : rows) {
        if (!soggetti->bookmarkValid(b))
            continue;
        soggetti->gotoBookmark(b);
        Routine::CopiaRecord(*soggetti, clipboard, true, true);
        ++copied;
    }
    if (soggetti->bookmarkValid(keep))
        soggetti->gotoBookmark(keep);
    return copied;
}

// Copies every clipboard row to the subjects and leaves the clipboard's rows in place, so the same
// subjects can be pasted again.
int CaseRecordEditor::incollaSoggetti(DataSet& clipboard, int tag)
{
    DataSet* soggetti = open(CaseList::Soggetti);
    if (!soggetti || !clipboard.isActive())
        return 0;
    int pasted = 0;
    clipboard.first();
    while (!clipboard.eof()) {
        Routine::CopiaRecord(clipboard, *soggetti, true, false);
        // Overrides the copied type with the one for tag: a subject copied with TIPO 1 and pasted
        // with tag 2 gets TIPO 3. The record is posted only after this change, so it is stored
        // once with the right type.
        soggetti->fieldByName(QStringLiteral("TIPO"))->setValue(tag + 1);
        soggetti->post();
        ++pasted;
        clipboard.next();
    }
    return pasted;
}

} // namespace recordediting
