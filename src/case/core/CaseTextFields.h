#pragma once

#include "case/core/PraticaDatasets.h"

#include <QString>
#include <functional>
#include <optional>

/// \file
/// Which long text the long-text editor opens on: the case window's "Visualizza editor"
/// actions edit the text field that belongs to the page shown and to the text box with the focus.
namespace casetextfields {

#define ARDEVO_MEMO_NAME(name) inline constexpr char name[] = #name;
/// The objectNames of the text boxes that have a long text of their own; a page names its
/// editor so for the editor actions to open that text.
ARDEVO_MEMO_NAME(cxDBMemoNOTEIPO)
ARDEVO_MEMO_NAME(cxDBMemoNOTEURB)
ARDEVO_MEMO_NAME(cxDBMemoNOTECER)
ARDEVO_MEMO_NAME(cxDBMemoNOTESTR)
ARDEVO_MEMO_NAME(cxDBMemoNOTESIC)
ARDEVO_MEMO_NAME(cxDBMemoNOTEAMB)
ARDEVO_MEMO_NAME(cxDBMemoNOTEMAN)
ARDEVO_MEMO_NAME(cxDBMemoNOTESOPRALLUOGO)
ARDEVO_MEMO_NAME(cxDBMemoNOTEVINCOLO)
ARDEVO_MEMO_NAME(cxDBMemoSERVITUDESCRIZIONE)
ARDEVO_MEMO_NAME(cxDBMemoSERVITUMANUTENZIONE)
ARDEVO_MEMO_NAME(cxDBMemoNOTE)
ARDEVO_MEMO_NAME(cxDBMemoNOTEALT)
#undef ARDEVO_MEMO_NAME

/// A long text of the case and the editor's title for it.
struct TextField
{
    QString dataSet; ///< the case file's dataset key: "DATI", "IPOCATASTALE", ...
    QString field; ///< "NOTEIPOCATASTALI3"
    QString title; ///< "Considerazioni generali"

    friend bool operator==(const TextField&, const TextField&) = default;
};

/// The text the editor opens on the page \a tabSheet when the text box named \a focusedBox has
/// the focus (any other name, also empty, stands for "another box"); \a cadastralSubPage (0 to
/// 3) is the cadastral sub-page shown. Nothing for the pages without a long text, and on the
/// other-documentation page for any box but its notes.
///
/// Example: "cxTabSheetIPOCATASTALE", "", 2 → DATI NOTEIPOCATASTALI3 "Considerazioni generali".
std::optional<TextField> textFieldFor(
    const QString& tabSheet, const QString& focusedBox, int cadastralSubPage);

/// The title of the long-text editor that the "Modifica avanzata" button of the box named
/// \a box opens ("cxDBBlobEditLEGALI": "Legali rappresentanti"); empty for another name.
QString advancedEditTitle(const QString& box);

/// The long-text editor as the caller shows it: given the title and the text, the text to keep.
using TextEditor = std::function<QString(const QString& title, const QString& text)>;

/// Opens \a editor on the field \a field of the current record of \a dataSet and stores the
/// result only when it differs from the field's text (edit, assign, post). Nothing happens on an
/// empty or closed dataset. Returns true when a new text was stored.
bool ModificaTestoCampo(
    dataset::DataSet& dataSet, const QString& field, const QString& title, const TextEditor& editor);

} // namespace casetextfields
