#pragma once

#include <QList>
#include <QString>

/// The placeholder catalogue VARIABILI.CDS of the system folder: the placeholders that may be
/// typed into the texts of one editor family, with their group headings and explanations.
///
/// Fields read: TIPO (the family code as text; "11" marks the placeholders common to every
/// family), ORDINE and IDUNICO (integers, the display order), SEPARATOR (true for a group
/// heading), NOME (the placeholder between dollar signs, or the heading text) and DESCRIZIONE
/// (the explanation, in the screen-tip markup of formattedDescriptionHtml()).
namespace placeholders {

/// The family code whose rows every editor lists.
inline constexpr char kCommonFamily[] = "11";
/// The family of the base-text editor.
inline constexpr char kBaseTextFamily[] = "10";

struct Entry
{
    bool heading = false; ///< a group heading, not a placeholder
    QString name; ///< NOME
    QString description; ///< DESCRIZIONE as stored

    friend bool operator==(const Entry&, const Entry&) = default;
};

/// The path of the catalogue in \a folder: an existing "VARIABILI.CDS" found ignoring case, else
/// \a folder + "/VARIABILI.CDS".
QString cataloguePath(const QString& folder);

/// The rows of the catalogue in \a folder whose TIPO is kCommonFamily or \a family, ordered by
/// ORDINE then IDUNICO. Throws dataset::DataSetError when the file is missing, unreadable or
/// lacks one of the fields.
QList<Entry> entries(const QString& folder, const QString& family);

/// Converts a description in screen-tip markup to Qt rich text: [B]...[/B], [I]...[/I],
/// [U]...[/U], [S]...[/S], [COLOR=#rrggbb or a colour name]...[/COLOR] and [SIZE=n]...[/SIZE]
/// (tag names ignoring case), line breaks as <br/>. Everything else, unknown or unbalanced tags
/// included, is shown as written: "<", ">", "&" and quotes are escaped, so the text can never
/// carry markup of its own. Tags left open are closed at the end.
///
/// Example: "Data [B]in lettere[/B] <oggi>" -> "Data <b>in lettere</b> &lt;oggi&gt;".
QString formattedDescriptionHtml(const QString& description);

/// The tooltip of a placeholder: its name as a bold heading above the formatted description,
/// 300 pixels wide.
QString screenTipHtml(const Entry& entry);

} // namespace placeholders
