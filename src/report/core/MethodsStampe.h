#pragma once

#include <QString>

namespace dataset {
class DataSet;
}

/// Where and how CompilaModelloPDF() writes a filled form.
struct ModelloPDFOutput
{
    QString cTempPath; ///< the work path: the form is written in its sub-folder "TEMPPDF"
    QString nome; ///< output name without suffix and extension ("DELEGA PLANIMETRIE")
    int suffisso = 0; ///< joined to the name and to every field name
    bool campiModificabili = true; ///< false: the fields are read-only in the viewer
    int pagine = 1; ///< the layout is placed on pages 1 to this (pages the form lacks are skipped)
    bool apri = true; ///< open the written file with its associated program
};

/// The file CompilaModelloPDF() writes for \a output: `cTempPath` "/TEMPPDF/" name "_" suffix
/// ".PDF" ("…/TEMPPDF/DELEGA PLANIMETRIE_0.PDF").
QString percorsoModelloCompilato(const ModelloPDFOutput& output);

/**
 * Places the rows of the layout table \a posizioni on the PDF form \a modello as editable text
 * fields and writes the result.
 *
 * The layout is read from its first row to its last in the order of its active index: RIGA
 * (millimetres of the line from the top of the page), COLONNA (left edge, millimetres from the
 * left), DIM (width, millimetres), GIUSTIFICA ("SINISTRA", "CENTRO", "DESTRA"; any other text
 * leaves the viewer's default alignment) and STRINGA (the value). Each row gives on each page one
 * field named "CAMPO" n "_" suffix, n counting from 1 across all pages, spanning from 2 mm above
 * RIGA to 3 mm below it, in Courier Bold of automatic size (see PdfForm). A null number counts
 * as 0.
 *
 * The title of the document information is empty; author, creator and producer name the program
 * and its maker. The file is written atomically, replacing an earlier one of that name; the
 * folder "TEMPPDF" is created when missing. With \a output.apri the file is then opened through
 * ApriFileAssociato() (which reports its own failure).
 *
 * A form that is missing, protected by a password or damaged, a layout without a field it needs
 * or a failed write return false with the Italian reason in \a error; nothing is written then.
 * \a outputPath, when given, receives the file written.
 */
bool CompilaModelloPDF(dataset::DataSet& posizioni, const QString& modello, const ModelloPDFOutput& output,
    QString* error, QString* outputPath = nullptr);
