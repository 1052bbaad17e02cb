#pragma once

#include "platform/textcontrol/TextControl.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

/// The RTF reader.
///
/// Accepts a text that begins with "{\rtf" (after white space) and reads into a QTextDocument:
/// - fonts of the font table with their character sets; \'hh bytes and raw 8-bit bytes decode in
///   the code page of the current font's character set, else of \ansicpgN (1252 by default);
///   \uN with \ucN (the N characters after it are the fallback and are dropped);
/// - sizes, bold, italic, underline (every kind as one), strike-through, colours of the colour
///   table, \plain;
/// - paragraphs (\par, \line, \tab, \page, \sect), alignment, indents, spacing before and after,
///   tab stops with their kind, \pagebb;
/// - tables: \trowd, \cellx, per-cell borders (\clbrdrt/r/b/l with \brdrwN, \brdrnone) and
///   background (\clcbpat), \intbl, \cell, \row; consecutive rows make one table; nested cells
///   (\nestcell, \nestrow) become tabs and line breaks of the outer cell;
/// - pictures \pict in PNG or JPEG (\pngblip, \jpegblip) as hex or \binN, with \picwgoal,
///   \pichgoal, \picscalex, \picscaley; other picture kinds are dropped;
/// - \shppict is read and \nonshppict skipped; field results kept, field instructions skipped;
///   \pntext and \listtext kept as text;
/// - page size and margins (\paperw, \paperh, \margl, \margr, \margt, \margb).
/// Unknown \* destinations, style sheet, information, headers, footers, footnotes, comments and
/// object data are skipped.
///
/// Limits, so that hostile input cannot exhaust memory or the stack: input up to 64 MiB; groups
/// nested deeper than 200 are skipped; up to 4096 fonts and colours; up to 256 cells a row;
/// 200,000 cells in all (later rows become paragraphs); pictures up to 20,000 pixels a side;
/// numeric parameters are clamped to 32 bits. Unbalanced braces are tolerated.
namespace textcontrol {

/// True when \a text begins with "{\rtf" (white space before it allowed).
bool isRtf(const QByteArray& text);

/// Reads \a rtf into \a document, replacing its content, and stores the page layout it gives in
/// \a page when not null (fields it does not give stay). False, and the document left as it
/// was, when the text is not RTF or exceeds the size limit.
bool readRtf(const QByteArray& rtf, QTextDocument& document, PageLayout* page = nullptr);

/// The bytes of an RTF text held in a QString: ASCII as it is, every other character as \uN?
/// so that nothing is lost to a code page.
QByteArray rtfBytes(const QString& rtf);

}
