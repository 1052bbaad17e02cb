/*
 * Holds the operations popup as a fixed table and decides by rules which of its entries a page
 * shows. entries() gives the order, names and actions, while shownEntries() maps the page name,
 * the focus and two flags to a list of Entry values. The two are tied only by those values, so a
 * new entry needs a row in the table and a place in the rules. Nothing here changes between calls.
 */
#include "case/core/OperationsMenu.h"

#include "case/core/CaseControlNames.h"

namespace operationsmenu {

namespace cc = casecontrols;

const QList<EntryInfo>& entries()
{
    // An entry with action 0 carries its own text, and one with an action has a null text. The
    // order of the rows is the order of the popup, which the branches of shownEntries() repeat
    // when they add entries.
    static const QList<EntryInfo> list {
        { Entry::Editor, "MenuITEMVISUALIZZAEDITOR", 17, nullptr, false },
        { Entry::FromArchive, "MenuItemAPPENDIARCHIVIO", 36, nullptr, true },
        { Entry::IntoArchive, "MenuItemINSERISCIARCHIVIO", 54, nullptr, false },
        { Entry::Append, "MenuItemAPPENDI", 5, nullptr, false },
        { Entry::BareOwnershipDetail, "MenuItemAPPENDIDETTAGLIONPUSU", 51, nullptr, false },
        { Entry::Insert, "MenuItemINSERISCI", 6, nullptr, false },
        { Entry::Duplicate, "MenuItemDUPLICA", 4, nullptr, false },
        { Entry::Delete, "MenuItemELIMINA", 7, nullptr, false },
        { Entry::Copy, "MenuItemCOPIA", 2, nullptr, true },
        { Entry::Paste, "MenuItemINCOLLA", 3, nullptr, false },
        { Entry::Rename, "MenuItemRINOMINA", 22, nullptr, true },
        { Entry::Search, "MenuItemRICERCAIMMOBILE", 46, nullptr, true },
        { Entry::CompanionTechnician, "MenuItemIMPORTAZELT1", 15, nullptr, true },
        { Entry::CompanionSubjects, "MenuItemIMPORTAZELT2", 14, nullptr, false },
        { Entry::SurveyPdf, "MenuItemIMPORTAVISURAPDF", 13, nullptr, false },
        { Entry::SurveyXml, "MenuItemIMPORTAVISURAXML", 47, nullptr, false },
        { Entry::SiblingTolv, "MenuItemIMPORTATOLV", 16, nullptr, false },
        { Entry::SiblingKr1, "MenuItemIMPORTAKR1", 33, nullptr, false },
        { Entry::SiblingKr3, "MenuItemIMPORTAKR3", 34, nullptr, false },
        { Entry::PrintMark, "MenuItemSTAMPAALLEGATI", 0, "Stampa all'interno degli allegati", true },
        { Entry::PhotoFit, "MenuItemADATTAMENTOFOTO", 0,
            "Adattamento automatico delle fotografie al formato di stampa", true },
        { Entry::MultipleQuotas, "MenuItemASSEGNAZIONEQUOTE", 0, "Assegnazione multipla quote ...", true },
    };
    return list;
}

namespace {

    bool isOneOf(const QString& tabSheet, std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            if (tabSheet == QLatin1String(name))
                return true;
        }
        return false;
    }

    /// The pages of the chapters whose records carry attachments.
    bool isChapterPage(const QString& tabSheet)
    {
        // ALTRO and SOPRALLUOGHI count as chapters; the photo page does not, having its own branch
        // in shownEntries().
        return isOneOf(tabSheet,
            { cc::cxTabSheetIPOCATASTALE, cc::cxTabSheetURBANISTICA, cc::cxTabSheetATTI,
                cc::cxTabSheetCERTIFICAZIONI, cc::cxTabSheetANALISISTRUTTURALE,
                cc::cxTabSheetANALISISICUREZZA, cc::cxTabSheetANALISIAMBIENTALE,
                cc::cxTabSheetANALISIMANUTENZIONE, cc::cxTabSheetALTRO, cc::cxTabSheetSOPRALLUOGHI });
    }

} // namespace

QList<Entry> shownEntries(const MenuState& state)
{
    const QString& page = state.tabSheet;
    const bool f = state.focusInAttachments;
    QList<Entry> shown;
    // Appends in call order, so each branch must add its entries in the order of entries().
    const auto add = [&shown](std::initializer_list<Entry> more) { shown.append(more); };
    if (page == QLatin1String(cc::cxTabSheetSOGGETTI)) {
        add({ Entry::Append });
        // With the focus in the attachments only append, delete and rename remain: 3 entries
        // instead of the 10 shown for the list itself.
        if (!f)
            add({ Entry::Insert, Entry::Duplicate });
        add({ Entry::Delete });
        if (!f)
            add({ Entry::Copy, Entry::Paste });
        else
            add({ Entry::Rename });
        if (!f)
            add({ Entry::CompanionSubjects, Entry::SiblingTolv, Entry::SiblingKr1, Entry::SiblingKr3 });
    } else if (page == QLatin1String(cc::cxTabSheetIMMOBILI)) {
        add({ Entry::Append, Entry::Insert, Entry::Duplicate, Entry::Delete, Entry::Search, Entry::SurveyPdf,
            Entry::SurveyXml, Entry::SiblingTolv, Entry::SiblingKr1, Entry::SiblingKr3 });
        // One set of quotas for the whole case leaves nothing to assign property by property.
        if (!state.singleQuotas)
            add({ Entry::MultipleQuotas });
    } else if (isChapterPage(page)) {
        // ALTRO swaps the editor entry for the archive one and is otherwise like the other
        // chapters. With the focus in its attachments and a print mark it gives archive, append,
        // delete, rename and print mark.
        const bool other = page == QLatin1String(cc::cxTabSheetALTRO);
        if (!other)
            add({ Entry::Editor });
        else
            add({ Entry::FromArchive });
        add({ Entry::Append });
        if (!f)
            add({ Entry::Insert, Entry::Duplicate });
        add({ Entry::Delete });
        if (f)
            add({ Entry::Rename });
        if (state.printMarkAvailable)
            add({ Entry::PrintMark });
    } else if (page == QLatin1String(cc::cxTabSheetDOCUMENTAZIONEFOTO)) {
        add({ Entry::Append, Entry::Insert, Entry::Duplicate, Entry::Delete });
        if (state.printMarkAvailable)
            add({ Entry::PrintMark });
        add({ Entry::PhotoFit });
    } else if (page == QLatin1String(cc::cxTabSheetALLEGATI)) {
        add({ Entry::Append, Entry::Delete });
    } else if (page == QLatin1String(cc::cxTabSheetTECNICO)) {
        add({ Entry::FromArchive, Entry::IntoArchive, Entry::CompanionTechnician });
    } else if (isOneOf(page,
                   { cc::cxTabSheetDATI, cc::cxTabSheetSERVITU, cc::cxTabSheetVINCOLI,
                       cc::cxTabSheetOPZIONISTAMPA, cc::cxTabSheetCONCLUSIONI })) {
        add({ Entry::Editor, Entry::FromArchive, Entry::Append, Entry::Insert, Entry::Duplicate,
            Entry::Delete });
    }
    // A page without a branch leaves the list empty, so no entry is shown.
    return shown;
}

} // namespace operationsmenu
