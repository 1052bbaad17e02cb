#pragma once

/// \file
/// The control names of the case window that something still finds by name: the tab sheets the
/// navigation tables name, the grids and attachment lists the record-editing and navigation
/// tables name, and the objectNames the pages give their widgets, under which the tests find
/// the controls the program documents. Each constant
/// is spelled exactly as its value (`casecontrols::cxGridATTI` is "cxGridATTI").
///
/// The case window's rules never look a control up by name: each page owns its rules on its
/// typed members (CasePage).
namespace casecontrols {

#define ARDEVO_CONTROL_NAME(name) inline constexpr char name[] = #name;

/// The dynamic property that carries a grid's tag (an int), as `cxGridIPOCATASTALE` uses it.
inline constexpr char kTagProperty[] = "tag";

// --- The window's frame -----------------------------------------------------------------------
ARDEVO_CONTROL_NAME(cxPageControlMAIN)
ARDEVO_CONTROL_NAME(dxNavBar1)
ARDEVO_CONTROL_NAME(dxNavBar1ItemDATIGENERALI)
ARDEVO_CONTROL_NAME(dxNavBar1ItemTECNICO)
ARDEVO_CONTROL_NAME(dxNavBar1ItemCOMMITTENTI)
ARDEVO_CONTROL_NAME(dxNavBar1ItemDOCUMENTAZIONE)
ARDEVO_CONTROL_NAME(dxNavBar1ItemOPZIONISTAMPA)
ARDEVO_CONTROL_NAME(cxTreeListANALISI)

// --- Tab sheets of cxPageControlMAIN, in page order -------------------------------------------
ARDEVO_CONTROL_NAME(cxTabSheetDATI)
ARDEVO_CONTROL_NAME(cxTabSheetSOGGETTI)
ARDEVO_CONTROL_NAME(cxTabSheetIMMOBILI)
ARDEVO_CONTROL_NAME(cxTabSheetALLEGATI)
ARDEVO_CONTROL_NAME(cxTabSheetIPOCATASTALE)
ARDEVO_CONTROL_NAME(cxTabSheetURBANISTICA)
ARDEVO_CONTROL_NAME(cxTabSheetATTI)
ARDEVO_CONTROL_NAME(cxTabSheetCERTIFICAZIONI)
ARDEVO_CONTROL_NAME(cxTabSheetALTRO)
ARDEVO_CONTROL_NAME(cxTabSheetSERVITU)
ARDEVO_CONTROL_NAME(cxTabSheetVINCOLI)
ARDEVO_CONTROL_NAME(cxTabSheetDOCUMENTAZIONEFOTO)
ARDEVO_CONTROL_NAME(cxTabSheetSOPRALLUOGHI)
ARDEVO_CONTROL_NAME(cxTabSheetOPZIONISTAMPA)
ARDEVO_CONTROL_NAME(cxTabSheetTECNICO)
ARDEVO_CONTROL_NAME(cxTabSheetANALISISTRUTTURALE)
ARDEVO_CONTROL_NAME(cxTabSheetANALISISICUREZZA)
ARDEVO_CONTROL_NAME(cxTabSheetANALISIAMBIENTALE)
ARDEVO_CONTROL_NAME(cxTabSheetANALISIMANUTENZIONE)
ARDEVO_CONTROL_NAME(cxTabSheetCONCLUSIONI)

// --- Layout controls of the list pages ---------------------------------------------------------
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILI)
ARDEVO_CONTROL_NAME(dxLayoutControlSOGGETTI)
ARDEVO_CONTROL_NAME(dxLayoutControlIPOCATASTALE)
ARDEVO_CONTROL_NAME(dxLayoutControlURBANISTICA)
ARDEVO_CONTROL_NAME(dxLayoutControlATTI)
ARDEVO_CONTROL_NAME(dxLayoutControlCERTIFICAZIONI)
ARDEVO_CONTROL_NAME(dxLayoutControlALTRO)
ARDEVO_CONTROL_NAME(dxLayoutControlSERVITU)
ARDEVO_CONTROL_NAME(dxLayoutControlVINCOLI)
ARDEVO_CONTROL_NAME(dxLayoutControlDOCUMENTAZIONEFOTO)
ARDEVO_CONTROL_NAME(dxLayoutControlSOPRALLUOGHI)
ARDEVO_CONTROL_NAME(dxLayoutControlSTRUTTURALE)
ARDEVO_CONTROL_NAME(dxLayoutControlSICUREZZA)
ARDEVO_CONTROL_NAME(dxLayoutControlAMBIENTE)
ARDEVO_CONTROL_NAME(dxLayoutControlMANUTENZIONE)

// --- Detail groups: visible exactly when the page's list holds a record ------------------------
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILIGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlSOGGETTIGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlIPOCATASTALEGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlURBANISTICAGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlATTIGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlCERTIFICAZIONIGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlALTROGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlSERVITUGroup1)
ARDEVO_CONTROL_NAME(dxLayoutControlVINCOLIGroup1)
ARDEVO_CONTROL_NAME(dxLayoutControlDOCFOTOGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlSOPRALLUOGHIGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlSTRUTTURALEGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlSICUREZZAGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlAMBIENTEGroupDETTAGLIO)
ARDEVO_CONTROL_NAME(dxLayoutControlMANUTENZIONEGroupDETTAGLIO)

// --- Grids of the list pages and of the document register --------------------------------------
ARDEVO_CONTROL_NAME(cxGridSOGGETTI)
ARDEVO_CONTROL_NAME(cxGridIMMOBILI)
ARDEVO_CONTROL_NAME(cxGridIPOCATASTALE)
ARDEVO_CONTROL_NAME(cxGridURBANISTICA)
ARDEVO_CONTROL_NAME(cxGridATTI)
ARDEVO_CONTROL_NAME(cxGridCERTIFICAZIONI)
ARDEVO_CONTROL_NAME(cxGridALTRO)
ARDEVO_CONTROL_NAME(cxGridSERVITU)
ARDEVO_CONTROL_NAME(cxGridVINCOLI)
ARDEVO_CONTROL_NAME(cxGridDOCFOTO)
ARDEVO_CONTROL_NAME(cxGridSOPRALLUOGHI)
ARDEVO_CONTROL_NAME(cxGridSTRUTTURALE)
ARDEVO_CONTROL_NAME(cxGridSICUREZZA)
ARDEVO_CONTROL_NAME(cxGridAMBIENTE)
ARDEVO_CONTROL_NAME(cxGridMANUTENZIONE)
ARDEVO_CONTROL_NAME(cxGridREGISTRODOCUMENTI)

// --- Attachment lists of the current record (filled by the attachment commands) ---------------
ARDEVO_CONTROL_NAME(cxGridSOGALLEGATI)
ARDEVO_CONTROL_NAME(cxGridIPOALLEGATI)
ARDEVO_CONTROL_NAME(cxGridURBALLEGATI)
ARDEVO_CONTROL_NAME(cxGridATTALLEGATI)
ARDEVO_CONTROL_NAME(cxGridCERALLEGATI)
ARDEVO_CONTROL_NAME(cxGridALTALLEGATI)
ARDEVO_CONTROL_NAME(cxGridSOPALLEGATI)
ARDEVO_CONTROL_NAME(cxGridSTRALLEGATI)
ARDEVO_CONTROL_NAME(cxGridSICALLEGATI)
ARDEVO_CONTROL_NAME(cxGridAMBALLEGATI)
ARDEVO_CONTROL_NAME(cxGridMANALLEGATI)

// --- Subjects page ------------------------------------------------------------------------------
ARDEVO_CONTROL_NAME(cxPageControlDETTAGLIOSOGGETTO)
ARDEVO_CONTROL_NAME(cxDBComboBoxNATURA)
ARDEVO_CONTROL_NAME(cxDBButtonEditTIPODOCCCF)

// --- Technician page ----------------------------------------------------------------------------
ARDEVO_CONTROL_NAME(cxDBButtonEditTIPODOC)

// --- General-data page --------------------------------------------------------------------------
ARDEVO_CONTROL_NAME(dxLayoutControlDATIGroupSCOPO)
/// "Scadenza contratto di locazione:", enabled exactly when DATI IMMOBILELOCATO is True.
ARDEVO_CONTROL_NAME(dxLayoutItemDATASCADENZALOCAZIONE)
/// The case-level quota text (DATI QUOTETESTO), shown when DATI QUOTEUNIVOCHE is True.
ARDEVO_CONTROL_NAME(dxLayoutDATIItemQUOTETESTO)

// --- Properties page ----------------------------------------------------------------------------
/// "Quote:" (IMMOBILI QUOTETESTO), shown when DATI QUOTEUNIVOCHE is False.
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILIItemQUOTETESTO)
/// "Zona urbanistica:", "Qualità:", "Reddito agrario:": shown for CATASTO "CT".
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILIItemZONAURBANISTICA)
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILIItemQUALITA)
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILIItemRAL)
/// "Ubicazione:": shown for CATASTO "CF".
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILIItemUBICAZIONE)
/// Caption "Consistenza:" for "CF", "Superficie, m²:" otherwise.
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILIItemCONSISTENZA)
/// The property's own location group: built hidden, and nothing shows it.
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILIGroupUBICAZIONEIMMOBILE)
/// Inside the group above: visible only when that group is visible and CATASTO is "CF".
ARDEVO_CONTROL_NAME(dxLayoutControlIMMOBILIGroupINDIRIZZO)
ARDEVO_CONTROL_NAME(cxDBTextEditVALORECATASTALE)

// --- Cadastral page -----------------------------------------------------------------------------
ARDEVO_CONTROL_NAME(cxPageControlIPOCATASTALE)
ARDEVO_CONTROL_NAME(cxDBMemoNOTEIPOCATASTALI)
/// The active-mortgage item: visible only on sub-page 3 "Ispezioni ipotecarie".
ARDEVO_CONTROL_NAME(dxLayoutControlIPOCATASTALEItemIPOTECAATTIVA)

// --- Deeds page ---------------------------------------------------------------------------------
/// "Dati del rogito": hidden for "Dichiarazione di successione" and "Riunione di usufrutto".
ARDEVO_CONTROL_NAME(dxLayoutControlATTIGroupROGITO)
/// "Altri dati (es. "in morte di ..."):" (NOTE): visible exactly when the group above is hidden.
ARDEVO_CONTROL_NAME(dxLayoutControlATTIItemNOTE)
/// The free description (DESCRIZIONE): enabled only for the type "Altro".
ARDEVO_CONTROL_NAME(dxLayoutControlATTIItemDESCRIZIONE)

// --- Photo page ---------------------------------------------------------------------------------
ARDEVO_CONTROL_NAME(cxImageDOCFOTO)

// --- Conclusions page: one group, cost item, cost box and judgement box per analysis ----------
ARDEVO_CONTROL_NAME(dxLayoutAutoCreatedGroupLEGALE_G)
ARDEVO_CONTROL_NAME(dxLayoutAutoCreatedGroupIPOCATASTALE_G)
ARDEVO_CONTROL_NAME(dxLayoutAutoCreatedGroupURBANISTICA_G)
ARDEVO_CONTROL_NAME(dxLayoutAutoCreatedGroupIMPIANTI_G)
ARDEVO_CONTROL_NAME(dxLayoutAutoCreatedGroupSTRUTTURALE_G)
ARDEVO_CONTROL_NAME(dxLayoutAutoCreatedGroupAMBIENTALE_G)
ARDEVO_CONTROL_NAME(dxLayoutAutoCreatedGroupMANUTENZIONE_G)
ARDEVO_CONTROL_NAME(dxLayoutAutoCreatedGroupSICUREZZA_G)
ARDEVO_CONTROL_NAME(dxLayoutItemCOSTILEGALE_G)
ARDEVO_CONTROL_NAME(dxLayoutItemCOSTIIPOCATASTALE_G)
ARDEVO_CONTROL_NAME(dxLayoutItemCOSTIURBANISTICA_G)
ARDEVO_CONTROL_NAME(dxLayoutItemCOSTIIMPIANTI_G)
ARDEVO_CONTROL_NAME(dxLayoutItemCOSTISTRUTTURALE_G)
ARDEVO_CONTROL_NAME(dxLayoutItemCOSTIAMBIENTALE_G)
ARDEVO_CONTROL_NAME(dxLayoutItemCOSTIMANUTENZIONE_G)
ARDEVO_CONTROL_NAME(dxLayoutItemCOSTISICUREZZA_G)
ARDEVO_CONTROL_NAME(cxDBButtonEditCOSTILEGALE_G)
ARDEVO_CONTROL_NAME(cxDBButtonEditCOSTIIPOCATASTALE_G)
ARDEVO_CONTROL_NAME(cxDBButtonEditCOSTIURBANISTICA_G)
ARDEVO_CONTROL_NAME(cxDBButtonEditCOSTIIMPIANTI_G)
ARDEVO_CONTROL_NAME(cxDBButtonEditCOSTISTRUTTURALE_G)
ARDEVO_CONTROL_NAME(cxDBButtonEditCOSTIAMBIENTALE_G)
ARDEVO_CONTROL_NAME(cxDBButtonEditCOSTIMANUTENZIONE_G)
ARDEVO_CONTROL_NAME(cxDBButtonEditCOSTISICUREZZA_G)
ARDEVO_CONTROL_NAME(cxDBImageComboBoxATTESTAZIONELEGALE_G)
ARDEVO_CONTROL_NAME(cxDBImageComboBoxATTESTAZIONEIPOCATASTALE_G)
ARDEVO_CONTROL_NAME(cxDBImageComboBoxATTESTAZIONEURBANISTICA_G)
ARDEVO_CONTROL_NAME(cxDBImageComboBoxATTESTAZIONEIMPIANTI_G)
ARDEVO_CONTROL_NAME(cxDBImageComboBoxATTESTAZIONESTRUTTURALE_G)
ARDEVO_CONTROL_NAME(cxDBImageComboBoxATTESTAZIONEAMBIENTALE_G)
ARDEVO_CONTROL_NAME(cxDBImageComboBoxATTESTAZIONEMANUTENZIONE_G)
ARDEVO_CONTROL_NAME(cxDBImageComboBoxATTESTAZIONESICUREZZA_G)
ARDEVO_CONTROL_NAME(cxTextEditTOTALECOSTI)

#undef ARDEVO_CONTROL_NAME

} // namespace casecontrols
