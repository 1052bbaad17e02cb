#pragma once

#include "platform/textcontrol/TextControl.h"

#include <QByteArray>

class QTextDocument;

/// The RTF writer.
///
/// Output: RTF 1.x in code page 1252 (\ansi\ansicpg1252, \uc1): characters of code page 1252
/// as \'hh, every other character as \uN followed by "?". The page size and margins of the page
/// layout (\paperw, \paperh, \margl, \margr, \margt, \margb); a font and a colour table of the
/// fonts and colours used; each paragraph with its alignment, indents, spacing before and after,
/// tab stops and a page break before it; character runs with font, size, bold, italic,
/// underline, strike-through and colour; tables row by row with the exact column widths and
/// per-cell border widths kept in twips on the formats (\cellx, \clbrdrt/r/b/l\brdrs\brdrwN)
/// and the cell background (\clcbpatN); PNG and JPEG pictures with their scale (\pngblip or
/// \jpegblip, \picw, \pich, \picwgoal, \pichgoal, \picscalex, \picscaley). Tables inside tables
/// are written as paragraphs of the outer cell.
namespace textcontrol {

QByteArray writeRtf(const QTextDocument& document, const PageLayout& page, int language = 1040);

}
