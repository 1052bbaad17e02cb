#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

/// File, folder and output-name routines. Paths use "/"; file names are compared as the file
/// system does (case-sensitively), masks case-insensitively.

/// Deletes \a folder with everything in it, without following links, but only when it is a
/// real folder strictly inside the work path `cTempPath` or inside a root registered with
/// consentiEliminazioneSotto(): never the work path itself, "/", the home folder, a link or a
/// path that leaves those roots through ".." or links. Returns true when the folder is gone.
bool EliminaCartella(const QString& folder);

/// Adds \a root to the folders below which EliminaCartella() may delete (an importer's own
/// temporary folder). The root itself stays protected.
void consentiEliminazioneSotto(const QString& root);
/// Removes a root added by consentiEliminazioneSotto().
void revocaEliminazioneSotto(const QString& root);

/// Appends to \a list the full paths (folder + "/" + name) of the entries of \a folder whose
/// names match \a mask ("*.RTF", "*", ...) without regard to case: files, folders and links
/// alike, "." and ".." never. Entries come in name order, ignoring case. With \a recurse, every
/// sub-folder is then searched the same way, recursively, except linked folders.
void ElencaFile(const QString& folder, const QString& mask, QStringList& list, bool recurse);

/// True when \a path is an existing file (or a link to one); false for folders.
bool EsisteFile(const QString& path);

/// The name under which an output is to be written, from \a base (path without extension) and
/// \a estensione (without the dot). Any directory entry of that name counts as existing.
///
/// Replace mode (\a sostituisci true; reports, letters, lists): an existing base.ext is deleted
/// and the name reused; when it cannot be deleted, "base (n).ext" is tried for n = 1, 2, ...,
/// each deleted when present, and the first one that is absent afterwards is the result.
/// Keep mode (false; the copy of an imported survey): base.ext when absent, else the first
/// absent "base (n).ext"; nothing is deleted.
///
/// Example: keep mode, "VISURA.PDF" and "VISURA (1).PDF" present → "VISURA (2).PDF".
QString NomeDocumentoUnivoco(const QString& base, const QString& estensione, bool sostituisci);

/// The date as "yyyy.MM.dd" (8 March 2020 → "2020.03.08"); empty for a null date or one not
/// after 30 December 1899 (the zero date of the stored files).
QString DataPerNomeFile(const QDate& data);

/// Opens \a path with the program associated with its type (through ShellOpenSeam); on failure
/// shows "Impossibile avviare il file" and the reason in an error box.
void ApriFileAssociato(const QString& path);

/// The reason ApriFileAssociato() gives for result \a codice of the shell (empty for success
/// and unknown results); \a path gives the extension for "no program associated".
QString MotivoErroreApertura(int codice, const QString& path);

/// The explanation used when no program is associated with \a estensione (".rtf" or "rtf";
/// taken in upper case).
QString MessaggioAssociazioneMancante(const QString& estensione);
