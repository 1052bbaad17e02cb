#pragma once

#include <QByteArray>
#include <QString>

/// Windows code pages as RTF uses them (\ansicpgN, \fcharsetN, \'hh).
namespace textcontrol {

/// The code page of an RTF font character set (\fcharsetN); 0 when it has none of its own
/// (the document's code page applies).
int codePageOfCharset(int charset);

/// Decodes \a bytes in the Windows code page \a codePage. Code page 1252 is built in; others are
/// asked of Qt's converters (ICU) and fall back to 1252 when Qt does not know them.
QString decodeCodePage(const QByteArray& bytes, int codePage);

/// The byte of \a c in code page 1252, or -1 when the code page lacks it.
int cp1252Byte(char16_t c);

}
