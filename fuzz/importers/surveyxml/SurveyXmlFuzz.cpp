#include "importers/core/SurveyXmlReader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// The input is the survey file. Besides crashes, the target traps when a reading breaks the reader's
// promises: rows only on success, numbered from 1, never more than the cap.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    SurveyXmlReader reader(
        [](const QString& code) {
            return code == QLatin1String("H501") ? QStringLiteral("ROMA") : QString();
        },
        QLocale(QLocale::Italian, QLocale::Italy));
    const bool found = reader.readData(xml);
    if (found == reader.rows().isEmpty() || reader.rows().size() > SurveyXmlReader::MaxRows)
        __builtin_trap();
    for (qsizetype i = 0; i < reader.rows().size(); ++i) {
        if (reader.rows()[i].PROG != i + 1)
            __builtin_trap();
    }
    return 0;
}
