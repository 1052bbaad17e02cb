#pragma once

class QString;

namespace dataset {
class DataSet;
}

/// The datasets of one open case, as the case window holds them, plus the main window's
/// reference datasets used by lookup editors. Pointers are not owned; a reference dataset may be
/// null (tests, or a table that failed to load).
struct PraticaDatasets
{
    dataset::DataSet* DATI = nullptr;
    dataset::DataSet* IMMOBILI = nullptr;
    dataset::DataSet* SOGGETTI = nullptr;
    dataset::DataSet* IPOCATASTALE = nullptr;
    dataset::DataSet* URBANISTICA = nullptr;
    dataset::DataSet* ATTI = nullptr;
    dataset::DataSet* CERTIFICAZIONI = nullptr;
    dataset::DataSet* ALTRO = nullptr;
    dataset::DataSet* SERVITU = nullptr;
    dataset::DataSet* VINCOLI = nullptr;
    dataset::DataSet* DOCFOTO = nullptr;
    dataset::DataSet* SOPRALLUOGHI = nullptr;
    dataset::DataSet* OPZIONISTAMPA = nullptr;
    dataset::DataSet* PROFESSIONISTA = nullptr;
    dataset::DataSet* STRUTTURALE = nullptr;
    dataset::DataSet* SICUREZZA = nullptr;
    dataset::DataSet* AMBIENTE = nullptr;
    dataset::DataSet* MANUTENZIONE = nullptr;

    /// Main window: `ClientDataSetCOMUNIFORLOOKUP` (ordered by COMUNE).
    dataset::DataSet* COMUNIFORLOOKUP = nullptr;
    /// Main window: `ClientDataSetQUALITATERRENI` (ordered by "DESCRIZIONE;IDUNICO").
    dataset::DataSet* QUALITATERRENI = nullptr;

    /// The dataset named \a name, in any case ("DATI", "soggetti", "COMUNIFORLOOKUP"), or null.
    dataset::DataSet* byName(const QString& name) const;
};
