#pragma once

#include "CaseDocumentCopy.h"

#include <QList>
#include <QString>

namespace dataset {
class DataSet;
}

/// The documents of the two sibling programs, unpacked into a folder of their own: the
/// valuation document (".KR3"), organised by lots and properties, and the transfer document
/// (".KR1"), which describes one transfer. Both are copied into the case section by section with
/// the copy modes and rules of CaseDocumentCopy.h.
///
/// Valuation document files: LOTTI.XML (IDUNICO, DESCRIZIONE, ordered by "ORDINE;IDUNICO"),
/// IMMOBILI.XML (IDUNICO, IDLOTTO, TIPO, the address fields and the general fields copied into
/// the case), and, each with IDIMMOBILE naming its property, DATICATASTALI.XML (the cadastral rows,
/// which become the case's properties), SUPERFICI.XML and the list sections. SOGGETTI.XML belongs to
/// the whole document. Transfer document files: DATI.XML (one record, with IMMOBILISTATO and
/// IMMOBILIIMPIANTI), SOGGETTI.XML, IMMOBILI.XML and the list sections.
///
/// Subjects of either document always arrive with TIPO 1 (client).
namespace casecopy {

/// A lot (TIPO 0) of the valuation document's tree, or one of its properties (TIPO 1 or 2).
struct Kr3Node
{
    int TIPO = 0;
    QString DESCRIZIONE;
    qint64 IDUNICO = 0;
    QList<Kr3Node> children;
};

/// The lots of a valuation document with their properties.
struct Kr3Tree
{
    QList<Kr3Node> lots;
    /// The document holds at least one property.
    bool hasProperties = false;
    /// The reason the document could not be read; empty when it was.
    QString error;
};

/// The tree of the valuation document unpacked in \a folder: one node per lot in
/// "ORDINE;IDUNICO" order, under it its properties (IDLOTTO) in "IDLOTTO;ORDINE;IDUNICO" order,
/// each described as its position in the lot, ") " and DescrizioneImmobileKR3().
Kr3Tree CaricaArchivioKR3(const QString& folder);

/// The description of the current property of \a immobili: "Immobile" without COMUNE; otherwise
/// COMUNE (PROVINCIA), then ", " FRAZIONE (TIPO 2 only), ", " INDIRIZZO with " " NCIVICO,
/// ", piano " PIANO and ", int. " INTERNO, each part only when not empty.
/// "ROMA (RM), Via Po 3, piano 2, int. 5".
QString DescrizioneImmobileKR3(const dataset::DataSet& immobili);

/// Copies the property \a property (its IDUNICO) of the valuation document unpacked in
/// \a sourceFolder into \a destination: its general fields and surface rows (their SUPCOMM sum
/// becomes SUPERFICIE when above 0) with "IMMOBILI", its cadastral rows as properties, every
/// subject with "SOGGETTI", and its rows of the list sections. The "MANUTENZIONE" mode has no
/// effect: the document has no maintenance analysis.
CopyOutcome ImportaKR3(
    const QString& sourceFolder, qint64 property, const Modes& modes, Destination& destination, Pass pass);

/// Copies the transfer document unpacked in \a sourceFolder into \a destination: the general
/// fields of each section not skipped (its IMMOBILISTATO becomes the case's maintenance notes, its
/// IMMOBILIIMPIANTI is added to the certification notes after a CR LF), the subjects, the
/// properties (no surface rows) and the list sections.
CopyOutcome ImportaKR1(const QString& sourceFolder, const Modes& modes, Destination& destination, Pass pass);

} // namespace casecopy
