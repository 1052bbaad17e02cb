/*
 * Maps the name of a help button to the Italian help text of its chapter. helpText is the single
 * entry point: it looks the name up in a constant hash that lives inside the function and hands
 * back the text found there, or an empty string. Nothing is read from disk or from settings, so a
 * change of wording is a change of this table. The hash is filled on the first call and only read
 * afterwards, so the result of a call depends on its argument alone.
 */
#include "case/core/ChapterHelp.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace chapterhelp {

// The match is exact and regards case: "cxButtonATTI" finds the text on deeds, while
// "cxbuttonatti" or "ATTI" finds nothing. The keys therefore have to stay equal, letter for
// letter, to the names that callers pass; renaming a button without its key makes its help vanish
// with no error. The caller may change the returned QString without touching the table, since
// QString shares its data only until one side writes.
QString helpText(const QString& helpButton)
{
    // A function-local static is built once, when control first gets here, and C++ guards that
    // step against concurrent first calls. The compiler joins neighbouring literals and applies
    // the _s suffix to the whole, so a text of many pieces is one QString and only its last piece
    // carries the suffix. Nothing is added at a joint: a piece that ends inside a sentence needs
    // its trailing blank ("diritto " before "di proprietà"), and a line end needs its own CR LF.
    // If a key came twice, the later text would replace the earlier one.
    static const QHash<QString, QString> texts {
        { u"cxButtonATTI"_s,
            u"In questa sezione è possibile inserire la documentazione riguardante la verifica del diritto "
            u"di proprietà relativamente all'immobile oggetto di analisi, ed in particolare gli atti di "
            u"provenienza:\r\n"
            u"\r\n"
            u"- Atto di compravendita\r\n"
            u"- Atto di donazione\r\n"
            u"- Atto di divisione\r\n"
            u"- Atto di permuta\r\n"
            u"- Dichiarazione di successione\r\n"
            u"- Riunione di usufrutto ecc."_s },
        { u"cxButtonIPOCATASTALE"_s,
            u"In questa sezione è possibile inserire la documentazione catastale ed ipotecaria relativa "
            u"all'immobile oggetto di analisi, ed in particolare:\r\n"
            u"\r\n"
            u"- Planimetrie\r\n"
            u"- Visure catastali\r\n"
            u"- Estratti di mappa\r\n"
            u"- Ispezioni ipotecarie (iscrizioni, trascrizioni pregiudizievoli ecc.)"_s },
        { u"cxButtonURBANISTICA"_s,
            u"In questa sezione è possibile inserire la documentazione urbanistica ed edilizia relativa "
            u"all'immobile oggetto di analisi, ed in particolare:\r\n"
            u"\r\n"
            u"Documentazione urbanistica\r\n"
            u"- Piano regolatore\r\n"
            u"- Norme Tecniche di Attuazione\r\n"
            u"- Regolamento edilizio\r\n"
            u"- Certificato di destinazione urbanistica\r\n"
            u"\r\n"
            u"Documentazione edilizia\r\n"
            u"- Licenza edilizia\r\n"
            u"- Concessione edilizia\r\n"
            u"- Permesso di costruire\r\n"
            u"- Autorizzazione\r\n"
            u"- Denuncia di inizio attività\r\n"
            u"- Concessioni in sanatoria\r\n"
            u"- Certificato di abitabilità o agibilità"_s },
        { u"cxButtonCERTIFICAZIONI"_s,
            u"In questa sezione è possibile inserire diverse tipologie di dichiarazioni, certificazioni o "
            u"attestati relativi all'immobile oggetto di analisi, in particolare:\r\n"
            u"\r\n"
            u"- Prestazione Energetica\r\n"
            u"- Certificazione Acustica\r\n"
            u"- Conformità impianto elettrico\r\n"
            u"- Conformità impianto idrico-sanitario\r\n"
            u"- Dichiarazione conformità impianto gas\r\n"
            u"\r\n"
            u"L'elenco soprastante è puramente indicativo in quanto nel campo è possibile digitare qualsiasi "
            u"descrizione.\r\n"
            u"\r\n"
            u"Oltre a dettagliare l'analisi documentale compiuta, è possibile anche indicare i singoli esami effettuati sugli impianti e le relative valutazioni circa il rispetto della normativa, lo stato di manutenzione ed il corretto dimensionamento degli impianti stessi."_s },
        { u"cxButtonANALISISTRUTTURALE"_s,
            u"In questa sezione è possibile inserire diverse tipologie di dichiarazioni, certificazioni o "
            u"attestati relativi all'immobile oggetto di analisi (ad esempio il deposito al genio civile, "
            u"l'autorizzazione sismica ecc.).\r\n"
            u"\r\n"
            u"Oltre a dettagliare l'analisi documentale compiuta, è possibile anche indicare le singole indagini effettuate per verificare la presenza di eventuali carenze costruttive, lesioni o deterioramenti in riferimento alle parti strutturali dell’immobile."_s },
        { u"cxButtonANALISISICUREZZA"_s,
            u"In questa sezione è possibile inserire diverse tipologie di dichiarazioni, certificazioni o "
            u"attestati relativi all'immobile oggetto di analisi (ad esempio il piano di emergenza ed "
            u"evacuzione, i certificati di prevenzione incendi di tutte le attività presenti nello stabile "
            u"ecc.).\r\n"
            u"\r\n"
            u"Oltre a dettagliare l'analisi documentale compiuta, è possibile anche indicare le singole indagini effettuate per verificare la corretta attuazione delle misure inerenti la sicurezza e l'igiene per l'immobile in generale e per le parti comuni (ad esempio il corretto dimensionamento delle vie di fuga, la verifica dell'impianto di protezione dalle scariche atmosferiche ecc.)."_s },
        { u"cxButtonANALISIAMBIENTALE"_s,
            u"L'analisi ambientale si suddivide normalmente in due fasi. Nella prima fase si esegue "
            u"un'analisi documentale e si svolgono indagini preliminari non invasive al fine di verificare "
            u"la presenza di fonti di inquinamento (anche potenziali) e/o di materiali pericolosi "
            u"all'interno della struttura edilizia (ad esempio serbatoi sotterranei). Nel caso si fossero "
            u"riscontrate potenziali problematiche nella seconda fase verranno effettuate analisi e "
            u"campionamenti, richiesti specifici esami di laboratorio e programmate le opere di bonifica "
            u"necessarie.\r\n"
            u"\r\n"
            u"In questa sezione è possibile inserire la documentazione acquisita, le singole indagini effettuate, i risultati degli esami di laboratorio richiesti e le opere di bonifica necessarie."_s },
        { u"cxButtonANALISIMANUTENZIONE"_s,
            u"In questa sezione è possibile inserire la documentazione acquisita e tutte le singole indagini "
            u"effettuate al fine di verificare lo stato d'uso e di conservazione dell'immobile e lo stato di "
            u"salubrità generale.\r\n"
            u"\r\n"
            u"Alcune delle indagini tipicamente svolte per questa analisi possono essere:\r\n"
            u"\r\n"
            u"- presenza di barriere architettoniche\r\n"
            u"- presenza di percolazione di acqua in facciata\r\n"
            u"- presenza di fenomeni di carbonatazione\r\n"
            u"- presenza di intonaco distaccato\r\n"
            u"- presenza di copriferro nelle travi e nei pilastri\r\n"
            u"- presenza di fessurazione per assestamento\r\n"
            u"- presenza di infiltrazioni di umidità"_s },
    };
    // QHash::value gives a default-made QString for an unknown key and inserts nothing. Callers
    // notice a missing text by isEmpty(), not by an error. An empty helpButton is no special case:
    // no entry has an empty key, so it yields an empty text as well.
    return texts.value(helpButton);
}

} // namespace chapterhelp
