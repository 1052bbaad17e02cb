#include "platform/textcontrol/RtfReader.h"
#include "platform/textcontrol/RtfWriter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

namespace {

// The text the writer can carry: it drops control characters and stray object characters.
QString comparable(const QTextDocument& document)
{
    QString text = document.toPlainText();
    text.removeIf([](QChar c) {
        return (c < u' ' && c != u'\t' && c != u'\n') || c == QChar::ObjectReplacementCharacter;
    });
    return text;
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

// Besides crashes, the target traps when the reader's answer disagrees with isRtf(), or when what
// it read, written by our writer and read again, has another text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument document;
    textcontrol::PageLayout page;
    const bool read = textcontrol::readRtf(input, document, &page);
    if (read != textcontrol::isRtf(input))
        __builtin_trap();
    if (!read)
        return 0;
    QTextDocument again;
    if (!textcontrol::readRtf(textcontrol::writeRtf(document, page), again))
        __builtin_trap();
    if (comparable(again) != comparable(document))
        __builtin_trap();
    return 0;
}
