/*
 * Describes the XML files of a case as data: the fields of each file in order, its indexes and the
 * values of its first record. The field functions feed list() for files of many records and
 * single() for files of one record, and buildCaseFiles() gathers the results. caseFiles() and
 * attachmentRegister() build their schemas on first use and keep them for the rest of the run, so
 * the pointers handed out by findCaseFile() and field() stay usable. Index and default entries
 * refer to fields by name as plain text, so a renamed field has to be changed in those strings as
 * well.
 */
#include "frame/core/CaseSchema.h"

using namespace dataset;
using namespace Qt::StringLiterals;

namespace caseschema {

namespace {

    // --- Field lists, in file order ----------------------------------------------------------------

    QList<FieldDef> datiFields()
    {
        // This file holds one record, so the list has neither ORDINE nor IDUNICO and the schema
        // gets no index. The ATTESTAZIONE, CHECKANALISI and COSTI fields repeat the same eight
        // suffixes; datiDefaults() builds the CHECKANALISI names from them, so a suffix changed
        // here must change there. PIANO is 10 wide here but 60 in immobiliFields(), so a value
        // taken from there may not fit.
        return {
            wideString(u"COMUNE"_s, 40),
            wideString(u"PROVINCIA"_s, 2),
            wideString(u"CAP"_s, 5),
            wideString(u"FRAZIONE"_s, 80),
            wideString(u"INDIRIZZO"_s, 80),
            wideString(u"NCIVICO"_s, 10),
            wideString(u"PIANO"_s, 10),
            wideString(u"SCALA"_s, 5),
            wideString(u"INTERNO"_s, 5),
            wideString(u"CODICECOMUNE"_s, 4),
            wideMemo(u"NOTE"_s),
            smallInt(u"ATTESTAZIONEAMBIENTALE"_s),
            smallInt(u"ATTESTAZIONEIPOCATASTALE"_s),
            smallInt(u"ATTESTAZIONEIMPIANTI"_s),
            smallInt(u"ATTESTAZIONELEGALE"_s),
            smallInt(u"ATTESTAZIONEMANUTENZIONE"_s),
            smallInt(u"ATTESTAZIONESICUREZZA"_s),
            smallInt(u"ATTESTAZIONESTRUTTURALE"_s),
            smallInt(u"ATTESTAZIONEURBANISTICA"_s),
            smallInt(u"CHECKANALISIAMBIENTALE"_s),
            smallInt(u"CHECKANALISIIMPIANTI"_s),
            smallInt(u"CHECKANALISIIPOCATASTALE"_s),
            smallInt(u"CHECKANALISILEGALE"_s),
            smallInt(u"CHECKANALISIMANUTENZIONE"_s),
            smallInt(u"CHECKANALISISICUREZZA"_s),
            smallInt(u"CHECKANALISISTRUTTURALE"_s),
            smallInt(u"CHECKANALISIURBANISTICA"_s),
            wideMemo(u"CONCLUSIONI"_s),
            dec2(u"COSTIAMBIENTALE"_s),
            dec2(u"COSTIIMPIANTI"_s),
            dec2(u"COSTIIPOCATASTALE"_s),
            dec2(u"COSTILEGALE"_s),
            dec2(u"COSTIMANUTENZIONE"_s),
            dec2(u"COSTISICUREZZA"_s),
            dec2(u"COSTISTRUTTURALE"_s),
            dec2(u"COSTIURBANISTICA"_s),
            date(u"DATASCADENZALOCAZIONE"_s),
            wideString(u"DESCRIZIONEFASCICOLO"_s, 75),
            boolean(u"IMMOBILELOCATO"_s),
            wideMemo(u"IMMOBILIDESCRIZIONECONFINI"_s),
            wideMemo(u"NOTEALTRADOCUMENTAZIONE"_s),
            wideMemo(u"NOTEAMBIENTE"_s),
            wideMemo(u"NOTEATTIPROVENIENZA"_s),
            wideMemo(u"NOTECERTIFICAZIONI"_s),
            wideMemo(u"NOTEDOCFOTO"_s),
            wideMemo(u"NOTEIPOCATASTALI1"_s),
            wideMemo(u"NOTEIPOCATASTALI2"_s),
            wideMemo(u"NOTEIPOCATASTALI3"_s),
            wideMemo(u"NOTEIPOCATASTALI4"_s),
            wideMemo(u"NOTEMANUTENZIONE"_s),
            wideMemo(u"NOTESERVITU"_s),
            wideMemo(u"NOTESICUREZZA"_s),
            wideMemo(u"NOTESOPRALLUOGHI"_s),
            wideMemo(u"NOTESTRUTTURALE"_s),
            wideMemo(u"NOTEURBANISTICA"_s),
            wideMemo(u"NOTEVINCOLI"_s),
            wideMemo(u"QUOTE"_s),
            wideMemo(u"QUOTETESTO"_s),
            boolean(u"QUOTEUNIVOCHE"_s),
            wideMemo(u"SCOPODUEDILIGENCE"_s),
            dec2(u"SUPERFICIE"_s),
            ansiString(u"TIPOCALCOLOSUP"_s, 1),
        };
    }

    // ORDINE and IDUNICO form the default key of list(), and IDUNICO also serves codIndex(), so
    // neither can be renamed alone. The widths of MAPPALE and CONSISTENZA, 12 each, are repeated
    // in widenedFields() and have to agree with it. GRAFFATI and QUOTE each come with a second
    // memo whose name ends in TESTO.
    QList<FieldDef> immobiliFields()
    {
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            wideString(u"CATASTO"_s, 4),
            wideString(u"SEZIONE"_s, 8),
            wideString(u"FOGLIO"_s, 7),
            wideString(u"MAPPALE"_s, 12),
            wideString(u"SUB"_s, 5),
            wideString(u"UBICAZIONE"_s, 80),
            wideString(u"NCIVICO"_s, 10),
            wideString(u"ZONA"_s, 7),
            wideString(u"CATEGORIA"_s, 5),
            wideString(u"CLASSE"_s, 4),
            wideString(u"CONSISTENZA"_s, 12),
            dec2(u"RENDITA"_s),
            dec2(u"RDL"_s),
            dec2(u"RAL"_s),
            integer(u"DIVENDO"_s),
            integer(u"DIVORE"_s),
            wideString(u"DIRITTO"_s, 25),
            integer(u"ETA"_s),
            dec2(u"VALORECATASTALE"_s),
            wideMemo(u"GRAFFATI"_s),
            wideMemo(u"GRAFFATITESTO"_s),
            wideMemo(u"QUOTE"_s),
            wideMemo(u"QUOTETESTO"_s),
            integer(u"IDZONA"_s),
            wideMemo(u"ZONATESTO"_s),
            boolean(u"CALVALORECATASTALE"_s),
            wideString(u"COMUNE"_s, 40),
            wideString(u"PROVINCIA"_s, 2),
            wideString(u"CAP"_s, 5),
            wideString(u"FRAZIONE"_s, 80),
            wideString(u"PIANO"_s, 60),
            wideString(u"SCALA"_s, 5),
            wideString(u"INTERNO"_s, 5),
        };
    }

    // There is no ORDINE here, so the default key of list() would name a field that does not
    // exist; buildCaseFiles() passes "TIPO;COGNOME-RAGSOC;NOME;IDUNICO" instead. The hyphen
    // belongs to the field name, and only the semicolon separates key fields. The DIRES and
    // SEDELEG address groups have equal widths, so a value that fits one fits the other.
    QList<FieldDef> soggettiFields()
    {
        return {
            smallInt(u"TIPO"_s),
            wideString(u"COGNOME-RAGSOC"_s, 60),
            wideString(u"NOME"_s, 60),
            autoInc(u"IDUNICO"_s),
            wideString(u"NATURA"_s, 17),
            wideString(u"LDINAS"_s, 80),
            wideString(u"PDINAS"_s, 2),
            date(u"DDINAS"_s),
            wideString(u"SESSO"_s, 9),
            boolean(u"CALCCODICE"_s),
            wideString(u"CODFIS"_s, 16),
            wideString(u"PIVA"_s, 11),
            wideString(u"SCIVILE"_s, 30),
            wideString(u"LDIRES"_s, 80),
            wideString(u"PDIRES"_s, 2),
            wideString(u"CAPDIRES"_s, 5),
            wideString(u"IDIRES"_s, 80),
            wideString(u"NCIVICODIRES"_s, 10),
            wideString(u"NAZIONEDIRES"_s, 50),
            wideString(u"LSEDELEG"_s, 80),
            wideString(u"PSEDELEG"_s, 2),
            wideString(u"CAPSEDELEG"_s, 5),
            wideString(u"ISEDELEG"_s, 80),
            wideString(u"NCIVICOSEDELEG"_s, 10),
            wideString(u"NAZIONESEDELEG"_s, 50),
            wideString(u"TRIBUNALE"_s, 80),
            wideString(u"REGIMP"_s, 15),
            wideString(u"REA"_s, 10),
            dec2(u"CAPSOC"_s),
            boolean(u"CAPSOCINTVERS"_s),
            wideString(u"TELEFONO"_s, 20),
            wideString(u"EMAIL"_s, 100),
            wideString(u"AGEVOLAZIONE"_s, 47),
            boolean(u"RICHIEDENTE"_s),
            wideMemo(u"LEGALI"_s),
            wideString(u"PARENTELA"_s, 1),
            wideString(u"TIPODOCCCF"_s, 30),
            wideString(u"NUMDOCCCF"_s, 20),
            wideString(u"AUTDOCCCF"_s, 35),
            date(u"DATADOCCCF"_s),
            date(u"DATASCADENZACCF"_s),
            boolean(u"COMMITTENTE"_s),
            wideMemo(u"NOTE"_s),
        };
    }

    // TIPO comes before ORDINE in the key that buildCaseFiles() passes, so records are grouped by
    // TIPO first and ORDINE sorts them within a group. The same ORDINE may therefore appear under
    // two values of TIPO. The width 150 of DESCRIPTION's field, DESCRIZIONE, is repeated in
    // widenedFields().
    QList<FieldDef> ipoCatastaleFields()
    {
        return {
            integer(u"TIPO"_s),
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            date(u"DATA"_s),
            wideString(u"DESCRIZIONE"_s, 150),
            wideMemo(u"NOTE"_s),
            boolean(u"IPOTECAATTIVA"_s),
            boolean(u"STAMPAALLEGATI"_s),
        };
    }

    // TIPOPRATICAEDILIZIA is listed in widenedFields() with the same width of 150, so the two
    // numbers change together. The number and date of the PRATICAEDILIZIA and DOCAUTORIZZATIVO
    // pairs are separate fields, and both numbers are text of width 15, which keeps letters,
    // slashes and leading zeros.
    QList<FieldDef> urbanisticaFields()
    {
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            wideString(u"TIPOPRATICAEDILIZIA"_s, 150),
            wideString(u"NUMEROPRATICAEDILIZIA"_s, 15),
            date(u"DATAPRATICAEDILIZIA"_s),
            wideString(u"NUMERODOCAUTORIZZATIVO"_s, 15),
            date(u"DATADOCAUTORIZZATIVO"_s),
            wideMemo(u"NOTE"_s),
            boolean(u"STAMPAALLEGATI"_s),
        };
    }

    // NOTE is a string of width 200 here, while the other lists that have a NOTE field make it a
    // memo; the memo of this file is NOTE2. Code that handles NOTE alike for every file must allow
    // for this limit. DIRITTO is 50 wide here and 25 in immobiliFields(), so a copy in that
    // direction may not fit.
    QList<FieldDef> attiFields()
    {
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            wideString(u"TIPOLOGIA"_s, 50),
            wideString(u"REGISTRATOPRESSO"_s, 40),
            date(u"REGISTRATODATA"_s),
            wideString(u"REGISTRATONUM"_s, 10),
            wideString(u"REGISTRATOVOLUME"_s, 10),
            wideString(u"TRASCRITTOPRESSO"_s, 40),
            date(u"TRASCRITTODATA"_s),
            wideString(u"TRASCRITTONUM"_s, 10),
            wideString(u"NOTAIONOME"_s, 40),
            wideString(u"NOTAIOCOMUNE"_s, 40),
            date(u"NOTAIODATA"_s),
            wideString(u"NOTAIOREP"_s, 20),
            wideString(u"NOTAIORAC"_s, 20),
            integer(u"DIVENDO"_s),
            integer(u"DIVORE"_s),
            wideString(u"DIRITTO"_s, 50),
            wideString(u"NOTE"_s, 200),
            wideMemo(u"NOTE2"_s),
            wideString(u"DESCRIZIONE"_s, 50),
            boolean(u"STAMPAALLEGATI"_s),
        };
    }

    // CERTIFICAZIONI, STRUTTURALE, SICUREZZA, AMBIENTE and MANUTENZIONE share one layout.
    QList<FieldDef> analysisDocumentFields()
    {
        // Each of the five schemas receives its own copy of the list, but a field added or widened
        // here changes all five files at once. A field meant for one of them needs a list of its
        // own.
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            wideString(u"TIPOLOGIA"_s, 75),
            wideString(u"REDATTORE"_s, 100),
            date(u"DATA"_s),
            wideMemo(u"NOTE"_s),
            boolean(u"STAMPAALLEGATI"_s),
        };
    }

    // Differs from analysisDocumentFields() in having one DESCRIZIONE of width 100 in place of
    // TIPOLOGIA and REDATTORE, and no DATA. Code shared with those files cannot count on a date
    // here.
    QList<FieldDef> altroFields()
    {
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            wideString(u"DESCRIZIONE"_s, 100),
            wideMemo(u"NOTE"_s),
            boolean(u"STAMPAALLEGATI"_s),
        };
    }

    // DESCRIZIONE is a memo here, not a string with a width as in altroFields() or
    // vincoliFields(). TIPOLOGIA is an ansiString of 20, whereas attiFields() and
    // analysisDocumentFields() use a wideString for the same name. The list has no STAMPAALLEGATI,
    // so a caller must not expect that flag in every file.
    QList<FieldDef> servituFields()
    {
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            wideMemo(u"DESCRIZIONE"_s),
            ansiString(u"TIPOLOGIA"_s, 20),
            wideMemo(u"MANUTENZIONE"_s),
        };
    }

    // The layout of altroFields() without STAMPAALLEGATI and with DESCRIZIONE at 50 instead of
    // 100, so a text of 80 characters fits there but not here.
    QList<FieldDef> vincoliFields()
    {
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            wideString(u"DESCRIZIONE"_s, 50),
            wideMemo(u"NOTE"_s),
        };
    }

    // PAGINAINTERA is a boolean here but a string of width 1 in allegatiFields(), so the value has
    // to be converted when it passes from one to the other.
    QList<FieldDef> docFotoFields()
    {
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            date(u"DATA"_s),
            wideMemo(u"NOTE"_s),
            boolean(u"PAGINAINTERA"_s),
            wideString(u"CODICEALLEGATO"_s, 10),
            boolean(u"STAMPAALLEGATI"_s),
        };
    }

    // The same fields as docFotoFields() except PAGINAINTERA. Code that serves both files has to
    // look that field up and accept a null result from field().
    QList<FieldDef> sopralluoghiFields()
    {
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            date(u"DATA"_s),
            wideMemo(u"NOTE"_s),
            wideString(u"CODICEALLEGATO"_s, 10),
            boolean(u"STAMPAALLEGATI"_s),
        };
    }

    // IDUNICO is automatic although the file holds one record; opzioniStampaDefaults() sets it to
    // 1. The titles and INTESTAZIONE are each 150 wide, and the limit applies to the stored text
    // with its $...$ marks.
    QList<FieldDef> opzioniStampaFields()
    {
        return {
            autoInc(u"IDUNICO"_s),
            picture(u"IMMAGINEFSPZ"_s),
            wideString(u"TITOLO1"_s, 150),
            wideString(u"SOTTOTITOLO1"_s, 150),
            wideString(u"TITOLO2"_s, 150),
            wideString(u"TITOLO3"_s, 150),
            wideString(u"INTESTAZIONE"_s, 150),
            boolean(u"STAMPAFIRMA"_s),
        };
    }

    // SUPLORDA, SUPCATASTALE and SUPREALE are each followed by a memo named FORMULA plus the field
    // name, so the pairs must be renamed together. SUPCOMM has no such memo. IDPARTICELLA is in no
    // index of this file.
    QList<FieldDef> superficiFields()
    {
        return {
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            wideString(u"DESCRIZIONE"_s, 100),
            dec2(u"SUPLORDA"_s),
            wideMemo(u"FORMULASUPLORDA"_s),
            dec2(u"SUPCATASTALE"_s),
            wideMemo(u"FORMULASUPCATASTALE"_s),
            dec2(u"SUPREALE"_s),
            wideMemo(u"FORMULASUPREALE"_s),
            dec2(u"COEFFICIENTE"_s),
            wideMemo(u"NOTEDESCRIZIONE"_s),
            wideString(u"NOTECOEFFICIENTE"_s, 100),
            dec2(u"SUPCOMM"_s),
            integer(u"IDPARTICELLA"_s),
        };
    }

    // IDANALISI leads the key given in buildCaseFiles(), so the records of one IDANALISI stand
    // together, sorted by ORDINE. With rows (2, 1), (1, 2) and (1, 1) as IDANALISI and ORDINE, the
    // key order is (1, 1), (1, 2), (2, 1).
    QList<FieldDef> regolarizzazioniFields()
    {
        return {
            integer(u"IDANALISI"_s),
            integer(u"ORDINE"_s),
            autoInc(u"IDUNICO"_s),
            wideString(u"DESCRIZIONE"_s, 200),
            wideString(u"TEMPI"_s, 50),
            dec2(u"TOTALE"_s),
        };
    }

    // Many names and widths are those of soggettiFields(), but the two lists are separate and a
    // change in one does not reach the other. The NAZIONE fields exist only there, and the
    // document fields end in DOC here and in DOCCCF there. The file has one record, so there is no
    // IDUNICO and no key.
    QList<FieldDef> professionistaFields()
    {
        return {
            wideString(u"COGNOME-RAGSOC"_s, 60),
            wideString(u"NOME"_s, 60),
            wideString(u"TITOLOPROFESSIONALE"_s, 20),
            wideString(u"LDINAS"_s, 80),
            wideString(u"PDINAS"_s, 2),
            date(u"DDINAS"_s),
            wideString(u"SESSO"_s, 9),
            boolean(u"CALCCODICE"_s),
            wideString(u"CODFIS"_s, 16),
            wideString(u"PIVA"_s, 11),
            wideString(u"LDIRES"_s, 80),
            wideString(u"PDIRES"_s, 2),
            wideString(u"CAPDIRES"_s, 5),
            wideString(u"IDIRES"_s, 80),
            wideString(u"NCIVICODIRES"_s, 10),
            wideString(u"LSEDELEG"_s, 80),
            wideString(u"PSEDELEG"_s, 2),
            wideString(u"CAPSEDELEG"_s, 5),
            wideString(u"ISEDELEG"_s, 80),
            wideString(u"NCIVICOSEDELEG"_s, 10),
            wideString(u"ALBO"_s, 150),
            wideString(u"NUMEROALBO"_s, 10),
            date(u"DATAALBO"_s),
            wideString(u"TIPODOC"_s, 30),
            wideString(u"NUMDOC"_s, 20),
            wideString(u"AUTDOC"_s, 35),
            date(u"DATADOC"_s),
            wideString(u"TELEFONO"_s, 20),
            wideString(u"FAX"_s, 20),
            wideString(u"EMAIL"_s, 100),
            wideString(u"SITOWEB"_s, 100),
            wideString(u"ASSICURAZIONEPRESSO"_s, 100),
            wideString(u"ASSICURAZIONENUMERO"_s, 20),
            dec2(u"ASSICURAZIONEMASSIMALE"_s),
            date(u"ASSICURAZIONEDATA"_s),
            picture(u"FIRMA"_s),
            wideString(u"PEC"_s, 100),
        };
    }

    // CAPITOLO, PARAGRAFO and IDUNICO make up the index in buildAttachmentRegister(), in that
    // order. CAPITOLO has a width of 1, so a chapter mark has to be a single character, while
    // PARAGRAFO is a number and sorts 2 before 10. ID is an ordinary integer beside the automatic
    // IDUNICO.
    QList<FieldDef> allegatiFields()
    {
        return {
            wideString(u"CAPITOLO"_s, 1),
            integer(u"PARAGRAFO"_s),
            autoInc(u"IDUNICO"_s),
            wideString(u"TIPO"_s, 5),
            wideString(u"TIPODESCRIZIONE"_s, 50),
            wideMemo(u"DESCRIZIONE"_s),
            wideString(u"PAGINAINTERA"_s, 1),
            integer(u"ID"_s),
        };
    }

    // --- Default records ---------------------------------------------------------------------------

    const QString kConclusioni
        = u"$ILSOTTOSCRITTOPROFESSIONISTA$ $DATI-BREVI-PROFESSIONISTA$, dopo aver acquisito tutta la documentazione necessaria, aver svolto le necessarie verifiche presso gli uffici presposti ed aver eseguito un accurato sopralluogo presso l'immobile oggetto della presente relazione, esprime i seguenti giudizi di conformità:"_s;
    // The leading space matters, because datiDefaults() puts the report kind directly in front:
    // "La presente relazione di Due Diligence viene redatta ...". The constant is set up during
    // static initialisation, so caseFiles() must not be called first from the initialiser of a
    // global in another source file.
    const QString kScopeTail
        = u" viene redatta allo scopo di evidenziare gli elementi che caratterizzano l'immobile esaminato ed è finalizzata a verificare, sotto il profilo urbanistico, edilizio, catastale ed impiantistico, la conformità dell'immobile stesso ai requisiti normativi in vigore ed ai requisiti qualitativi previsti. Verranno altresì evidenziate eventuali difformità e criticità che possano impedire l'immediata commercializzazione del bene o il suo utilizzo, indicandone i costi per eventuali regolarizzazioni o interventi di manutenzione e adeguamento."_s;

    // Values for the first record of DATI.XML, as pairs of field name and value. Fields not named
    // here get no value from this list, among them the ATTESTAZIONE and COSTI groups. The $...$
    // marks in the texts are stored as they stand; nothing is replaced at this point.
    QList<QPair<QString, QVariant>> datiDefaults()
    {
        QList<QPair<QString, QVariant>> values = {
            { u"SCOPODUEDILIGENCE"_s,
                QVariant(u"La presente relazione di "_s + reportKindName() + kScopeTail) },
            { u"CONCLUSIONI"_s, QVariant(kConclusioni) },
        };
        // Appends one pair for each suffix: "LEGALE" gives CHECKANALISILEGALE with the value 0.
        // Each joined name has to exist in datiFields(), and the compiler cannot check that.
        for (const char* suffix : { "LEGALE", "IPOCATASTALE", "URBANISTICA", "STRUTTURALE", "IMPIANTI",
                 "SICUREZZA", "AMBIENTALE", "MANUTENZIONE" })
            values.append({ u"CHECKANALISI"_s + QLatin1String(suffix), QVariant(0) });
        values.append({ u"QUOTEUNIVOCHE"_s, QVariant(true) });
        return values;
    }

    // SOTTOTITOLO1 is the report kind in capitals, "DUE DILIGENCE". INTESTAZIONE holds the marks
    // and not the titles themselves, so it does not depend on the title values set above it.
    // IMMAGINEFSPZ and STAMPAFIRMA get no value here.
    QList<QPair<QString, QVariant>> opzioniStampaDefaults()
    {
        return {
            { u"IDUNICO"_s, QVariant(1) },
            { u"TITOLO1"_s, QVariant(u"RELAZIONE DI"_s) },
            { u"SOTTOTITOLO1"_s, QVariant(reportKindName().toUpper()) },
            { u"TITOLO2"_s, QVariant(u"Immobile sito in"_s) },
            { u"TITOLO3"_s, QVariant(u"$INDIRIZZO-IMMOBILE$"_s) },
            { u"INTESTAZIONE"_s, QVariant(u"$TITOLO1$ $SOTTOTITOLO1$ ($TITOLO2$ $TITOLO3$)"_s) },
        };
    }

    // Without a single technician in the technicians table.
    QList<QPair<QString, QVariant>> professionistaDefaults()
    {
        return {
            { u"CALCCODICE"_s, QVariant(true) },
            { u"SESSO"_s, QVariant(u"MASCHILE"_s) },
        };
    }

    // --- Indexes -----------------------------------------------------------------------------------

    CaseIndex primaryIndex(const QString& fields) { return { u"PrimaryIndex"_s, fields, true, true }; }

    // IDUNICO is the last field of the primary key in both files that use this index, so that key
    // cannot order records by IDUNICO alone. Both flags are false here, unlike in primaryIndex().
    CaseIndex codIndex() { return { u"CodIndex"_s, u"IDUNICO"_s, false, false }; }

    // Builds a file of many records. IDUNICO at the end of the key keeps two records with the same
    // ORDINE apart. A field list without ORDINE, or one that sorts by another field first, has to
    // come with its own primaryFields. The names in the key are not checked against the fields.
    CaseFileSchema list(const QString& fileName, const QString& creator, QList<FieldDef> fields,
        const QString& primaryFields = u"ORDINE;IDUNICO"_s)
    {
        CaseFileSchema file;
        file.fileName = fileName;
        file.creator = creator;
        // The list arrives by value and is moved, so the caller's temporary is handed over without
        // another copy.
        file.fields = std::move(fields);
        file.indexes = { primaryIndex(primaryFields) };
        return file;
    }

    // Builds a file of one record. It gets no index, since there is nothing to sort, and its
    // defaults are name and value pairs whose names must appear in the field list.
    CaseFileSchema single(const QString& fileName, const QString& creator, QList<FieldDef> fields,
        QList<QPair<QString, QVariant>> defaults)
    {
        CaseFileSchema file;
        file.fileName = fileName;
        file.creator = creator;
        file.fields = std::move(fields);
        file.singleRecord = true;
        file.defaults = std::move(defaults);
        return file;
    }

    // Three files need a change after list() or single() has built them, so they are made first as
    // variables. The braces of the return copy them, so whatever is appended or set must come
    // before it.
    QList<CaseFileSchema> buildCaseFiles()
    {
        CaseFileSchema immobili = list(u"IMMOBILI.XML"_s, u"CreaImmobili"_s, immobiliFields());
        immobili.indexes.append(codIndex());
        CaseFileSchema soggetti = list(
            u"SOGGETTI.XML"_s, u"CreaSoggetti"_s, soggettiFields(), u"TIPO;COGNOME-RAGSOC;NOME;IDUNICO"_s);
        soggetti.indexes.append(codIndex());
        CaseFileSchema professionista = single(u"PROFESSIONISTA.XML"_s, u"CreaProfessionista"_s,
            professionistaFields(), professionistaDefaults());
        // Set only for this file. The values of professionistaDefaults() stay in the schema beside
        // the flag, for the case when there is no single technician to take the data from.
        professionista.fromTechnicians = true;

        // The order of this list is the order in which a loop over caseFiles() meets the files. A
        // new file needs a distinct name ignoring case, because findCaseFile() returns the first
        // match.
        return {
            single(u"DATI.XML"_s, u"CreaDati"_s, datiFields(), datiDefaults()),
            immobili,
            soggetti,
            list(
                u"IPOCATASTALE.XML"_s, u"CreaIpoCatastale"_s, ipoCatastaleFields(), u"TIPO;ORDINE;IDUNICO"_s),
            list(u"URBANISTICA.XML"_s, u"CreaUrbanistica"_s, urbanisticaFields()),
            list(u"ATTI.XML"_s, u"CreaAtti"_s, attiFields()),
            list(u"CERTIFICAZIONI.XML"_s, u"CreaCertificazioni"_s, analysisDocumentFields()),
            list(u"ALTRO.XML"_s, u"CreaAltro"_s, altroFields()),
            list(u"SERVITU.XML"_s, u"CreaServitu"_s, servituFields()),
            list(u"VINCOLI.XML"_s, u"CreaVincoli"_s, vincoliFields()),
            list(u"DOCFOTO.XML"_s, u"CreaDocFoto"_s, docFotoFields()),
            list(u"SOPRALLUOGHI.XML"_s, u"CreaSopralluoghi"_s, sopralluoghiFields()),
            single(u"OPZIONISTAMPA.XML"_s, u"CreaOpzioniStampa"_s, opzioniStampaFields(),
                opzioniStampaDefaults()),
            list(u"SUPERFICI.XML"_s, u"CreaSuperfici"_s, superficiFields()),
            list(u"REGOLARIZZAZIONI.XML"_s, u"CreaRegolarizzazioni"_s, regolarizzazioniFields(),
                u"IDANALISI;ORDINE;IDUNICO"_s),
            list(u"STRUTTURALE.XML"_s, u"CreaStrutturale"_s, analysisDocumentFields()),
            list(u"SICUREZZA.XML"_s, u"CreaSicurezza"_s, analysisDocumentFields()),
            list(u"AMBIENTE.XML"_s, u"CreaAmbiente"_s, analysisDocumentFields()),
            list(u"MANUTENZIONE.XML"_s, u"CreaManutenzione"_s, analysisDocumentFields()),
            professionista,
        };
    }

    // Built by hand and not by list(), because its only index has an empty name and both flags
    // false, where list() would add "PrimaryIndex" with both true. It is kept out of caseFiles(),
    // so a loop over the case files does not meet it.
    CaseFileSchema buildAttachmentRegister()
    {
        CaseFileSchema file;
        file.fileName = u"ALLEGATI.XML"_s;
        file.creator = u"CreaRegistroAllegati"_s;
        file.fields = allegatiFields();
        file.indexes = { { QString(), u"CAPITOLO;PARAGRAFO;IDUNICO"_s, false, false } };
        return file;
    }

} // namespace

// Returns a pointer into the schema's own list. It is valid while that schema lives and its fields
// are not changed; on a copied schema it ends with the copy. The result is null when no name
// matches, so callers have to test it.
const FieldDef* CaseFileSchema::field(const QString& name) const
{
    for (const FieldDef& f : fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

// The local static is built once, on the first call, and C++ makes that safe when several threads
// call at the same moment. Later calls return the same list.
const QList<CaseFileSchema>& caseFiles()
{
    static const QList<CaseFileSchema> files = buildCaseFiles();
    return files;
}

const CaseFileSchema& attachmentRegister()
{
    static const CaseFileSchema file = buildAttachmentRegister();
    return file;
}

// Expects a bare file name: "dati.xml" finds DATI.XML, but a name with a folder in front gives
// null. The attachment register is searched last, since caseFiles() does not contain it.
const CaseFileSchema* findCaseFile(const QString& fileName)
{
    for (const CaseFileSchema& file : caseFiles()) {
        if (file.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &file;
    }
    if (attachmentRegister().fileName.compare(fileName, Qt::CaseInsensitive) == 0)
        return &attachmentRegister();
    return nullptr;
}

// Each entry names a file, one of its fields and a width equal to the one in the field lists
// above, for example MAPPALE with 12 in immobiliFields(). When such a width changes there, the
// entry has to follow, or the two tell different sizes for the same field.
const QList<WidenedField>& widenedFields()
{
    static const QList<WidenedField> fields = {
        { u"URBANISTICA.XML"_s, u"TIPOPRATICAEDILIZIA"_s, 150 },
        { u"IPOCATASTALE.XML"_s, u"DESCRIZIONE"_s, 150 },
        { u"IMMOBILI.XML"_s, u"MAPPALE"_s, 12 },
        { u"IMMOBILI.XML"_s, u"CONSISTENZA"_s, 12 },
    };
    return fields;
}

// Feeds both the opening sentence of SCOPODUEDILIGENCE and, in capitals, SOTTOTITOLO1. The schemas
// keep the finished texts after the first caseFiles() call, so the value has to be the same
// throughout a run.
QString reportKindName() { return u"Due Diligence"_s; }

} // namespace caseschema
