/*
 * Converts entry names between QString and CP850 bytes, picks how a name is stored in a zip
 * archive and decides whether a name is acceptable at all. Bytes below 0x80 stand for themselves;
 * the upper half goes through one 128-entry table, indexed directly when decoding and searched
 * when encoding. The choice of encoding runs a trial encode and looks at its success flag. The
 * functions share nothing but that constant table, so they can be called in any order.
 */
#include "platform/zip/EntryName.h"

#include <array>

namespace zipfile {

namespace {

    // Characters of the CP850 bytes 0x80 to 0xFF.
    constexpr std::array<char16_t, 128> kCp850High = {
        0x00C7,
        0x00FC,
        0x00E9,
        0x00E2,
        0x00E4,
        0x00E0,
        0x00E5,
        0x00E7,
        0x00EA,
        0x00EB,
        0x00E8,
        0x00EF,
        0x00EE,
        0x00EC,
        0x00C4,
        0x00C5,
        0x00C9,
        0x00E6,
        0x00C6,
        0x00F4,
        0x00F6,
        0x00F2,
        0x00FB,
        0x00F9,
        0x00FF,
        0x00D6,
        0x00DC,
        0x00F8,
        0x00A3,
        0x00D8,
        0x00D7,
        0x0192,
        0x00E1,
        0x00ED,
        0x00F3,
        0x00FA,
        0x00F1,
        0x00D1,
        0x00AA,
        0x00BA,
        0x00BF,
        0x00AE,
        0x00AC,
        0x00BD,
        0x00BC,
        0x00A1,
        0x00AB,
        0x00BB,
        0x2591,
        0x2592,
        0x2593,
        0x2502,
        0x2524,
        0x00C1,
        0x00C2,
        0x00C0,
        0x00A9,
        0x2563,
        0x2551,
        0x2557,
        0x255D,
        0x00A2,
        0x00A5,
        0x2510,
        0x2514,
        0x2534,
        0x252C,
        0x251C,
        0x2500,
        0x253C,
        0x00E3,
        0x00C3,
        0x255A,
        0x2554,
        0x2569,
        0x2566,
        0x2560,
        0x2550,
        0x256C,
        0x00A4,
        0x00F0,
        0x00D0,
        0x00CA,
        0x00CB,
        0x00C8,
        0x0131,
        0x00CD,
        0x00CE,
        0x00CF,
        0x2518,
        0x250C,
        0x2588,
        0x2584,
        0x00A6,
        0x00CC,
        0x2580,
        0x00D3,
        0x00DF,
        0x00D4,
        0x00D2,
        0x00F5,
        0x00D5,
        0x00B5,
        0x00FE,
        0x00DE,
        0x00DA,
        0x00DB,
        0x00D9,
        0x00FD,
        0x00DD,
        0x00AF,
        0x00B4,
        0x00AD,
        0x00B1,
        0x2017,
        0x00BE,
        0x00B6,
        0x00A7,
        0x00F7,
        0x00B8,
        0x00B0,
        0x00A8,
        0x00B7,
        0x00B9,
        0x00B3,
        0x00B2,
        0x25A0,
        0x00A0,
    };

    // Searches the table for the character and adds 0x80 to its index: U+00E9 sits at index 2 and
    // gives 0x82. The result -1 means that CP850 has no byte for it.
    int cp850Byte(char16_t c)
    {
        if (c < 0x80)
            return c;
        for (int i = 0; i < 128; ++i) {
            if (kCp850High[i] == c)
                return 0x80 + i;
        }
        return -1;
    }

    bool isAscii(const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() >= 0x80)
                return false;
        }
        return true;
    }

} // namespace

QByteArray encodeCp850(const QString& text, bool* ok)
{
    QByteArray out;
    out.reserve(text.size());
    bool good = true;
    for (QChar c : text) {
        const int b = cp850Byte(c.unicode());
        // The '?' keeps one output byte per UTF-16 unit, so the result has the length of the text
        // even when it is not faithful. A caller that needs the exact name must look at ok.
        if (b < 0) {
            good = false;
            out.append('?');
        } else {
            out.append(char(b));
        }
    }
    if (ok)
        *ok = good;
    return out;
}

QString decodeCp850(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Subtracting 0x80 leaves an index from 0 to 127, which the 128 entries cover in full:
        // 0x82 reads index 2, U+00E9.
        out.append(b < 0x80 ? QChar(b) : QChar(kCp850High[b - 0x80]));
    }
    return out;
}

NameEncoding chooseEntryNameEncoding(const QString& name)
{
    // ASCII is tested first because such a name has the same bytes in CP850 and UTF-8 and needs no
    // marker.
    if (isAscii(name))
        return NameEncoding::Ascii;
    bool ok = false;
    encodeCp850(name, &ok);
    // "città" passes, since U+00E0 is in the table; a name with the euro sign, U+20AC, does not
    // and becomes flagged UTF-8.
    return ok ? NameEncoding::Cp850WithUnicodeField : NameEncoding::Utf8Flagged;
}

QString entryNameProblem(const QString& name)
{
    const QString shown = QStringLiteral("\"%1\"").arg(name);
    if (name.isEmpty())
        return QStringLiteral("nome vuoto nell'archivio");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("nome non ammesso nell'archivio: %1").arg(shown);
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':')
            return QStringLiteral("percorso non ammesso nell'archivio: %1").arg(shown);
        // The category also covers U+0080 to U+009F, beyond the bytes below 0x20 and 0x7F.
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("carattere di controllo nel nome %1").arg(shown);
    }
    // The limit counts bytes, not characters: 128 times "è" is 256 bytes in UTF-8 and is refused.
    if (name.toUtf8().size() > 255)
        return QStringLiteral("nome troppo lungo nell'archivio: %1").arg(shown);
    return {};
}

QString caseInsensitiveKey(const QString& name) { return name.toCaseFolded(); }

} // namespace zipfile
