/*
 * Maps a dataset's name to the pointer held for it, by a linear search over a fixed set of names.
 */
#include "case/core/PraticaDatasets.h"

#include <QLatin1String>
#include <utility>

dataset::DataSet* PraticaDatasets::byName(const QString& name) const
{
    const QString n = name.toUpper();
    // Built anew on each call, since it copies the pointers as they are now. The keys must be
    // upper case to match n, and a dataset added to the struct needs a row here to be found.
    const std::pair<const char*, dataset::DataSet*> all[] = {
        { "DATI", DATI },
        { "IMMOBILI", IMMOBILI },
        { "SOGGETTI", SOGGETTI },
        { "IPOCATASTALE", IPOCATASTALE },
        { "URBANISTICA", URBANISTICA },
        { "ATTI", ATTI },
        { "CERTIFICAZIONI", CERTIFICAZIONI },
        { "ALTRO", ALTRO },
        { "SERVITU", SERVITU },
        { "VINCOLI", VINCOLI },
        { "DOCFOTO", DOCFOTO },
        { "SOPRALLUOGHI", SOPRALLUOGHI },
        { "OPZIONISTAMPA", OPZIONISTAMPA },
        { "PROFESSIONISTA", PROFESSIONISTA },
        { "STRUTTURALE", STRUTTURALE },
        { "SICUREZZA", SICUREZZA },
        { "AMBIENTE", AMBIENTE },
        { "MANUTENZIONE", MANUTENZIONE },
        { "COMUNIFORLOOKUP", COMUNIFORLOOKUP },
        { "QUALITATERRENI", QUALITATERRENI },
    };
    for (const auto& [key, ds] : all) {
        if (n == QLatin1String(key))
            return ds;
    }
    return nullptr;
}
