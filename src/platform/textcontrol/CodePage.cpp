/*
 * Translates between the bytes of RTF text and Unicode. A font's charset number is first turned
 * into a code page number, and that number then selects the decoder. Code page 1252 is served from
 * the local table, which is read by index for decoding and searched for encoding; other code pages
 * go through Qt's converters.
 */
#include "platform/textcontrol/CodePage.h"

#include <QStringDecoder>

namespace textcontrol {

namespace {

    // Bytes 0x80 to 0x9F of code page 1252; 0 where the code page has no character.
    constexpr char16_t kCp1252High[32] = {
        0x20AC,
        0,
        0x201A,
        0x0192,
        0x201E,
        0x2026,
        0x2020,
        0x2021,
        0x02C6,
        0x2030,
        0x0160,
        0x2039,
        0x0152,
        0,
        0x017D,
        0,
        0,
        0x2018,
        0x2019,
        0x201C,
        0x201D,
        0x2022,
        0x2013,
        0x2014,
        0x02DC,
        0x2122,
        0x0161,
        0x203A,
        0x0153,
        0,
        0x017E,
        0x0178,
    };

    QString decodeCp1252(const QByteArray& bytes)
    {
        QString out;
        out.reserve(bytes.size());
        for (char b : bytes) {
            // Where char is signed, bytes from 0x80 up are negative; without the cast they would
            // miss the range test below.
            const auto u = static_cast<unsigned char>(b);
            if (u >= 0x80 && u < 0xA0)
                out.append(kCp1252High[u - 0x80] ? QChar(kCp1252High[u - 0x80]) : QChar(u));
            else
                out.append(QChar(u));
        }
        return out;
    }

}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

// Zero, which codePageOfCharset gives for an unlisted charset, is decoded as 1252 here, so a
// caller that wants another default must put it in first.
QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage == 1252 || codePage <= 0)
        return decodeCp1252(bytes);
    const QByteArray name = codePage == 10000    ? QByteArray("macintosh")
        : (codePage >= 1250 && codePage <= 1258) ? "windows-" + QByteArray::number(codePage)
        : codePage == 932                        ? QByteArray("Shift_JIS")
        : codePage == 936                        ? QByteArray("GBK")
        : codePage == 949                        ? QByteArray("EUC-KR")
        : codePage == 950                        ? QByteArray("Big5")
                                                 : "cp" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return decodeCp1252(bytes);
    return decoder.decode(bytes);
}

int cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The index is the byte's offset from 0x80: U+2122 is found at 25, which gives 0x99. Holes are
    // skipped, so U+0081 returns -1 although decodeCp1252 produces it from byte 0x81.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] && kCp1252High[i] == c)
            return 0x80 + i;
    return -1;
}

}
