// Fuzz target over the survey rules applied to page-text lines (the input in UTF-8, one line per
// "\n"), with the same checks as the PDF target; a second read of the same lines gives the same rows.

#include "SurveyChecks.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines
        = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QLatin1Char('\n'));
    SurveyPdfReader reader(&fuzzSections(), QLocale(QLocale::Italian, QLocale::Italy));
    const bool found = reader.readLines(lines);
    checkSurveyRead(reader, found);
    const qsizetype rows = reader.rows().size();
    if (reader.readLines(lines) != found || reader.rows().size() != rows)
        __builtin_trap();
    return 0;
}
