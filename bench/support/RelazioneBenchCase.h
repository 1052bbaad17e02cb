/*
 * Writes synthetic case data into temporary folders and hands the same folders to every benchmark
 * that asks for the same size and variant. benchCase() is the way in: the first request for a key
 * constructs a BenchCase, whose constructor writes the letterhead, creates an empty case and then
 * fills its tables. That order matters, because fillCaseFile() and editCaseRecord() load a table
 * from disk, change it and write it back to the same path, so the file must already exist. The
 * values set here come from constants and the row index, with no clock or random source, so each
 * run measures the same text.
 */
#pragma once

// A case folder for the report benchmarks: N properties and 50 subjects, and optionally the rows
// of every other chapter (250 of each kind, costs, surfaces); a system folder with the letterhead.

#include "frame/core/PraticaVuota.h"
#include "platform/dataset/DataSet.h"

#include <QDate>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace bench {

inline const int kSubjects = 50;

// Suffixes of the per-analysis fields of DATI.XML: "LEGALE" gives CHECKANALISILEGALE,
// ATTESTAZIONELEGALE and COSTILEGALE. Both variants of the case loop over this list, so an entry
// added here is switched on in one and off in the other.
inline const char* const kAnalyses[] = { "LEGALE", "IPOCATASTALE", "URBANISTICA", "STRUTTURALE", "IMPIANTI",
    "SICUREZZA", "AMBIENTALE", "MANUTENZIONE" };

/// Sets \a field of the current record when the table has it.
inline void set(dataset::DataSet& t, const char* field, const QVariant& value)
{
    // An unknown name is skipped without a message, so a mistyped field shows up only as text
    // missing from the report.
    if (dataset::Field* f = t.fieldByName(QLatin1String(field)))
        f->setValue(value);
}

inline void writeLetterhead(const QString& systemPath)
{
    dataset::DataSet table;
    table.setFieldDefs({ dataset::wideString(QStringLiteral("RAGIONESOCIALE"), 80),
        dataset::wideString(QStringLiteral("LSEDELEG"), 80) });
    // The table has no file to load its structure from, so the fields are defined first and the
    // data set is created from them before the single row is appended.
    table.createDataSet();
    table.append();
    table.fieldByName(QStringLiteral("RAGIONESOCIALE"))->setValue(QStringLiteral("Studio Tecnico"));
    table.fieldByName(QStringLiteral("LSEDELEG"))->setValue(QStringLiteral("Bergamo"));
    table.post();
    table.saveToFile(systemPath + QStringLiteral("/INTESTAZIONE.CDS"));
}

// Appends to the rows already in the file, whose field definitions come from the load. The
// callback gets a zero-based index and runs between append() and post(), so it only has to set
// fields.
inline void fillCaseFile(const QString& casePath, const char* file, int rows,
    const std::function<void(dataset::DataSet&, int)>& fill)
{
    dataset::DataSet table;
    const QString path = casePath + QLatin1Char('/') + QLatin1String(file);
    table.loadFromFile(path);
    for (int i = 0; i < rows; ++i) {
        table.append();
        fill(table, i);
        table.post();
    }
    table.saveToFile(path, dataset::PacketFormat::XmlUtf8);
}

// Changes the first record in place instead of appending one, for a table such as DATI.XML that
// describes the case as a whole; the table must already hold that record.
inline void editCaseRecord(
    const QString& casePath, const char* file, const std::function<void(dataset::DataSet&)>& fill)
{
    dataset::DataSet table;
    const QString path = casePath + QLatin1Char('/') + QLatin1String(file);
    table.loadFromFile(path);
    table.first();
    table.edit();
    fill(table);
    table.post();
    table.saveToFile(path, dataset::PacketFormat::XmlUtf8);
}

/// Rows for every chapter after the property identification (250 of each kind).
inline void fillEveryChapter(const QString& casePath)
{
    const QString memo
        = QStringLiteral("Testo delle note della sezione, scritto per occupare alcune righe del "
                         "paragrafo giustificato della relazione. ")
              .repeated(4);
    // The 1 written to each CHECKANALISI field puts the analysis in the report; the BenchCase
    // constructor writes 2 to the same fields to leave it out.
    editCaseRecord(casePath, "DATI.XML", [&](dataset::DataSet& t) {
        for (const char* suffix : kAnalyses) {
            set(t, (std::string("CHECKANALISI") + suffix).c_str(), 1);
            set(t, (std::string("ATTESTAZIONE") + suffix).c_str(), 4);
            set(t, (std::string("COSTI") + suffix).c_str(), 1500.25);
        }
        for (const char* notes : { "NOTESOPRALLUOGHI", "NOTEATTIPROVENIENZA", "NOTESERVITU",
                 "NOTEIPOCATASTALI1", "NOTEIPOCATASTALI2", "NOTEIPOCATASTALI3", "NOTEIPOCATASTALI4",
                 "NOTEURBANISTICA", "NOTEVINCOLI", "NOTESTRUTTURALE", "NOTECERTIFICAZIONI", "NOTESICUREZZA",
                 "NOTEAMBIENTE", "NOTEMANUTENZIONE", "IMMOBILIDESCRIZIONECONFINI" })
            set(t, notes, memo);
        set(t, "TIPOCALCOLOSUP", QStringLiteral("3"));
        set(t, "SUPERFICIE", 2500.5);
    });
    const int n = 250;
    // Taking the day modulo 28 keeps every date valid, February included: row 249 gets month 1 + 9
    // and day 1 + 25, that is 26 October 2025.
    fillCaseFile(casePath, "SOPRALLUOGHI.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "NOTE", QStringLiteral("Sopralluogo numero %1 presso l'immobile").arg(i + 1));
        set(t, "DATA", QDate(2025, 1 + i % 12, 1 + i % 28));
    });
    // Parties, notary and dates are the same in each deed; only the numbers follow the index, with
    // NOTAIOREP running from 1000 to 1249.
    fillCaseFile(casePath, "ATTI.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "DIVENDO", 1);
        set(t, "DIVORE", 2);
        set(t, "DIRITTO", QStringLiteral("di piena proprietà"));
        set(t, "TIPOLOGIA", QStringLiteral("Compravendita"));
        set(t, "NOTAIONOME", QStringLiteral("Mario Neri"));
        set(t, "NOTAIOCOMUNE", QStringLiteral("Bergamo"));
        set(t, "NOTAIODATA", QDate(2001, 4, 2));
        set(t, "NOTAIOREP", QString::number(1000 + i));
        set(t, "NOTAIORAC", QString::number(200 + i));
        set(t, "REGISTRATOPRESSO", QStringLiteral("Bergamo"));
        set(t, "REGISTRATODATA", QDate(2001, 4, 10));
        set(t, "REGISTRATONUM", QString::number(i));
        set(t, "TRASCRITTOPRESSO", QStringLiteral("Bergamo"));
        set(t, "TRASCRITTODATA", QDate(2001, 4, 12));
        set(t, "TRASCRITTONUM", QString::number(7000 + i));
    });
    // Alternates the two kinds, starting with "Da costituire" at index 0, so 250 rows give 125 of
    // each.
    fillCaseFile(casePath, "SERVITU.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "TIPOLOGIA", i % 2 ? QStringLiteral("Esistente") : QStringLiteral("Da costituire"));
        set(t, "DESCRIZIONE", QStringLiteral("Servitù di passaggio numero %1").arg(i + 1));
    });
    // TIPO cycles through 1 to 4, so the rows of each type are interleaved in the file, 62 or 63
    // of each.
    fillCaseFile(casePath, "IPOCATASTALE.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "TIPO", 1 + i % 4);
        set(t, "DESCRIZIONE", QStringLiteral("Documento catastale numero %1").arg(i + 1));
        set(t, "DATA", QDate(2025, 3, 1 + i % 28));
    });
    fillCaseFile(casePath, "URBANISTICA.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "TIPOPRATICAEDILIZIA", QStringLiteral("Permesso di costruire"));
        set(t, "NUMERODOCAUTORIZZATIVO", QString::number(i + 1));
        set(t, "DATADOCAUTORIZZATIVO", QDate(2005, 3, 1));
        set(t, "NUMEROPRATICAEDILIZIA", QString::number(800 + i));
        set(t, "DATAPRATICAEDILIZIA", QDate(2004, 11, 2));
    });
    fillCaseFile(casePath, "VINCOLI.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "DESCRIZIONE", QStringLiteral("Vincolo numero %1").arg(i + 1));
    });
    // One callback serves all five tables, since set() passes over a field that a table does not
    // have.
    for (const char* table :
        { "STRUTTURALE.XML", "CERTIFICAZIONI.XML", "SICUREZZA.XML", "AMBIENTE.XML", "MANUTENZIONE.XML" })
        fillCaseFile(casePath, table, n, [](dataset::DataSet& t, int i) {
            set(t, "TIPOLOGIA", QStringLiteral("Certificato numero %1").arg(i + 1));
            set(t, "REDATTORE", QStringLiteral("Ing. Blu"));
            set(t, "DATA", QDate(2024, 1, 15));
            set(t, "NOTE", QStringLiteral("in copia"));
        });
    fillCaseFile(casePath, "ALTRO.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "DESCRIZIONE", QStringLiteral("Documento numero %1").arg(i + 1));
        set(t, "NOTE", QStringLiteral("in copia"));
    });
    // Five rows for each of eight IDANALISI values, matching the eight entries of kAnalyses. They
    // are interleaved: id 1 gets rows 0, 8, 16, 24 and 32, whose totals run from 1000.1 to 1032.1
    // and add up to 5080.5. ORDINE grows over the whole table, so within one id it rises in steps
    // of 8.
    fillCaseFile(casePath, "REGOLARIZZAZIONI.XML", 8 * 5, [](dataset::DataSet& t, int i) {
        set(t, "IDANALISI", 1 + i % 8);
        set(t, "ORDINE", i);
        set(t, "DESCRIZIONE",
            QStringLiteral("Intervento di regolarizzazione con una descrizione abbastanza lunga "
                           "da andare a capo nella colonna"));
        set(t, "TEMPI", QStringLiteral("30 giorni"));
        set(t, "TOTALE", 1000.1 + i);
    });
    fillCaseFile(casePath, "SUPERFICI.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "ORDINE", i);
        set(t, "DESCRIZIONE", QStringLiteral("Vano %1").arg(i + 1));
        set(t, "SUPLORDA", 80.0);
        set(t, "COEFFICIENTE", 100.0);
        set(t, "SUPCOMM", 80.0);
    });
}

/// A case folder with \a properties properties and 50 subjects, and a system folder; with
/// \a everyChapter also the rows of every other chapter, else every analysis left out.
struct BenchCase
{
    BenchCase(int properties, bool everyChapter)
    {
        writeLetterhead(system.path());
        // Every later step loads files from this folder, so a failure here ends the program
        // instead of leaving a benchmark to time a broken case.
        if (!CreaPraticaVuota(folder.path(), dataset::DataPacket {}))
            std::abort();
        // MAPPALE is different for each property, while the other values repeat in short cycles.
        // Row 999 becomes foglio 49, mappale 1099, sub 4, classe 5, 6 vani and a rendita of
        // 1249.5.
        fillCaseFile(folder.path(), "IMMOBILI.XML", properties, [](dataset::DataSet& t, int i) {
            // Unlike set(), these calls use the field pointer unchecked, so the table must define
            // each field named here.
            t.fieldByName(QStringLiteral("CATASTO"))->setValue(QStringLiteral("CF"));
            t.fieldByName(QStringLiteral("FOGLIO"))->setValue(QString::number(10 + i % 40));
            t.fieldByName(QStringLiteral("MAPPALE"))->setValue(QString::number(100 + i));
            t.fieldByName(QStringLiteral("SUB"))->setValue(QString::number(1 + i % 12));
            t.fieldByName(QStringLiteral("CATEGORIA"))->setValue(QStringLiteral("A/2"));
            t.fieldByName(QStringLiteral("CLASSE"))->setValue(QString::number(1 + i % 5));
            t.fieldByName(QStringLiteral("CONSISTENZA"))->setValue(QStringLiteral("%1 vani").arg(3 + i % 6));
            t.fieldByName(QStringLiteral("RENDITA"))->setValue(250.5 + i);
        });
        fillCaseFile(folder.path(), "SOGGETTI.XML", kSubjects, [](dataset::DataSet& t, int i) {
            t.fieldByName(QStringLiteral("NATURA"))->setValue(QStringLiteral("PERSONA FISICA"));
            // Pads the index to two digits, giving COGNOME00 to COGNOME49; all surnames then have
            // the same length and sort in row order.
            t.fieldByName(QStringLiteral("COGNOME-RAGSOC"))
                ->setValue(QStringLiteral("COGNOME%1").arg(i, 2, 10, QLatin1Char('0')));
            t.fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("Nome"));
            t.fieldByName(QStringLiteral("SESSO"))
                ->setValue(i % 2 ? QStringLiteral("MASCHILE") : QStringLiteral("FEMMINILE"));
            t.fieldByName(QStringLiteral("LDINAS"))->setValue(QStringLiteral("BERGAMO"));
            t.fieldByName(QStringLiteral("PDINAS"))->setValue(QStringLiteral("BG"));
            // The day stops at 27, so each month accepts it: row 49 is born on 23 February 1979.
            t.fieldByName(QStringLiteral("DDINAS"))->setValue(QDate(1960 + i % 30, 1 + i % 12, 1 + i % 27));
            t.fieldByName(QStringLiteral("LDIRES"))->setValue(QStringLiteral("MILANO"));
            t.fieldByName(QStringLiteral("PDIRES"))->setValue(QStringLiteral("MI"));
            t.fieldByName(QStringLiteral("IDIRES"))->setValue(QStringLiteral("Via Roma"));
            t.fieldByName(QStringLiteral("NCIVICODIRES"))->setValue(QString::number(i + 1));
            t.fieldByName(QStringLiteral("CODFIS"))->setValue(QStringLiteral("CGNNMO60A01A794K"));
            t.fieldByName(QStringLiteral("TIPO"))->setValue(1);
        });
        if (everyChapter)
            fillEveryChapter(folder.path());
        else
            editCaseRecord(folder.path(), "DATI.XML", [](dataset::DataSet& t) {
                for (const char* suffix : kAnalyses)
                    set(t, (std::string("CHECKANALISI") + suffix).c_str(), 2);
            });
    }

    // QTemporaryDir removes its directory when destroyed, so the BenchCase must outlive every
    // benchmark or child process that was given these paths.
    QTemporaryDir system;
    QTemporaryDir folder;
};

// Callers fetch the case before their timed loop, so building it is not measured. The key includes
// everyChapter because both variants of one size can be needed in the same run. Entries are never
// erased, so the returned reference stays valid until the program exits; callers with the same key
// share one folder, and a change to its files would reach the benchmarks that run later.
inline BenchCase& benchCase(int properties, bool everyChapter = false)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<BenchCase>> cases;
    auto& slot = cases[{ properties, everyChapter }];
    if (!slot)
        slot = std::make_unique<BenchCase>(properties, everyChapter);
    return *slot;
}

} // namespace bench
