/*
 * Holds the case window's structure in constant tables and answers lookups on them by page name,
 * dataset key or picture number. The tables are joined by shared values: a dataset key links
 * pages, files, lists and datasets, a tab sheet name links pages, navigation links and node
 * actions, and a picture number links a tree node to its action. Each table is a function-local
 * static, built on first use and unchanged afterwards, so the pointers and references handed out
 * stay valid while the program runs. Nothing here touches widgets; callers get names and flags to
 * act on.
 */
#include "case/core/CaseNavigation.h"

#include "case/core/CaseControlNames.h"
#include "case/core/PraticaDatasets.h"

namespace casenav {

namespace cc = casecontrols;

const QList<PageInfo>& pages()
{
    // Position in this list is the page order, so a new page has to be inserted at its place and
    // not simply appended. A null key marks a page without a list dataset, such as the DATI page,
    // and a topic of 0 one without a help topic.
    static const QList<PageInfo> list = {
        { cc::cxTabSheetDATI, nullptr, 341 },
        { cc::cxTabSheetSOGGETTI, "SOGGETTI", 342 },
        { cc::cxTabSheetIMMOBILI, "IMMOBILI", 444 },
        { cc::cxTabSheetALLEGATI, nullptr, 348 },
        { cc::cxTabSheetIPOCATASTALE, "IPOCATASTALE", 390 },
        { cc::cxTabSheetURBANISTICA, "URBANISTICA", 391 },
        { cc::cxTabSheetATTI, "ATTI", 392 },
        { cc::cxTabSheetCERTIFICAZIONI, "CERTIFICAZIONI", 393 },
        { cc::cxTabSheetALTRO, "ALTRO", 404 },
        { cc::cxTabSheetSERVITU, "SERVITU", 406 },
        { cc::cxTabSheetVINCOLI, "VINCOLI", 405 },
        { cc::cxTabSheetDOCUMENTAZIONEFOTO, "DOCFOTO", 408 },
        { cc::cxTabSheetSOPRALLUOGHI, "SOPRALLUOGHI", 0 },
        { cc::cxTabSheetOPZIONISTAMPA, nullptr, 421 },
        { cc::cxTabSheetTECNICO, nullptr, 0 },
        { cc::cxTabSheetANALISISTRUTTURALE, "STRUTTURALE", 448 },
        { cc::cxTabSheetANALISISICUREZZA, "SICUREZZA", 0 },
        { cc::cxTabSheetANALISIAMBIENTALE, "AMBIENTE", 450 },
        { cc::cxTabSheetANALISIMANUTENZIONE, "MANUTENZIONE", 451 },
        { cc::cxTabSheetCONCLUSIONI, nullptr, 455 },
    };
    return list;
}

const PageInfo* pageInfo(const QString& tabSheet)
{
    // The comparison is case-sensitive and an unknown name ends in null, so callers have to test
    // the result.
    for (const PageInfo& p : pages()) {
        if (tabSheet == QLatin1String(p.tabSheet))
            return &p;
    }
    return nullptr;
}

const QList<CaseFile>& loadOrder()
{
    // This is the master list of key and file name pairs: saveOrder() takes its entries from here.
    // A file added here must also be added to the key list there, or it would appear in the load
    // order and be absent from the save order.
    static const QList<CaseFile> list = {
        { "DATI", "DATI.XML" },
        { "IMMOBILI", "IMMOBILI.XML" },
        { "SOGGETTI", "SOGGETTI.XML" },
        { "IPOCATASTALE", "IPOCATASTALE.XML" },
        { "URBANISTICA", "URBANISTICA.XML" },
        { "ATTI", "ATTI.XML" },
        { "CERTIFICAZIONI", "CERTIFICAZIONI.XML" },
        { "ALTRO", "ALTRO.XML" },
        { "SERVITU", "SERVITU.XML" },
        { "VINCOLI", "VINCOLI.XML" },
        { "DOCFOTO", "DOCFOTO.XML" },
        { "SOPRALLUOGHI", "SOPRALLUOGHI.XML" },
        { "OPZIONISTAMPA", "OPZIONISTAMPA.XML" },
        { "PROFESSIONISTA", "PROFESSIONISTA.XML" },
        { "STRUTTURALE", "STRUTTURALE.XML" },
        { "SICUREZZA", "SICUREZZA.XML" },
        { "AMBIENTE", "AMBIENTE.XML" },
        { "MANUTENZIONE", "MANUTENZIONE.XML" },
    };
    return list;
}

const QList<CaseFile>& saveOrder()
{
    // The save order is given as keys only and the file names are looked up in loadOrder(), so
    // each name is written down once. The lambda runs a single time, when the static is
    // initialised. For example, IMMOBILI is second in the load order but fourth here, after
    // PROFESSIONISTA, and still gets "IMMOBILI.XML" from its load entry.
    static const QList<CaseFile> list = [] {
        QList<CaseFile> out;
        for (const char* key : { "DATI", "SOGGETTI", "PROFESSIONISTA", "IMMOBILI", "IPOCATASTALE",
                 "URBANISTICA", "ATTI", "CERTIFICAZIONI", "ALTRO", "SERVITU", "VINCOLI", "DOCFOTO",
                 "SOPRALLUOGHI", "OPZIONISTAMPA", "STRUTTURALE", "SICUREZZA", "AMBIENTE", "MANUTENZIONE" }) {
            for (const CaseFile& f : loadOrder()) {
                // qstrcmp compares the characters; comparing the two pointers would depend on
                // whether equal literals share storage. A key that matches no load entry adds
                // nothing and raises no error, so a misspelt key would silently drop that file
                // from the save order.
                if (qstrcmp(f.key, key) == 0)
                    out.append(f);
            }
        }
        return out;
    }();
    return list;
}

const QList<const char*>& freezeOrder()
{
    // This order differs from both file orders: STRUTTURALE comes fourth, and SOPRALLUOGHI
    // precedes DOCFOTO. Keep it as a separate list and do not derive it from loadOrder().
    static const QList<const char*> list = { "IMMOBILI", "SOGGETTI", "PROFESSIONISTA", "STRUTTURALE",
        "IPOCATASTALE", "URBANISTICA", "ATTI", "CERTIFICAZIONI", "ALTRO", "SERVITU", "VINCOLI",
        "SOPRALLUOGHI", "DOCFOTO", "OPZIONISTAMPA", "SICUREZZA", "AMBIENTE", "MANUTENZIONE" };
    return list;
}

const QList<ListInfo>& lists()
{
    // The keys follow loadOrder() without DATI, OPZIONISTAMPA and PROFESSIONISTA, which have no
    // entry here. Attachment grid and prefix are either both set or both null, so testing one of
    // them is enough. SERVITU and VINCOLI stand apart: their detail group is named "Group1" and
    // their last flag is false. Values are positional, so a new field in ListInfo has to be filled
    // in for every row.
    static const QList<ListInfo> list = {
        { "IMMOBILI", cc::cxTabSheetIMMOBILI, cc::dxLayoutControlIMMOBILI,
            cc::dxLayoutControlIMMOBILIGroupDETTAGLIO, cc::cxGridIMMOBILI, nullptr, nullptr, true },
        { "SOGGETTI", cc::cxTabSheetSOGGETTI, cc::dxLayoutControlSOGGETTI,
            cc::dxLayoutControlSOGGETTIGroupDETTAGLIO, cc::cxGridSOGGETTI, cc::cxGridSOGALLEGATI, "$SOG$",
            true },
        { "IPOCATASTALE", cc::cxTabSheetIPOCATASTALE, cc::dxLayoutControlIPOCATASTALE,
            cc::dxLayoutControlIPOCATASTALEGroupDETTAGLIO, cc::cxGridIPOCATASTALE, cc::cxGridIPOALLEGATI,
            "$IPO$", true },
        { "URBANISTICA", cc::cxTabSheetURBANISTICA, cc::dxLayoutControlURBANISTICA,
            cc::dxLayoutControlURBANISTICAGroupDETTAGLIO, cc::cxGridURBANISTICA, cc::cxGridURBALLEGATI,
            "$URB$", true },
        { "ATTI", cc::cxTabSheetATTI, cc::dxLayoutControlATTI, cc::dxLayoutControlATTIGroupDETTAGLIO,
            cc::cxGridATTI, cc::cxGridATTALLEGATI, "$ATT$", true },
        { "CERTIFICAZIONI", cc::cxTabSheetCERTIFICAZIONI, cc::dxLayoutControlCERTIFICAZIONI,
            cc::dxLayoutControlCERTIFICAZIONIGroupDETTAGLIO, cc::cxGridCERTIFICAZIONI, cc::cxGridCERALLEGATI,
            "$CER$", true },
        { "ALTRO", cc::cxTabSheetALTRO, cc::dxLayoutControlALTRO, cc::dxLayoutControlALTROGroupDETTAGLIO,
            cc::cxGridALTRO, cc::cxGridALTALLEGATI, "$ALT$", true },
        { "SERVITU", cc::cxTabSheetSERVITU, cc::dxLayoutControlSERVITU, cc::dxLayoutControlSERVITUGroup1,
            cc::cxGridSERVITU, nullptr, nullptr, false },
        { "VINCOLI", cc::cxTabSheetVINCOLI, cc::dxLayoutControlVINCOLI, cc::dxLayoutControlVINCOLIGroup1,
            cc::cxGridVINCOLI, nullptr, nullptr, false },
        { "DOCFOTO", cc::cxTabSheetDOCUMENTAZIONEFOTO, cc::dxLayoutControlDOCUMENTAZIONEFOTO,
            cc::dxLayoutControlDOCFOTOGroupDETTAGLIO, cc::cxGridDOCFOTO, nullptr, nullptr, true },
        { "SOPRALLUOGHI", cc::cxTabSheetSOPRALLUOGHI, cc::dxLayoutControlSOPRALLUOGHI,
            cc::dxLayoutControlSOPRALLUOGHIGroupDETTAGLIO, cc::cxGridSOPRALLUOGHI, cc::cxGridSOPALLEGATI,
            "$SOP$", true },
        { "STRUTTURALE", cc::cxTabSheetANALISISTRUTTURALE, cc::dxLayoutControlSTRUTTURALE,
            cc::dxLayoutControlSTRUTTURALEGroupDETTAGLIO, cc::cxGridSTRUTTURALE, cc::cxGridSTRALLEGATI,
            "$STR$", true },
        { "SICUREZZA", cc::cxTabSheetANALISISICUREZZA, cc::dxLayoutControlSICUREZZA,
            cc::dxLayoutControlSICUREZZAGroupDETTAGLIO, cc::cxGridSICUREZZA, cc::cxGridSICALLEGATI, "$SIC$",
            true },
        { "AMBIENTE", cc::cxTabSheetANALISIAMBIENTALE, cc::dxLayoutControlAMBIENTE,
            cc::dxLayoutControlAMBIENTEGroupDETTAGLIO, cc::cxGridAMBIENTE, cc::cxGridAMBALLEGATI, "$AMB$",
            true },
        { "MANUTENZIONE", cc::cxTabSheetANALISIMANUTENZIONE, cc::dxLayoutControlMANUTENZIONE,
            cc::dxLayoutControlMANUTENZIONEGroupDETTAGLIO, cc::cxGridMANUTENZIONE, cc::cxGridMANALLEGATI,
            "$MAN$", true },
    };
    return list;
}

const ListInfo* listInfo(const QString& key)
{
    // Keys such as "DATI" that are valid for a dataset but have no list entry also give null, so a
    // null result does not mean that the key is unknown elsewhere.
    for (const ListInfo& l : lists()) {
        if (key == QLatin1String(l.key))
            return &l;
    }
    return nullptr;
}

namespace {

    // Pairs a dataset key with a pointer to the matching member of PraticaDatasets. The pointer
    // names the member and not a particular object, so the one shared table works for any
    // PraticaDatasets instance that a caller passes in.
    struct Member
    {
        const char* key;
        dataset::DataSet* PraticaDatasets::*member;
    };

    // Serves both directions, from key to dataset and from dataset to key. A dataset missing from
    // this table could be found by neither lookup, even if it had a case file, so it must be
    // extended together with loadOrder().
    const QList<Member>& members()
    {
        static const QList<Member> list = {
            { "DATI", &PraticaDatasets::DATI },
            { "IMMOBILI", &PraticaDatasets::IMMOBILI },
            { "SOGGETTI", &PraticaDatasets::SOGGETTI },
            { "IPOCATASTALE", &PraticaDatasets::IPOCATASTALE },
            { "URBANISTICA", &PraticaDatasets::URBANISTICA },
            { "ATTI", &PraticaDatasets::ATTI },
            { "CERTIFICAZIONI", &PraticaDatasets::CERTIFICAZIONI },
            { "ALTRO", &PraticaDatasets::ALTRO },
            { "SERVITU", &PraticaDatasets::SERVITU },
            { "VINCOLI", &PraticaDatasets::VINCOLI },
            { "DOCFOTO", &PraticaDatasets::DOCFOTO },
            { "SOPRALLUOGHI", &PraticaDatasets::SOPRALLUOGHI },
            { "OPZIONISTAMPA", &PraticaDatasets::OPZIONISTAMPA },
            { "PROFESSIONISTA", &PraticaDatasets::PROFESSIONISTA },
            { "STRUTTURALE", &PraticaDatasets::STRUTTURALE },
            { "SICUREZZA", &PraticaDatasets::SICUREZZA },
            { "AMBIENTE", &PraticaDatasets::AMBIENTE },
            { "MANUTENZIONE", &PraticaDatasets::MANUTENZIONE },
        };
        return list;
    }

} // namespace

dataset::DataSet* dataSetByKey(const PraticaDatasets& datasets, const QString& key)
{
    for (const Member& m : members()) {
        // The member is read from the instance at the time of the call, so a replaced dataset is
        // seen at once. Null can mean either an unknown key or a member that holds no dataset.
        if (key == QLatin1String(m.key))
            return datasets.*(m.member);
    }
    return nullptr;
}

QString keyOf(const PraticaDatasets& datasets, const dataset::DataSet* dataSet)
{
    // Without this test a null argument would match the first member that is itself null and
    // return that member's key.
    if (!dataSet)
        return {};
    for (const Member& m : members()) {
        // Datasets are matched by address, not by content. If two members pointed to the same
        // dataset, the earlier entry in the table would give the key.
        if (datasets.*(m.member) == dataSet)
            return QString::fromLatin1(m.key);
    }
    return {};
}

const QList<NavGroup>& navGroups()
{
    // The middle group has no links because it holds the analysis tree, whose entries come from
    // treeNodes(). A link carries just the page to show; the additional steps that a tree node can
    // ask for are described by nodeAction(). SOGGETTI is reached from here and has no node in the
    // tree.
    static const QList<NavGroup> list = {
        { "Dati generali",
            {
                { cc::dxNavBar1ItemDATIGENERALI, "Scopo della Due Diligence", cc::cxTabSheetDATI },
                { cc::dxNavBar1ItemTECNICO, "Tecnico redattore", cc::cxTabSheetTECNICO },
                { cc::dxNavBar1ItemCOMMITTENTI, "Committenti", cc::cxTabSheetSOGGETTI },
            },
            false },
        { "Analisi Due Diligence", {}, true },
        { "Gestione documenti",
            {
                { cc::dxNavBar1ItemDOCUMENTAZIONE, "Registro documenti", cc::cxTabSheetALLEGATI },
                { cc::dxNavBar1ItemOPZIONISTAMPA, "Opzioni di stampa", cc::cxTabSheetOPZIONISTAMPA },
            },
            false },
    };
    return list;
}

const QList<TreeNode>& treeNodes()
{
    // The last number is a zero-based position in this same list: "Servitù" has parent 2, "Analisi
    // legale ed amministrativa", and "Vincoli" has parent 5, "Analisi urbanistica ed edilizia".
    // Inserting or moving a row therefore means adjusting the parents that point past it. Parents
    // stand before their children, so a tree can be built in one pass.
    static const QList<TreeNode> list = {
        { "Identificazione immobile", 2, -1 },
        { "Accertamenti effettuati", 14, -1 },
        { "Analisi legale ed amministrativa", 6, -1 },
        { "Servitù", 11, 2 },
        { "Analisi catastale e ipotecaria", 9, -1 },
        { "Analisi urbanistica ed edilizia", 10, -1 },
        { "Vincoli", 13, 5 },
        { "Analisi strutturale", 20, -1 },
        { "Analisi impianti e certificazioni", 12, -1 },
        { "Analisi sicurezza ed igiene", 24, -1 },
        { "Analisi ambientale", 22, -1 },
        { "Analisi stato di manutenzione", 23, -1 },
        { "Altra documentazione", 4, -1 },
        { "Documentazione fotografica", 8, -1 },
        { "Conclusioni e giudizi di conformità", 19, -1 },
    };
    return list;
}

const NodeAction* nodeAction(int picture)
{
    // Rows are keyed by the picture numbers of treeNodes(), which are unique there, so a number
    // identifies a node as well as its icon. Changing a picture in one table requires the same
    // change in the other. Pictures 11 and 13 (SERVITU and VINCOLI) just show their page: their
    // dataset is null, in line with the false scroll flag in lists(). Three rows carry a flag: 8
    // runs the after-post handler, 9 sets the cadastral range and 19 recomputes the analyses.
    static const QList<NodeAction> list = {
        { 2, cc::cxTabSheetIMMOBILI, "IMMOBILI", cc::cxGridIMMOBILI, nullptr, nullptr, false, false, false },
        { 4, cc::cxTabSheetALTRO, "ALTRO", cc::cxGridALTRO, cc::cxGridALTRO, cc::cxGridALTALLEGATI, false,
            false, false },
        { 6, cc::cxTabSheetATTI, "ATTI", cc::cxGridATTI, cc::cxGridATTI, cc::cxGridATTALLEGATI, false, false,
            false },
        { 8, cc::cxTabSheetDOCUMENTAZIONEFOTO, "DOCFOTO", cc::cxGridDOCFOTO, cc::cxGridDOCFOTO,
            cc::cxImageDOCFOTO, true, false, false },
        { 9, cc::cxTabSheetIPOCATASTALE, "IPOCATASTALE", cc::cxGridIPOCATASTALE, cc::cxGridIPOCATASTALE,
            cc::cxGridIPOALLEGATI, false, true, false },
        { 10, cc::cxTabSheetURBANISTICA, "URBANISTICA", cc::cxGridURBANISTICA, cc::cxGridURBANISTICA,
            cc::cxGridURBALLEGATI, false, false, false },
        { 11, cc::cxTabSheetSERVITU, nullptr, nullptr, nullptr, nullptr, false, false, false },
        { 12, cc::cxTabSheetCERTIFICAZIONI, "CERTIFICAZIONI", cc::cxGridCERTIFICAZIONI,
            cc::cxGridCERTIFICAZIONI, cc::cxGridCERALLEGATI, false, false, false },
        { 13, cc::cxTabSheetVINCOLI, nullptr, nullptr, nullptr, nullptr, false, false, false },
        { 14, cc::cxTabSheetSOPRALLUOGHI, "SOPRALLUOGHI", cc::cxGridSOPRALLUOGHI, cc::cxGridSOPRALLUOGHI,
            cc::cxGridSOPALLEGATI, false, false, false },
        { 19, cc::cxTabSheetCONCLUSIONI, nullptr, nullptr, nullptr, nullptr, false, false, true },
        { 20, cc::cxTabSheetANALISISTRUTTURALE, "STRUTTURALE", cc::cxGridSTRUTTURALE, cc::cxGridSTRUTTURALE,
            cc::cxGridSTRALLEGATI, false, false, false },
        { 22, cc::cxTabSheetANALISIAMBIENTALE, "AMBIENTE", cc::cxGridAMBIENTE, cc::cxGridAMBIENTE,
            cc::cxGridAMBALLEGATI, false, false, false },
        { 23, cc::cxTabSheetANALISIMANUTENZIONE, "MANUTENZIONE", cc::cxGridMANUTENZIONE,
            cc::cxGridMANUTENZIONE, cc::cxGridMANALLEGATI, false, false, false },
        { 24, cc::cxTabSheetANALISISICUREZZA, "SICUREZZA", cc::cxGridSICUREZZA, cc::cxGridSICUREZZA,
            cc::cxGridSICALLEGATI, false, false, false },
    };
    // The lookup goes by picture value, not by position: picture 4 is the second row, while the
    // fourth row is picture 8.
    for (const NodeAction& a : list) {
        if (a.picture == picture)
            return &a;
    }
    return nullptr;
}

QString photoFileName(qint64 idUnico)
{
    // The width of 3 is a minimum, filled with zeros on the left: 42 gives "$DOC$042.JPG", and
    // 1234 gives "$DOC$1234.JPG" without being cut. Beyond 999 the names no longer sort by id as
    // plain text.
    return QStringLiteral("$DOC$%1.JPG").arg(idUnico, 3, 10, QLatin1Char('0'));
}

} // namespace casenav
