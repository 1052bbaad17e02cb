/*
 * Works out which dataset field a long-text editor should open on, and runs the edit.
 * textFieldFor() turns the page and the focused box into a dataset key, a field and a title;
 * ModificaTestoCampo() takes the dataset itself, so the caller resolves the key in between. The
 * editor is passed in as a function, which keeps this code free of any dialog. Most choices follow
 * one pattern: the page's own notes box leads to the list record, another box to a general text in
 * DATI.
 */
#include "case/core/CaseTextFields.h"

#include "case/core/CaseControlNames.h"
#include "platform/dataset/DataSet.h"

#include <QHash>

namespace casetextfields {

namespace {

    const QString kAnnotazioni = QStringLiteral("Annotazioni");
    const QString kConsiderazioni = QStringLiteral("Considerazioni generali");

    // A page whose own notes box edits the list's NOTE and whose other boxes the general notes.
    struct NotesPage
    {
        const char* tabSheet;
        const char* notesBox;
        const char* dataSet;
        const char* generalField;
    };

    // Pages that follow the plain two-way pattern are rows here; those with more boxes, fixed
    // targets or a computed field name are handled by hand in textFieldFor(). The last column is a
    // field of DATI, not of the dataset named beside it.
    constexpr NotesPage kNotesPages[] = {
        { casecontrols::cxTabSheetURBANISTICA, cxDBMemoNOTEURB, "URBANISTICA", "NOTEURBANISTICA" },
        { casecontrols::cxTabSheetCERTIFICAZIONI, cxDBMemoNOTECER, "CERTIFICAZIONI", "NOTECERTIFICAZIONI" },
        { casecontrols::cxTabSheetANALISISTRUTTURALE, cxDBMemoNOTESTR, "STRUTTURALE", "NOTESTRUTTURALE" },
        { casecontrols::cxTabSheetANALISISICUREZZA, cxDBMemoNOTESIC, "SICUREZZA", "NOTESICUREZZA" },
        { casecontrols::cxTabSheetANALISIAMBIENTALE, cxDBMemoNOTEAMB, "AMBIENTE", "NOTEAMBIENTE" },
        { casecontrols::cxTabSheetANALISIMANUTENZIONE, cxDBMemoNOTEMAN, "MANUTENZIONE", "NOTEMANUTENZIONE" },
        { casecontrols::cxTabSheetSOPRALLUOGHI, cxDBMemoNOTESOPRALLUOGO, "SOPRALLUOGHI", "NOTESOPRALLUOGHI" },
        { casecontrols::cxTabSheetVINCOLI, cxDBMemoNOTEVINCOLO, "VINCOLI", "NOTEVINCOLI" },
    };

    // Shortens the frequent case of a text kept in the DATI dataset.
    TextField dati(const QString& field, const QString& title)
    {
        return { QStringLiteral("DATI"), field, title };
    }

} // namespace

std::optional<TextField> textFieldFor(
    const QString& tabSheet, const QString& focusedBox, int cadastralSubPage)
{
    using namespace casecontrols;
    if (tabSheet == QLatin1String(cxTabSheetIPOCATASTALE)) {
        if (focusedBox == QLatin1String(cxDBMemoNOTEIPO))
            return TextField { QStringLiteral("IPOCATASTALE"), QStringLiteral("NOTE"), kAnnotazioni };
        // Sub-pages count from 0 but the field names from 1, so sub-page 2 gives
        // NOTEIPOCATASTALI3. The bound keeps the result within the four fields: -1 gives
        // NOTEIPOCATASTALI1 and 7 gives NOTEIPOCATASTALI4.
        return dati(
            QStringLiteral("NOTEIPOCATASTALI%1").arg(qBound(0, cadastralSubPage, 3) + 1), kConsiderazioni);
    }
    for (const NotesPage& p : kNotesPages) {
        if (tabSheet != QLatin1String(p.tabSheet))
            continue;
        // The focus counts only together with the page. With cxDBMemoNOTEURB focused on the
        // VINCOLI page, the row for VINCOLI is used and the result is NOTEVINCOLI in DATI.
        if (focusedBox == QLatin1String(p.notesBox))
            return TextField { QLatin1String(p.dataSet), QStringLiteral("NOTE"), kAnnotazioni };
        return dati(QLatin1String(p.generalField), kConsiderazioni);
    }
    // The focused box plays no part on this page.
    if (tabSheet == QLatin1String(cxTabSheetATTI))
        return dati(QStringLiteral("NOTEATTIPROVENIENZA"), kConsiderazioni);
    if (tabSheet == QLatin1String(cxTabSheetSERVITU)) {
        if (focusedBox == QLatin1String(cxDBMemoSERVITUDESCRIZIONE))
            return TextField { QStringLiteral("SERVITU"), QStringLiteral("DESCRIZIONE"),
                QStringLiteral("Descrizione") };
        if (focusedBox == QLatin1String(cxDBMemoSERVITUMANUTENZIONE)) {
            return TextField { QStringLiteral("SERVITU"), QStringLiteral("MANUTENZIONE"),
                QStringLiteral("Manutenzione aree soggette a servitù") };
        }
        return dati(QStringLiteral("NOTESERVITU"), kConsiderazioni);
    }
    if (tabSheet == QLatin1String(cxTabSheetCONCLUSIONI))
        return dati(QStringLiteral("CONCLUSIONI"), QStringLiteral("Conclusioni"));
    if (tabSheet == QLatin1String(cxTabSheetDATI)) {
        if (focusedBox == QLatin1String(cxDBMemoNOTE))
            return dati(QStringLiteral("NOTE"), QStringLiteral("Note"));
        return dati(QStringLiteral("SCOPODUEDILIGENCE"), QStringLiteral("Scopo della due diligence"));
    }
    // Unlike the pages above, this one has no general text to fall back on, so another box reaches
    // the empty result below.
    if (tabSheet == QLatin1String(cxTabSheetALTRO) && focusedBox == QLatin1String(cxDBMemoNOTEALT))
        return TextField { QStringLiteral("ALTRO"), QStringLiteral("NOTE"), kAnnotazioni };
    return std::nullopt;
}

bool ModificaTestoCampo(
    dataset::DataSet& dataSet, const QString& field, const QString& title, const TextEditor& editor)
{
    // Editing an empty list would make a record out of nothing.
    if (!dataSet.isActive() || dataSet.isEmpty())
        return false;
    dataset::Field* f = dataSet.fieldByName(field);
    const QString oldText = f->asString();
    const QString newText = editor(title, oldText);
    // An editor that hands back the text it was given, for instance when the user cancels, leaves
    // the record out of edit mode and adds no change.
    if (newText == oldText)
        return false;
    // The record enters edit mode only after the editor has returned, so it is not held in that
    // state while the user types.
    dataSet.edit();
    f->setValue(newText);
    dataSet.post();
    return true;
}

QString advancedEditTitle(const QString& box)
{
    static const QHash<QString, QString> titles {
        { QStringLiteral("cxDBBlobEditDESCRIZIONE"), QStringLiteral("Descrizione e confini dell'immobile") },
        { QStringLiteral("cxDBBlobEditDOCFOTO"), QStringLiteral("Descrizione fotografia") },
        { QStringLiteral("cxDBBlobEditLEGALI"), QStringLiteral("Legali rappresentanti") },
        { QStringLiteral("cxDBBlobEditLEGALI1"), QStringLiteral("Legali rappresentanti") },
        { QStringLiteral("cxDBBlobEditNOTE2"), QStringLiteral("Annotazioni") },
        { QStringLiteral("cxDBBlobEditNOTEPF"), QStringLiteral("Note da stampare") },
        { QStringLiteral("cxDBBlobEditNOTEPG"), QStringLiteral("Note da stampare") },
    };
    // value() gives a default-constructed, empty QString for a name that is not in the table.
    // Names are matched with their exact case.
    return titles.value(box);
}

} // namespace casetextfields
