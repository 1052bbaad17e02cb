// Fuzz target over the survey reader fed a PDF from memory (any bytes): no crash, and the checks
// of SurveyChecks.h.

#include "SurveyChecks.h"

#include <QByteArray>
#include <QLocale>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SurveyPdfReader reader(&fuzzSections(), QLocale(QLocale::Italian, QLocale::Italy));
    const bool found = reader.readData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    checkSurveyRead(reader, found);
    return 0;
}
