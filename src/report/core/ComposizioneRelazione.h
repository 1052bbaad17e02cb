#pragma once

#include "report/core/ReportSession.h"

#include <QString>
#include <functional>

class CaseSnapshot;
class SnapshotRow;

namespace textcontrol {
class TextControl;
}

/// The report as an editable document: the cover (letterhead, titles, cover picture, optional
/// signature), a page break and the chapters of the printed body, written paragraph by paragraph
/// and table by table through the word-processing routines, then saved in the case folder in the
/// format of the option TIPOWP. It has no index, header, footer, page numbers or photo pages.
///
/// The chapters hold the texts of the printed body under the same conditions; the layout is the
/// document's own: chapter titles in grey one-cell tables, underlined sub-headings followed by an
/// empty line, one empty line between the items of a list and two at the end of a chapter, and
/// tables (twips) for the costs, the surfaces, the conformity summary and the signature.

/// Number of phases shown by the progress form (one at the start, one per chapter title).
inline constexpr int kFasiComposizione = 15;

/// What one composition needs.
struct ComposizioneInput
{
    /// The case. SUPERFICI and REGOLARIZZAZIONI, when the snapshot has no such table, are read
    /// from the case folder; the attachment register is rebuilt from the case.
    const CaseSnapshot* snapshot = nullptr;
    QString cArchivioPath; ///< the case work folder: the document is written there
    QString systemPath; ///< the system tables (INTESTAZIONE.CDS, OPZIONI.CDS for TIPOWP)
    ReportPrintOptions options; ///< font, attachments box, cover signature, INDICAEE, print date
    /// Called at the start and before each chapter title.
    std::function<void()> phase;
};

/// Writes the whole report into the empty document \a control: page A4 portrait with left and
/// right margins of 850 twips, the cover from \a letterhead (INTESTAZIONE) and the case's
/// OPZIONISTAMPA, a page break and the body. The attachment files the text refers to (and, with
/// the attachments chapter, the photographs "$DOC$") are added to the session's slAllegati.
void ScriviRelazioneTX(textcontrol::TextControl& control, const ComposizioneInput& input,
    const CaseSnapshot& snapshot, const SnapshotRow& letterhead, ReportSession& session);

/// The extension of the word-processing format chosen by TIPOWP: by its first character "1"
/// "VEL", "2" "DOC", "3" "RTF"; empty for any other value.
QString estensioneTipoWP(const QString& tipoWP);

/// The document's name in \a cArchivioPath: today's date "yyyy.MM.dd", ". Relazione tecnica" and
/// the extension of \a tipoWP, an older file of that name removed (NomeDocumentoUnivoco, replace
/// mode). Empty when TIPOWP names no format.
QString nomeRelazioneComposta(const QString& cArchivioPath, const QString& tipoWP);

/// The composition: reads the letterhead and TIPOWP, writes the report (ScriviRelazioneTX),
/// saves it under nomeRelazioneComposta and opens it with its associated program.
///
/// A save that fails shows its own error and then "Errore durante la creazione documento", and
/// returns false with \a error left empty. Data that cannot be read (letterhead, options, case
/// files) return false with the Italian reason in \a error and nothing saved or shown.
bool ComponiRelazioneTX(
    const ComposizioneInput& input, ReportSession& session, QString* outputPath, QString* error);
