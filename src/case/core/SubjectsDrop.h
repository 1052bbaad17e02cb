#pragma once

#include <QString>
#include <optional>

namespace dataset {
class DataSet;
}

/// Subjects dragged from the companion program onto the case's subjects list.
///
/// The drag carries a text of two lines: the window id of the program the drag started in, in
/// decimal, and a database folder in which the companion has written the file table
/// ZELT_COPY_SOGGETTI (NAME.DAT and NAME.BLB, read with platform/isamtable) with fields named
/// like those of the case's SOGGETTI. No widgets.
namespace subjectsdrop {

/// The MIME type of the drag: the companion's own drag format ("VelmoraDrag"), carrying the same
/// two-line text in UTF-8.
inline const QString kMimeType = QStringLiteral("application/x-velmora-drag");

/// The table the companion writes into the folder of the drag.
inline const QString kTableName = QStringLiteral("ZELT_COPY_SOGGETTI");

struct DragText
{
    quint64 window = 0; ///< the id of the window the drag started in
    QString folder;
};

/// Reads the drag's text: split at line ends (CR LF, or LF alone), empty lines dropped. Only a
/// text of exactly two lines whose first line is a decimal number is taken; anything else gives
/// nothing. Example: "4711\r\n/home/anna/zelt\r\n" → { 4711, "/home/anna/zelt" }.
std::optional<DragText> parseDragText(const QString& text);

struct Result
{
    int added = 0;
    QString error; ///< the Italian message to show; empty when there is nothing to say
};

/// Appends to \a soggetti one subject per row of the table ZELT_COPY_SOGGETTI in \a folder, in
/// file order: every field of \a soggetti but the auto-increment ones takes the value of the
/// table's field of the same name (ignoring case; text cut to the field size), TIPO is \a tipo
/// and NAZIONEDIRES, when empty or "ITALIA" in any case, becomes "italiana"; each is posted.
///
/// A folder without the table adds nothing and says nothing. A \a folder that is not a readable
/// directory (a link to one included), or a table the reader refuses (damaged, encrypted,
/// unreadable), adds nothing and gives the message. The whole table is read before the first
/// subject is added; a value the case cannot take stops there, with the message, after the
/// subjects already added.
Result importSubjects(const QString& folder, dataset::DataSet& soggetti, int tipo);

} // namespace subjectsdrop
