#pragma once

// What both survey targets check after a read: the outcome and the messages agree, and the rows
// are numbered from 1 in order.

#include "importers/core/CadastralSectionLookup.h"
#include "importers/core/SurveyPdfReader.h"

inline const CadastralSectionHash& fuzzSections()
{
    static const CadastralSectionHash sections({ { QStringLiteral("VALLE MONTE"), QStringLiteral("B") } });
    return sections;
}

inline void checkSurveyRead(const SurveyPdfReader& reader, bool found)
{
    if (found != !reader.rows().isEmpty() || found == !reader.errorString().isEmpty())
        __builtin_trap();
    for (qsizetype i = 0; i < reader.rows().size(); ++i) {
        if (reader.rows()[i].PROG != i + 1)
            __builtin_trap();
    }
    if (reader.unitCount() > reader.rows().size())
        __builtin_trap();
}
