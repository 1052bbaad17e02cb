/*
 * Builds the table that describes the list pages: tab sheet, data file, dataset, grid columns,
 * detail editors, analysis number, attachments and notes. The small helpers turn literals into
 * FieldConfig and ColumnConfig values, page() derives a set of widget names from one code, and the
 * set... helpers switch on or fill in further blocks. makeConfigs() combines them in page order
 * and replaces a derived name where a page departs from the pattern, so the order of these steps
 * matters. The list is built once, on the first call of listPageConfigs(), and
 * findListPageConfig() hands out pointers into it.
 */
#include "case/ListPageConfig.h"

namespace {

// Caption shared by the STAMPAALLEGATI check boxes. It is a namespace-scope object that
// makeConfigs() reads, so listPageConfigs() must not be called from a static initializer in
// another source file, which could run before this string exists.
const QString kPrintMark = QStringLiteral("Stampa all'interno degli allegati");

// Fills only what the field helpers below have in common. The remaining members keep whatever
// FieldConfig gives them by default until the calling helper sets them, so a new member needs a
// sensible default there.
FieldConfig makeField(const char* name, const QString& caption, EditorKind kind)
{
    FieldConfig f;
    f.field = QString::fromLatin1(name);
    f.caption = caption;
    f.kind = kind;
    return f;
}

// Captions are decoded as UTF-8 because they may hold accented letters, while field names are
// plain ASCII, for which Latin-1 is enough. With sameRow set, the field is meant to follow the
// previous one on its row, as REGISTRATONUM follows REGISTRATODATA.
FieldConfig text(const char* field, const char* caption, bool sameRow = false)
{
    FieldConfig f = makeField(field, QString::fromUtf8(caption), EditorKind::Text);
    f.sameRow = sameRow;
    return f;
}

FieldConfig date(const char* field, const char* caption, bool sameRow = false)
{
    FieldConfig f = makeField(field, QString::fromUtf8(caption), EditorKind::Date);
    f.sameRow = sameRow;
    return f;
}

// The flag fixed decides the editor kind and nothing else; the choices are stored either way.
// TIPOPRATICAEDILIZIA leaves it out and becomes a Choice, while TIPOLOGIA of the deeds passes true
// and becomes a FixedChoice.
FieldConfig choice(const char* field, const char* caption, const QStringList& choices, bool fixed = false)
{
    FieldConfig f
        = makeField(field, QString::fromUtf8(caption), fixed ? EditorKind::FixedChoice : EditorKind::Choice);
    f.choices = choices;
    return f;
}

// Takes a QString, unlike its sisters, because the usual caption is kPrintMark, which is one
// already. Other captions are wrapped in QStringLiteral by the caller.
FieldConfig check(const char* field, const QString& caption)
{
    return makeField(field, caption, EditorKind::Check);
}

FieldConfig integer(const char* field, const char* caption, bool sameRow = false)
{
    FieldConfig f = makeField(field, QString::fromUtf8(caption), EditorKind::Integer);
    f.sameRow = sameRow;
    return f;
}

/// A long text in its own group (`groupName`), with the editor named \a editorName.
FieldConfig memo(
    const char* field, const char* title, const char* editorName, const char* groupName, bool groupButton)
{
    // The title is stored as the caption. The character pointers are copied into strings before
    // the return, so a caller may pass a buffer that lives only for the call, as
    // analysisDocuments() does.
    FieldConfig f = makeField(field, QString::fromUtf8(title), EditorKind::Memo);
    f.editorName = QString::fromLatin1(editorName);
    f.groupName = QString::fromLatin1(groupName);
    f.groupButton = groupButton;
    return f;
}

// Names its editor but, unlike memo(), sets no group, so it can stand in a list between ordinary
// fields, as NOTE of the photographs does between DATA and PAGINAINTERA.
FieldConfig blob(const char* field, const char* caption, const char* editorName)
{
    FieldConfig f = makeField(field, QString::fromUtf8(caption), EditorKind::Blob);
    f.editorName = QString::fromLatin1(editorName);
    return f;
}

// The parameters run width, then text, but the members of ColumnConfig run text, then width:
// column("DATA", "Data", 85) yields { DATA, Data, Own, 85 }. A call that needs another ColumnText
// has to write the width as well, hence the explicit 0 in several calls.
ColumnConfig column(const char* field, const char* title, int width = 0, ColumnText text = ColumnText::Own)
{
    return ColumnConfig { QString::fromLatin1(field), QString::fromUtf8(title), text, width };
}

// Kept in one place so that the pages with a print mark show the same title and width. SERVITU and
// VINCOLI leave the column out, and their details have no STAMPAALLEGATI check box either.
ColumnConfig printColumn() { return column("STAMPAALLEGATI", "Stampa", 60); }

// Derives the widget names from code: "URBANISTICA" gives cxTabSheetURBANISTICA,
// dxLayoutControlURBANISTICA and cxGridURBANISTICA. The dataset is a pointer to member, so the
// table can say which dataset a page uses without having a PraticaDatasets object; one is needed
// only when the pointer is applied.
ListPageConfig page(
    const char* code, const char* title, const char* fileName, dataset::DataSet* PraticaDatasets::*ds)
{
    ListPageConfig s;
    const QString c = QString::fromLatin1(code);
    s.tabSheet = QStringLiteral("cxTabSheet") + c;
    s.layoutControl = QStringLiteral("dxLayoutControl") + c;
    s.title = QString::fromUtf8(title);
    s.fileName = QString::fromLatin1(fileName);
    s.dataSet = ds;
    s.gridName = QStringLiteral("cxGrid") + c;
    // The group names are computed from layoutControl as it is now. Changing layoutControl later
    // does not update them, so a page that does so must check gridGroupName and detailGroupName
    // itself.
    s.gridGroupName = s.layoutControl + QStringLiteral("GroupANNOTAZIONI");
    s.gridGroupButton = true;
    s.detailGroupName = s.layoutControl + QStringLiteral("GroupDETTAGLIO");
    return s;
}

// Sets the flag and the data together, so hasAnalysis is not true with an empty analysis block. A
// page without an analysis simply skips this call, as ALTRO does. The suffix need not equal the
// page code: the ATTI page passes LEGALE.
void setAnalysis(
    ListPageConfig& s, const char* suffix, const char* chapter, int number, const char* helpButton)
{
    s.hasAnalysis = true;
    s.analysis = AnalysisConfig { QString::fromLatin1(suffix), QString::fromLatin1(chapter), number };
    s.helpButton = QString::fromLatin1(helpButton);
}

// As with setAnalysis(), the flag and its data are set in one step. SERVITU, VINCOLI and DOCFOTO
// do not call it and keep the default of hasAttachments.
void setAttachments(ListPageConfig& s, const char* code, const char* folderButton, const char* trackBar)
{
    s.hasAttachments = true;
    s.attachments = AttachmentConfig { QString::fromLatin1(code), QString::fromLatin1(folderButton),
        QString::fromLatin1(trackBar) };
}

// Derives two names: on the URBANISTICA page, NOTEURBANISTICA gives the editor
// cxDBMemoNOTEURBANISTICA and the group dxLayoutControlURBANISTICAGroupCONSIDERAZIONI. It reads
// layoutControl, so call it once that name is final, and put any replacement of notesEditorName or
// notesGroupName after it, or the call overwrites them.
void setNotes(ListPageConfig& s, const char* datiField)
{
    s.notesField = QString::fromLatin1(datiField);
    s.notesEditorName = QStringLiteral("cxDBMemo") + s.notesField;
    s.notesGroupName = s.layoutControl + QStringLiteral("GroupCONSIDERAZIONI");
}

/// The five files of documents of an analysis share their fields.
ListPageConfig analysisDocuments(const char* code, const char* title, const char* fileName,
    dataset::DataSet* PraticaDatasets::*ds, const QStringList& types, const char* noteEditor)
{
    ListPageConfig s = page(code, title, fileName, ds);
    s.gridTitle = QStringLiteral("Documenti e indagini");
    s.columns = { column("TIPOLOGIA", "Tipologia"), column("REDATTORE", "Redattore", 140),
        column("DATA", "Data", 85), printColumn() };
    // An empty list of types means the type is free text. The certifications pass a list and get a
    // choice; the analyses in the loop of makeConfigs() pass {} and get a plain text field.
    FieldConfig type
        = types.isEmpty() ? text("TIPOLOGIA", "Tipologia:") : choice("TIPOLOGIA", "Tipologia:", types);
    // The byte array made from this name below is a temporary that lives until the end of the
    // whole assignment to s.detail. memo() has copied its text by then, so the pointer from
    // constData() does not dangle.
    const QString layout = s.layoutControl;
    // Each entry of detail holds a group name, a group title and the fields. The first two are
    // left empty here; the memo carries its own groupName and title instead.
    s.detail = {
        { {}, {},
            { type, text("REDATTORE", "Redattore:"), date("DATA", "Data:"),
                check("STAMPAALLEGATI", kPrintMark) } },
        { {}, {},
            { memo("NOTE", "Annotazioni", noteEditor,
                (layout + QStringLiteral("GroupNOTE")).toLatin1().constData(), true) } },
    };
    return s;
}

// Each block builds one page and appends it, and the order of the blocks is the order in which the
// pages are later created. Within a block, page() or analysisDocuments() comes first because it
// assigns the whole configuration, then the helpers, then replacements of names they derived.
// append() copies s, so a change made after it would be lost.
QList<ListPageConfig> makeConfigs()
{
    QList<ListPageConfig> configs;

    // Cadastral and mortgage documents: one list per kind (the sub-pages), see CadastralDocumentsPage.
    {
        // The resulting tab sheet name, cxTabSheetIPOCATASTALE, is compared literally in
        // listPageMakers() to choose CadastralDocumentsPage. If this code changes, that comparison
        // must change too, or the page silently becomes a plain ListPage.
        ListPageConfig s = page("IPOCATASTALE", "Analisi catastale e ipotecaria", "IPOCATASTALE.XML",
            &PraticaDatasets::IPOCATASTALE);
        s.gridTitle = QStringLiteral("Documenti");
        s.columns = { column("DATA", "Data", 85), column("DESCRIZIONE", "Descrizione"), printColumn() };
        s.detail = {
            { {}, {},
                { date("DATA", "Data:"), text("DESCRIZIONE", "Descrizione:"),
                    check("IPOTECAATTIVA", QStringLiteral("Ipoteca attiva")),
                    check("STAMPAALLEGATI", kPrintMark) } },
            { {}, {},
                { memo("NOTE", "Annotazioni", "cxDBMemoNOTEIPO", "dxLayoutControlIPOCATASTALEGroupNOTE",
                    true) } },
        };
        setAnalysis(s, "IPOCATASTALE", "IPOCATASTALE", 1, "cxButtonIPOCATASTALE");
        setAttachments(s, "IPO", "cxButtonIPORISORSE", "cxTrackBarIPO");
        setNotes(s, "NOTEIPOCATASTALI1");
        // setNotes() has just derived cxDBMemoNOTEIPOCATASTALI1 from the field, but this editor's
        // name lacks the final 1, so the replacement has to follow that call.
        s.notesEditorName = QStringLiteral("cxDBMemoNOTEIPOCATASTALI");
        configs.append(s);
    }

    {
        ListPageConfig s = page("URBANISTICA", "Analisi urbanistica ed edilizia", "URBANISTICA.XML",
            &PraticaDatasets::URBANISTICA);
        s.gridTitle = QStringLiteral("Documentazione urbanistica ed edilizia");
        s.columns
            = { column("TIPOPRATICAEDILIZIA", "Tipologia"), column("NUMEROPRATICAEDILIZIA", "N. pratica", 75),
                  column("DATAPRATICAEDILIZIA", "Data pratica", 85),
                  column("NUMERODOCAUTORIZZATIVO", "N. documento", 95),
                  column("DATADOCAUTORIZZATIVO", "Data documento", 105), printColumn() };
        // These are offered through choice() without the fixed flag, so the field gets the Choice
        // kind, not FixedChoice.
        const QStringList types = { QStringLiteral("Autorizzazione Edilizia"),
            QStringLiteral("Certificato di abitabilità"), QStringLiteral("Certificato di agibilità"),
            QStringLiteral("Comunicazione art. 26"), QStringLiteral("Concessione Edilizia"),
            QStringLiteral("Concessione in sanatoria 326/2003"),
            QStringLiteral("Concessione in sanatoria 47/1985"),
            QStringLiteral("Concessione in sanatoria 724/1994"), QStringLiteral("Denuncia Inizio Attività"),
            QStringLiteral("Licenza edilizia"), QStringLiteral("Permesso di costruire"),
            QStringLiteral("Pratica Edilizia"), QStringLiteral("Segnalazione Certificata di Inizio Attività"),
            QStringLiteral("Variante in corso d'opera"),
            QStringLiteral("Certificato di destinazione urbanistica"),
            QStringLiteral("Norme Tecniche di Attuazione"), QStringLiteral("Piano regolatore"),
            QStringLiteral("Regolamento edilizio") };
        // Both dates are captioned "del:" and marked sameRow, so each reads on from the number
        // before it, such as "Numero pratica: 12 del:" followed by the date.
        s.detail = {
            { {}, {},
                { choice("TIPOPRATICAEDILIZIA", "Tipologia:", types),
                    text("NUMEROPRATICAEDILIZIA", "Numero pratica:"),
                    date("DATAPRATICAEDILIZIA", "del:", true),
                    text("NUMERODOCAUTORIZZATIVO", "Numero documento autorizzativo:"),
                    date("DATADOCAUTORIZZATIVO", "del:", true), check("STAMPAALLEGATI", kPrintMark) } },
            { {}, {},
                { memo("NOTE", "Annotazioni", "cxDBMemoNOTEURB", "dxLayoutControlURBANISTICAGroupNOTE",
                    true) } },
        };
        setAnalysis(s, "URBANISTICA", "URBANISTICA", 2, "cxButtonURBANISTICA");
        setAttachments(s, "URB", "cxButtonURBRISORSE", "cxTrackBarURB");
        setNotes(s, "NOTEURBANISTICA");
        configs.append(s);
    }

    {
        // The code ATTI gives cxTabSheetATTI, the name by which listPageMakers() picks DeedsPage.
        // The analysis, by contrast, goes under the name LEGALE.
        ListPageConfig s
            = page("ATTI", "Analisi legale ed amministrativa", "ATTI.XML", &PraticaDatasets::ATTI);
        s.gridTitle = QStringLiteral("Atti di provenienza");
        s.columns
            = { column("TIPOLOGIA", "Tipologia", 0, ColumnText::DeedType), column("NOTAIODATA", "Data", 80),
                  column("REGISTRATOPRESSO", "Dati registrazione", 0, ColumnText::DeedRegistration),
                  column("TRASCRITTOPRESSO", "Dati trascrizione", 0, ColumnText::DeedTranscription),
                  printColumn() };
        const QStringList types = { QStringLiteral("Atto di compravendita"),
            QStringLiteral("Atto di donazione"), QStringLiteral("Atto di divisione"),
            QStringLiteral("Atto di permuta"), QStringLiteral("Dichiarazione di successione"),
            QStringLiteral("Riunione di usufrutto"), QStringLiteral("Altro") };
        const QStringList rights = { QString(), QStringLiteral("della piena proprietà"),
            QStringLiteral("della nuda proprietà"), QStringLiteral("del diritto di costruzione"),
            QStringLiteral("dell'usufrutto"), QStringLiteral("del diritto di superficie") };
        // This field and otherData are built ahead of the list because text() has no parameter for
        // itemName. The names have to be set before the fields are copied into s.detail.
        FieldConfig description = text("DESCRIZIONE", "Descrizione:");
        description.itemName = QStringLiteral("dxLayoutControlATTIItemDESCRIZIONE");
        FieldConfig otherData = text("NOTE", "Altri dati (es. \"in morte di ...\"):");
        otherData.itemName = QStringLiteral("dxLayoutControlATTIItemNOTE");
        // The share is split over two integer fields: DIVENDO is captioned "Quota:" and DIVORE, on
        // the same row, has "/" as its caption, so 1 and 2 read as "Quota: 1 / 2". The three
        // middle groups have a name and a title of their own, while the first and last leave both
        // empty.
        s.detail = {
            { {}, {},
                { choice("TIPOLOGIA", "Tipologia:", types, true), description, integer("DIVENDO", "Quota:"),
                    integer("DIVORE", "/", true), choice("DIRITTO", "Diritto:", rights, true), otherData } },
            { QStringLiteral("dxLayoutControlATTIGroupROGITO"), QStringLiteral("Dati del rogito"),
                { text("NOTAIONOME", "Notaio:"), text("NOTAIOCOMUNE", "Con sede in:"),
                    date("NOTAIODATA", "Data:"), text("NOTAIOREP", "Repertorio:", true),
                    text("NOTAIORAC", "Raccolta:", true) } },
            { QStringLiteral("dxLayoutControlATTIGroupREGISTRAZIONE"),
                QStringLiteral("Dati di registrazione"),
                { text("REGISTRATOPRESSO", "Ufficio/Agenzia:"), date("REGISTRATODATA", "Data:"),
                    text("REGISTRATONUM", "Numero:", true), text("REGISTRATOVOLUME", "Volume:", true) } },
            { QStringLiteral("dxLayoutControlATTIGroupTRASCRIZIONE"), QStringLiteral("Dati di trascrizione"),
                { text("TRASCRITTOPRESSO", "Conservatoria:"), date("TRASCRITTODATA", "Data:"),
                    text("TRASCRITTONUM", "Numero:", true) } },
            { {}, {},
                { blob("NOTE2", "Annotazioni:", "cxDBBlobEditNOTE2"), check("STAMPAALLEGATI", kPrintMark) } },
        };
        setAnalysis(s, "LEGALE", "LEGALE", 3, "cxButtonATTI");
        setAttachments(s, "ATT", "cxButtonATTRISORSE", "cxTrackBarATT");
        setNotes(s, "NOTEATTIPROVENIENZA");
        configs.append(s);
    }

    {
        const QStringList types
            = { QStringLiteral("Certificazione Energetica"), QStringLiteral("Certificazione Acustica"),
                  QStringLiteral("Dichiarazione conformità impianto elettrico"),
                  QStringLiteral("Dichiarazione conformità impianto idrico-sanitario"),
                  QStringLiteral("Dichiarazione conformità impianto gas") };
        ListPageConfig s = analysisDocuments("CERTIFICAZIONI", "Analisi impianti e certificazioni",
            "CERTIFICAZIONI.XML", &PraticaDatasets::CERTIFICAZIONI, types, "cxDBMemoNOTECER");
        // analysisDocuments() has already set "Documenti e indagini"; this page replaces only the
        // title and keeps the shared columns and detail.
        s.gridTitle = QStringLiteral("Dichiarazioni, certificazioni e attestati");
        setAnalysis(s, "IMPIANTI", "IMPIANTI", 4, "cxButtonCERTIFICAZIONI");
        setAttachments(s, "CER", "cxButtonCERRISORSE", "cxTrackBarCER");
        setNotes(s, "NOTECERTIFICAZIONI");
        configs.append(s);
    }

    {
        ListPageConfig s = page("ALTRO", "Altra documentazione", "ALTRO.XML", &PraticaDatasets::ALTRO);
        s.gridTitle = QStringLiteral("Documenti");
        // Replaces the name ending in GroupANNOTAZIONI that page() derived. This grid group also
        // goes without its button, as the one of the photographs does.
        s.gridGroupName = QStringLiteral("dxLayoutControlALTROGroupELENCO");
        s.gridGroupButton = false;
        s.columns = { column("DESCRIZIONE", "Descrizione", 0, ColumnText::OtherDocumentDescription),
            printColumn() };
        s.detail = {
            { {}, {}, { text("DESCRIZIONE", "Descrizione:"), check("STAMPAALLEGATI", kPrintMark) } },
            { {}, {},
                { memo("NOTE", "Annotazioni", "cxDBMemoNOTEALT", "dxLayoutControlALTROGroupNOTE", true) } },
        };
        setAttachments(s, "ALT", "cxButtonALTRISORSE", "cxTrackBarALT");
        setNotes(s, "NOTEALTRADOCUMENTAZIONE");
        configs.append(s);
    }

    {
        ListPageConfig s = page("SERVITU", "Servitù", "SERVITU.XML", &PraticaDatasets::SERVITU);
        s.gridTitle = QStringLiteral("Servitù");
        // The detail group does not follow the GroupDETTAGLIO pattern of page() here, nor on the
        // VINCOLI page, so its name is written out.
        s.detailGroupName = QStringLiteral("dxLayoutControlSERVITUGroup1");
        s.columns = { column("TIPOLOGIA", "Tipologia", 110),
            column("DESCRIZIONE", "Descrizione", 0, ColumnText::SingleLine) };
        // One group holds two memos, which is possible because each memo() names its own editor
        // and its own layout group. DESCRIZIONE is also a grid column, shown there with
        // ColumnText::SingleLine.
        s.detail = {
            { {}, {},
                { choice("TIPOLOGIA",
                    "Tipologia:", { QStringLiteral("Da costituire"), QStringLiteral("Esistente") }, true) } },
            { {}, {},
                { memo("DESCRIZIONE", "Descrizione", "cxDBMemoSERVITUDESCRIZIONE",
                      "dxLayoutControlSERVITUGroupDESCRIZIONE", true),
                    memo("MANUTENZIONE", "Manutenzione aree soggette a servitù",
                        "cxDBMemoSERVITUMANUTENZIONE", "dxLayoutControlSERVITUGroupMANUTENZIONE", true) } },
        };
        setNotes(s, "NOTESERVITU");
        configs.append(s);
    }

    {
        ListPageConfig s = page("VINCOLI", "Vincoli", "VINCOLI.XML", &PraticaDatasets::VINCOLI);
        s.gridTitle = QStringLiteral("Vincoli");
        s.detailGroupName = QStringLiteral("dxLayoutControlVINCOLIGroup1");
        s.columns = { column("DESCRIZIONE", "Descrizione", 220),
            column("NOTE", "Annotazioni", 0, ColumnText::SingleLine) };
        s.detail = {
            { {}, {}, { text("DESCRIZIONE", "Descrizione:") } },
            { {}, {},
                { memo("NOTE", "Annotazioni", "cxDBMemoNOTEVINCOLO", "dxLayoutControlVINCOLIGroupNOTE",
                    true) } },
        };
        setNotes(s, "NOTEVINCOLI");
        configs.append(s);
    }

    {
        ListPageConfig s
            = page("DOCFOTO", "Documentazione fotografica", "DOCFOTO.XML", &PraticaDatasets::DOCFOTO);
        // The tab sheet and layout control use the longer DOCUMENTAZIONEFOTO, while the grid and
        // the groups keep names built on DOCFOTO. listPageMakers() compares the tab sheet name to
        // choose PhotoDocumentationPage, so the two spellings must agree.
        s.tabSheet = QStringLiteral("cxTabSheetDOCUMENTAZIONEFOTO");
        s.layoutControl = QStringLiteral("dxLayoutControlDOCUMENTAZIONEFOTO");
        s.gridTitle = QStringLiteral("Fotografie");
        s.gridGroupName = QStringLiteral("dxLayoutControlDOCFOTOGroupELENCO");
        s.gridGroupButton = false;
        s.columns = { column("DATA", "Data", 85), column("NOTE", "Descrizione", 0, ColumnText::SingleLine),
            printColumn() };
        s.detail = {
            { {}, {},
                { date("DATA", "Data:"), blob("NOTE", "Descrizione:", "cxDBBlobEditDOCFOTO"),
                    check("PAGINAINTERA", QStringLiteral("Fotografia a pagina intera")),
                    check("STAMPAALLEGATI", kPrintMark) } },
        };
        setNotes(s, "NOTEDOCFOTO");
        // setNotes() derived this name from the replaced layoutControl and so produced
        // dxLayoutControlDOCUMENTAZIONEFOTOGroupCONSIDERAZIONI. The group is named after DOCFOTO,
        // hence the correction after the call.
        s.notesGroupName = QStringLiteral("dxLayoutControlDOCFOTOGroupCONSIDERAZIONI");
        configs.append(s);
    }

    {
        ListPageConfig s = page(
            "SOPRALLUOGHI", "Accertamenti effettuati", "SOPRALLUOGHI.XML", &PraticaDatasets::SOPRALLUOGHI);
        s.gridTitle = QStringLiteral("Sopralluoghi e accertamenti");
        s.columns = { column("DATA", "Data", 85), column("NOTE", "Annotazioni", 0, ColumnText::SingleLine),
            printColumn() };
        s.detail = {
            { {}, {}, { date("DATA", "Data:"), check("STAMPAALLEGATI", kPrintMark) } },
            { {}, {},
                { memo("NOTE", "Annotazioni", "cxDBMemoNOTESOPRALLUOGO",
                    "dxLayoutControlSOPRALLUOGHIGroupNOTE", true) } },
        };
        setAttachments(s, "SOP", "cxButtonSOPRISORSE", "cxTrackBarSOP");
        setNotes(s, "NOTESOPRALLUOGHI");
        configs.append(s);
    }

    // One row for each analysis that differs from the others only in names and number. Rows are
    // filled by position and nearly all members are const char*, so two swapped strings would
    // still compile: keep the order of the members and of the rows in step.
    struct Analysis
    {
        // Used only for the tab sheet name, which differs from code: ANALISISTRUTTURALE against
        // STRUTTURALE.
        const char* tab;
        // Goes to page(), so the layout control, grid and group names are built from it.
        const char* code;
        const char* title;
        const char* file;
        dataset::DataSet* PraticaDatasets::*ds;
        const char* noteEditor;
        // Passed to setAnalysis() twice, as suffix and as chapter. It can differ from code:
        // AMBIENTALE against AMBIENTE.
        const char* suffix;
        // Carries on the numbering of the pages above, which use 1 to 4; the rows run from 5 to 8.
        int number;
        const char* help;
        const char* attach;
        const char* folder;
        const char* track;
        const char* notes;
    };
    const Analysis analyses[] = {
        { "ANALISISTRUTTURALE", "STRUTTURALE", "Analisi strutturale", "STRUTTURALE.XML",
            &PraticaDatasets::STRUTTURALE, "cxDBMemoNOTESTR", "STRUTTURALE", 5, "cxButtonANALISISTRUTTURALE",
            "STR", "cxButtonSTRRISORSE", "cxTrackBar1", "NOTESTRUTTURALE" },
        { "ANALISISICUREZZA", "SICUREZZA", "Analisi sicurezza ed igiene", "SICUREZZA.XML",
            &PraticaDatasets::SICUREZZA, "cxDBMemoNOTESIC", "SICUREZZA", 6, "cxButtonANALISISICUREZZA", "SIC",
            "cxButtonSICRISORSE", "cxTrackBar2", "NOTESICUREZZA" },
        { "ANALISIAMBIENTALE", "AMBIENTE", "Analisi ambientale", "AMBIENTE.XML", &PraticaDatasets::AMBIENTE,
            "cxDBMemoNOTEAMB", "AMBIENTALE", 7, "cxButtonANALISIAMBIENTALE", "AMB", "cxButtonANARISORSE",
            "cxTrackBar3", "NOTEAMBIENTE" },
        { "ANALISIMANUTENZIONE", "MANUTENZIONE", "Analisi stato di manutenzione", "MANUTENZIONE.XML",
            &PraticaDatasets::MANUTENZIONE, "cxDBMemoNOTEMAN", "MANUTENZIONE", 8,
            "cxButtonANALISIMANUTENZIONE", "MAN", "cxButtonMANRISORSE", "cxTrackBar4", "NOTEMANUTENZIONE" },
    };
    for (const Analysis& a : analyses) {
        ListPageConfig s = analysisDocuments(a.code, a.title, a.file, a.ds, {}, a.noteEditor);
        // Only the tab sheet is renamed. For the AMBIENTE row it becomes
        // cxTabSheetANALISIAMBIENTALE while layoutControl stays dxLayoutControlAMBIENTE, from
        // which setNotes() then derives the notes group.
        s.tabSheet = QStringLiteral("cxTabSheet") + QString::fromLatin1(a.tab);
        setAnalysis(s, a.suffix, a.suffix, a.number, a.help);
        setAttachments(s, a.attach, a.folder, a.track);
        setNotes(s, a.notes);
        configs.append(s);
    }
    return configs;
}

} // namespace

// A function-local static is built on the first call and, by the rules of C++, only once even if
// threads race for it. The list is constant afterwards, so references and pointers to its elements
// stay valid until the program's static objects are destroyed.
const QList<ListPageConfig>& listPageConfigs()
{
    static const QList<ListPageConfig> configs = makeConfigs();
    return configs;
}

// Compares the full tab sheet name, case included: "cxTabSheetATTI" is found, "ATTI" is not. The
// caller must handle nullptr for an unknown name and must not delete the result, which points into
// the shared list.
const ListPageConfig* findListPageConfig(const QString& tabSheet)
{
    for (const ListPageConfig& s : listPageConfigs()) {
        if (s.tabSheet == tabSheet)
            return &s;
    }
    return nullptr;
}
