/*
 * Prints the report of a case held in memory and compares the text read back from the PDF with the
 * expected sentences. A test sets fields and tables in the snapshot and then calls print(), which
 * runs CreaFascicoloPDF and fills the session with the index entries, the outline titles and the
 * attachment paths that several tests examine as well. White space is collapsed in the returned
 * body, so the expectations do not depend on where lines break. A parameterised suite covers the
 * conformity summary and its total, and the last test calls the text and amount helpers directly.
 */
#include "RelazioneFixture.h"
#include "report/core/FascicoloPDF.h"
#include "report/core/TestiCorpo.h"
#include "support/ScriptedSeams.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Endings of the CHECKANALISI fields that switch the analysis chapters on, in the order in which
// the chapters are printed.
const char* const kAnalyses[] = { "LEGALE", "IPOCATASTALE", "URBANISTICA", "STRUTTURALE", "IMPIANTI",
    "SICUREZZA", "AMBIENTALE", "MANUTENZIONE" };

/// Prints the report of the fixture case and reads its body back (pages after cover and index).
class CorpoRelazioneTest : public RelazioneFixture
{
protected:
    // Values are matched to fields by position, so each row must follow the order of the field
    // list.
    void addTable(const char* name, const QStringList& fields, const QList<QVariantList>& rows)
    {
        SnapshotRows table(fields);
        for (const QVariantList& row : rows)
            table.add(row);
        m_snapshot.setTable(QLatin1String(name), table.rows());
    }

    // One byte is enough, since the tests using it look at names and references and not at the
    // attached pages. The ASSERT leaves only this helper, so the test goes on after a failure.
    void touch(const QString& name)
    {
        QFile file(m_case.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    /// Prints the report; the body's text with every run of blanks and line ends as one blank.
    QString print(bool allegati = false)
    {
        FascicoloInput in;
        in.snapshot = &m_snapshot;
        in.cArchivioPath = m_case.path();
        in.systemPath = m_system.path();
        in.options.allegati = allegati;
        in.options.printDate = QDate(2026, 3, 1);
        // A fresh session for each print, so a second print in the same test does not start with
        // the index entries and attachments of the first.
        m_session = ReportSession {};
        QString error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that returns a QString.
        EXPECT_TRUE(CreaFascicoloPDF(in, m_session, &m_path, &error)) << error.toStdString();
        // Counts the cover and the index too, so the body has m_pages - 2 pages.
        m_pages = pageCount(m_path);
        // ARDEVO_KEEP_PDF=<folder> keeps each printed report there, to be looked at.
        if (const QString keep = qEnvironmentVariable("ARDEVO_KEEP_PDF"); !keep.isEmpty()) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            // Names of parameterised tests hold a slash, which would be taken for a folder.
            const QString name
                = QStringLiteral("%1/%2.pdf").arg(keep, QString::fromUtf8(test->name()).replace('/', '_'));
            // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
            QFile::remove(name);
            QFile::copy(m_path, name);
        }
        // Starts at page 3, after the cover and the index. The layout option keeps the cells of a
        // table row on one line, which the expectations on tables need.
        const QString raw = run(QStringLiteral("pdftotext"),
            { QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("3"), m_path,
                QStringLiteral("-") });
        // Page headers stay in the text, so an expected sentence that ran over a page end would
        // not be found.
        return QString(raw).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }

    QStringList titles() const
    {
        QStringList list;
        for (const ItemIndice& item : m_session.aIndice)
            list << item.Titolo;
        return list;
    }

    // Differs from the print date set in print(), so a text dated 1 March 2026 shows that the
    // option was used and not the clock.
    FixedClock m_clock { QDate(2026, 12, 27) };
    ReportSession m_session;
    QString m_path;
    int m_pages = 0;
};

// The piece is decoded as UTF-8 because it may hold accented letters or the euro sign. The text
// stands in the macro twice, and its second use is evaluated only on failure, so a print() call
// passed here would then run again.
#define EXPECT_HAS(text, piece)                                                                              \
    EXPECT_TRUE((text).contains(QString::fromUtf8(piece))) << (piece) << "\n---\n" << (text).toStdString()

// ---------------------------------------------------------------------------------------------
// Chapters, order and conditions

TEST_F(CorpoRelazioneTest, OnlyTheMandatoryChaptersCloseWithTheConclusionsAsFive)
{
    // The easement has data, but the switch of the legal chapter is not set: rows alone do not
    // open the chapter, and the conclusions take the next free number, 5.
    addTable("SERVITU", { "TIPOLOGIA", "DESCRIZIONE" }, { { "Esistente", "Passo carraio" } });
    print();
    EXPECT_EQ(titles(),
        QStringList({ "1. SCOPO DELLA DUE DILIGENCE", "2. COMMITTENTI", "3. TECNICO REDATTORE",
            "4. IDENTIFICAZIONE DELL'IMMOBILE", "5. CONCLUSIONI" }));
    // The session keeps the same titles joined by semicolons, with one position for each title.
    EXPECT_EQ(m_session.cCapitoliOutline, titles().join(QLatin1Char(';')));
    EXPECT_EQ(m_session.aCapitoliOutlinePos.size(), 5);
}

TEST_F(CorpoRelazioneTest, EveryChapterInOrderWithSubChaptersNumbered)
{
    for (const char* suffix : kAnalyses)
        setDati(QStringLiteral("CHECKANALISI") + QLatin1String(suffix), 1);
    setDati(QStringLiteral("NOTESOPRALLUOGHI"), QStringLiteral("Sopralluogo svolto."));
    setDati(QStringLiteral("NOTEIPOCATASTALI3"), QStringLiteral("Nessuna formalità."));
    setDati(QStringLiteral("NOTEVINCOLI"), QStringLiteral("Vincolo paesaggistico."));
    // The rows are of two kinds. Each kind is expected under its own opening sentence, and the
    // maintenance text in brackets only where it is filled in.
    addTable("SERVITU", { "TIPOLOGIA", "DESCRIZIONE", "MANUTENZIONE" },
        { { "Da costituire", "Passo pedonale", "" },
            { "Esistente", "Passo carraio", "a carico del fondo servente" } });
    addTable("IPOCATASTALE", { "TIPO", "DESCRIZIONE", "DATA", "NOTE" },
        { { 2, "Visura storica", QDate(2025, 5, 4), "conforme" } });
    addTable("ALTRO", { "DESCRIZIONE", "NOTE" }, { { "Regolamento condominiale", "in copia" } });
    const QString body = print();
    EXPECT_EQ(titles(),
        QStringList({ "1. SCOPO DELLA DUE DILIGENCE", "2. COMMITTENTI", "3. TECNICO REDATTORE",
            "4. IDENTIFICAZIONE DELL'IMMOBILE", "5. ACCERTAMENTI SVOLTI",
            "6. ANALISI LEGALE ED AMMINISTRATIVA", "7. ANALISI CATASTALE E IPOTECARIA",
            "8. ANALISI URBANISTICA ED EDILIZIA", "9. ANALISI STRUTTURALE",
            "10. ANALISI IMPIANTI E CERTIFICAZIONI", "11. ANALISI SICUREZZA ED IGIENE",
            "12. ANALISI AMBIENTALE", "13. ANALISI STATO DI MANUTENZIONE", "14. ALTRA DOCUMENTAZIONE",
            "15. CONCLUSIONI" }));
    EXPECT_HAS(body, "6.1 SERVITU'");
    EXPECT_HAS(body,
        "Sugli immobili in oggetto verranno costituite le seguenti servitù: - Passo pedonale "
        "Sugli immobili in oggetto gravano le seguenti servitù: - Passo carraio (a carico del fondo "
        "servente)");
    EXPECT_HAS(body, "7.1. VISURE CATASTALI - Visura storica in data 4 maggio 2025: conforme");
    EXPECT_HAS(body, "7.2. ISPEZIONI IPOTECARIE Nessuna formalità. 8. ANALISI URBANISTICA");
    // No row calls for this heading, so it is left out and leaves no gap in the numbers: the
    // mortgage notes follow the searches as 7.2.
    EXPECT_FALSE(body.contains(QLatin1String("PLANIMETRIE CATASTALI")));
    EXPECT_HAS(body, "8.1. VINCOLI Vincolo paesaggistico.");
    EXPECT_HAS(body, "- Regolamento condominiale in copia");
    EXPECT_HAS(body, "Giudizio di conformità: 13. ANALISI"); // blank judgement, nothing else
}

// ---------------------------------------------------------------------------------------------
// Subjects and attachment references

TEST_F(CorpoRelazioneTest, SubjectFilesComeFirstAndTheNextSectionTakesLetterB)
{
    // The digits after the section code in a file name are the IDUNICO padded to three, so the
    // files $SOG$002 belong to the second subject. The first has none and is not listed among the
    // attachments.
    addTable("SOGGETTI", { "NATURA", "COGNOME-RAGSOC", "NOME", "SESSO", "TIPO", "IDUNICO" },
        { { "PERSONA FISICA", "BIANCHI", "Anna", "FEMMINILE", 1, 1 },
            { "PERSONA FISICA", "ROSSI", "Mario", "MASCHILE", 1, 2 } });
    // The second visit is not marked for printing. It gets no reference and uses up no number, so
    // the third one becomes B.2.
    addTable("SOPRALLUOGHI", { "NOTE", "DATA", "STAMPAALLEGATI", "IDUNICO" },
        { { "Sopralluogo", QDate(2026, 2, 10), true, 1 }, { "Rilievo", QVariant(), false, 2 },
            { "Verifica", QVariant(), true, 12 } });
    touch(QStringLiteral("$SOG$002-Carta identità.pdf"));
    touch(QStringLiteral("$SOG$002-Codice fiscale.pdf"));
    touch(QStringLiteral("$SOP$001-Foto.jpg"));
    touch(QStringLiteral("$SOP$0012-Altro.jpg")); // IDUNICO 12 of four digits is not visit 1
    touch(QStringLiteral("$SOP$012-Verbale.pdf"));

    const QString body = print(true);
    EXPECT_HAS(body, "ALLEGATI: - ROSSI Mario (allegato A.1: Carta identità, allegato A.2: Codice fiscale)");
    EXPECT_HAS(
        body, "- Sopralluogo in data 10 febbraio 2026 (Allegato B.1) - Rilievo - Verifica (Allegato B.2)");
    // The session holds full paths in a temporary folder, so only the file names are compared.
    // Their order is that of the references: A.1, A.2, B.1, B.2.
    QStringList names;
    for (const QString& path : m_session.slAllegati)
        names << QFileInfo(path).fileName();
    EXPECT_EQ(names,
        QStringList({ "$SOG$002-Carta identità.pdf", "$SOG$002-Codice fiscale.pdf", "$SOP$001-Foto.jpg",
            "$SOP$012-Verbale.pdf" }));

    // The same case with attachments switched off: the references vanish from the text and no file
    // is collected.
    const QString without = print(false);
    EXPECT_FALSE(without.contains(QLatin1String("Allegato"))) << without.toStdString();
    EXPECT_FALSE(without.contains(QLatin1String("ALLEGATI")));
    EXPECT_TRUE(m_session.slAllegati.isEmpty());
}

TEST_F(CorpoRelazioneTest, AVisitMarkedWithoutFilesStillTakesItsReference)
{
    addTable("SOPRALLUOGHI", { "NOTE", "STAMPAALLEGATI", "IDUNICO" }, { { "Sopralluogo", true, 7 } });
    EXPECT_HAS(print(true), "- Sopralluogo (Allegato A.1)");
    // The reference depends on the mark and not on the files found, so there can be more
    // references than collected paths. The letter is A here because no subject has files before
    // it.
    EXPECT_TRUE(m_session.slAllegati.isEmpty());
}

TEST_F(CorpoRelazioneTest, ADeedWithThreeFilesHasOneReferenceAndTheListClosesTheBody)
{
    setDati(QStringLiteral("CHECKANALISILEGALE"), 1);
    // References count deeds and not files: the three files of deed 3 share A.1, and deed 4, which
    // has no file, still takes A.2.
    addTable("ATTI", { "TIPOLOGIA", "NOTAIONOME", "STAMPAALLEGATI", "IDUNICO" },
        { { "Donazione", "Bianchi", true, 3 }, { "Permuta", "Neri", true, 4 } });
    addTable("ALLEGATI", { "CAPITOLO", "PARAGRAFO", "IDUNICO", "DESCRIZIONE", "TIPO" },
        { { "A", 1, 1, "Donazione", "$ATT$" }, { "B", 1, 2, "Foto 1", "$DOC$" },
            { "B", 2, 3, "Foto 2", "$DOC$" } });
    // Created out of order on purpose of the check below, which wants the files of one deed sorted
    // by name.
    for (const char* name : { "$ATT$003-c.pdf", "$ATT$003-a.pdf", "$ATT$003-b.pdf", "$DOC$001-Foto.jpg" })
        touch(QString::fromUtf8(name));
    const QString body = print(true);
    EXPECT_HAS(body, "- donazione a rogito Notaio Bianchi di");
    EXPECT_HAS(body, "(Allegato A.1) - permuta a rogito Notaio Neri");
    EXPECT_HAS(body, "(Allegato A.2)");
    // The register is rebuilt from the case before printing: the stale rows above are gone and
    // each printed deed is listed with its sentence.
    EXPECT_HAS(body, "7. ALLEGATI A.1 - Donazione a rogito Notaio Bianchi");
    EXPECT_HAS(body, "A.2 - Permuta a rogito Notaio Neri");
    QStringList names;
    for (const QString& path : m_session.slAllegati)
        names << QFileInfo(path).fileName();
    EXPECT_EQ(
        names, QStringList({ "$ATT$003-a.pdf", "$ATT$003-b.pdf", "$ATT$003-c.pdf", "$DOC$001-Foto.jpg" }));
    // Four mandatory chapters, the legal analysis as 5 and the conclusions as 6 come before it.
    EXPECT_EQ(titles().last(), QStringLiteral("7. ALLEGATI"));
}

// ---------------------------------------------------------------------------------------------
// Properties and surfaces

TEST_F(CorpoRelazioneTest, PropertyLinesAndSurfaceTable)
{
    setDati(QStringLiteral("IMMOBILIDESCRIZIONECONFINI"), QStringLiteral("Appartamento al piano primo."));
    // This code is expected to print as the gross external surface, "Superficie esterna lorda -
    // SEL".
    setDati(QStringLiteral("TIPOCALCOLOSUP"), QStringLiteral("3"));
    setDati(QStringLiteral("SUPERFICIE"), 1234.5);
    // The two kinds of register use the columns differently: UBICAZIONE is not printed for the CF
    // row but gives the quality of the CT row, and ZONATESTO is printed only for the CT row. Empty
    // texts and zero amounts leave out their whole phrase.
    addTable("IMMOBILI",
        { "CATASTO", "FOGLIO", "MAPPALE", "SUB", "UBICAZIONE", "CATEGORIA", "CLASSE", "CONSISTENZA",
            "RENDITA", "RAL", "GRAFFATITESTO", "VALORECATASTALE", "ZONATESTO" },
        { { "CF", "3", "120", "4", "ignorata", "A/2", "3", "5 vani", 1234.56, 0, "graffato al mapp. 121",
              155555.5, "B" },
            { "CT", "9", "40", "", "seminativo", "", "", "", 0, 0, "", 0, "E agricola" } });
    // ORDINE and not the order of insertion decides the sequence. The total line repeats the
    // SUPERFICIE field, 1234.5, and is not summed from the rows, which would give 981 + 8.25 =
    // 989.25.
    addTable("SUPERFICI", { "ORDINE", "IDUNICO", "DESCRIZIONE", "SUPLORDA", "COEFFICIENTE", "SUPCOMM" },
        { { 2, 2, "Balcone", 10, 82.5, 8.25 }, { 1, 1, "Abitazione", 1226.25, 80, 981 } });
    const QString body = print();
    EXPECT_HAS(body, "DESCRIZIONE E CONFINI Appartamento al piano primo.");
    EXPECT_HAS(body,
        "DATI CATASTALI - Catasto Fabbricati, foglio 3, particella 120, sub. 4, categoria A/2, classe 3, "
        "consistenza 5 vani, rendita catastale € 1.234,56, graffato al mapp. 121, valore catastale € "
        "155.555,50 "
        "- Catasto Terreni, foglio 9, particella 40, qualità seminativo, classificato in Zona urbanistica E "
        "agricola");
    // RAL is 0 in both rows, so no text about income may appear.
    EXPECT_FALSE(body.contains(QLatin1String("reddito")));
    EXPECT_HAS(body,
        "CALCOLO DELLE SUPERFICI Modalità seguita per il calcolo della superficie: Superficie esterna "
        "lorda - SEL Sup. lorda Coeff. % Sup. comm. Abitazione 1.226,25 80% 981,00 Balcone 10,00 "
        "82,5% 8,25 Superficie commerciale totale, m² 1.234,50");
}

TEST_F(CorpoRelazioneTest, AThousandPropertiesRunOverPagesWithTheirHeader)
{
    SnapshotRows properties({ "CATASTO", "FOGLIO", "MAPPALE", "RENDITA" });
    SnapshotRows surfaces({ "ORDINE", "IDUNICO", "DESCRIZIONE", "SUPLORDA", "COEFFICIENTE", "SUPCOMM" });
    for (int i = 1; i <= 1000; ++i) {
        properties.add({ "CF", "1", QString::number(i), 100 });
        surfaces.add({ i, i, QStringLiteral("Vano %1").arg(i), 10, 100, 10 });
    }
    m_snapshot.setTable(QStringLiteral("IMMOBILI"), properties.rows());
    m_snapshot.setTable(QStringLiteral("SUPERFICI"), surfaces.rows());
    const QString body = print();
    EXPECT_HAS(body, "- Catasto Fabbricati, foglio 1, particella 1000, rendita catastale € 100,00");
    EXPECT_HAS(body, "Vano 1000 10,00 100% 10,00 Superficie commerciale totale");
    ASSERT_GT(m_pages, 30);
    // Takes every thirteenth page as a sample, and more than 30 pages give at least three: 3, 16
    // and 29. The printed numbers leave out cover and index, so page 16 reads "Pagina 14" of a
    // total that is also two less.
    for (int page = 3; page <= m_pages; page += 13) {
        const QString text = pageText(m_path, page);
        EXPECT_TRUE(text.contains(QLatin1String("RELAZIONE DI DUE DILIGENCE"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di %2").arg(page - 2).arg(m_pages - 2))) << page;
    }
}

// ---------------------------------------------------------------------------------------------
// Documents: deeds, permits, documentation, costs

TEST_F(CorpoRelazioneTest, DeedsPermitsDocumentsAndCostTable)
{
    setDati(QStringLiteral("CHECKANALISILEGALE"), 1);
    setDati(QStringLiteral("CHECKANALISIURBANISTICA"), 1);
    setDati(QStringLiteral("CHECKANALISIIMPIANTI"), 1);
    // Judgement 4 prints as not conforming but open to regularisation, and the table of costs
    // follows it.
    setDati(QStringLiteral("ATTESTAZIONELEGALE"), 4);
    setDati(QStringLiteral("IMMOBILELOCATO"), true);
    setDati(QStringLiteral("DATASCADENZALOCAZIONE"), QDate(2027, 6, 30));
    // The first deed has every part of the sentence, the second only its registration. A share of
    // 0 over 0 drops the opening about the quota, and a missing notary or transcription drops its
    // own phrase. NOTE is printed inside the sentence, NOTE2 after a colon at the end.
    addTable("ATTI",
        { "DIVENDO", "DIVORE", "DIRITTO", "TIPOLOGIA", "DESCRIZIONE", "NOTAIONOME", "NOTAIOCOMUNE",
            "NOTAIODATA", "NOTAIOREP", "NOTAIORAC", "REGISTRATOPRESSO", "REGISTRATODATA", "REGISTRATONUM",
            "REGISTRATOVOLUME", "TRASCRITTOPRESSO", "TRASCRITTODATA", "TRASCRITTONUM", "NOTE", "NOTE2" },
        { { 1, 2, "di piena proprietà", "Compravendita", "", "Mario Neri", "Como", QDate(2001, 4, 2), "123",
              "45", "Como", QDate(2001, 4, 10), "99", "", "Como", QDate(2001, 4, 12), "777", "", "" },
            { 0, 0, "", "Dichiarazione di successione", "", "", "", QVariant(), "", "", "Lecco",
                QDate(2010, 1, 5), "12", "3", "", QVariant(), "", "in morte di Ugo Rossi", "registrata" } });
    // With an authorisation number, that number and its date lead and the application goes in
    // brackets. Without one, the application's protocol and date take their place, as for the
    // second row.
    addTable("URBANISTICA",
        { "TIPOPRATICAEDILIZIA", "NUMERODOCAUTORIZZATIVO", "DATADOCAUTORIZZATIVO", "NUMEROPRATICAEDILIZIA",
            "DATAPRATICAEDILIZIA", "NOTE" },
        { { "Permesso di costruire", "15", QDate(2005, 3, 1), "880", QDate(2004, 11, 2), "" },
            { "SCIA", "", QVariant(), "91", QDate(2019, 7, 8), "opere interne" } });
    addTable("CERTIFICAZIONI", { "TIPOLOGIA", "REDATTORE", "DATA", "NOTE" },
        { { "APE", "Ing. Blu", QDate(2024, 1, 15), "classe E" } });
    const QString longText
        = QStringLiteral("Rifacimento completo dell'impianto elettrico ").repeated(4).trimmed();
    // IDANALISI 3 is the legal chapter, so the row with 2 stays out of its total: 1000.1 + 0.2 =
    // 1000.30. ORDINE puts the long description first, although it is added second.
    addTable("REGOLARIZZAZIONI", { "IDANALISI", "ORDINE", "IDUNICO", "DESCRIZIONE", "TEMPI", "TOTALE" },
        { { 3, 2, 2, "Pratica in sanatoria", "60 giorni", 0.2 }, { 3, 1, 1, longText, "30 giorni", 1000.1 },
            { 2, 1, 3, "Altra analisi", "", 5 } });
    const QString body = print();
    EXPECT_HAS(body, "Giudizio di conformità: NON CONFORME MA REGOLARIZZABILE COSTI PER LA REGOLARIZZAZIONE");
    EXPECT_HAS(body, "€ 1.000,10");
    EXPECT_HAS(body, "Pratica in sanatoria 60 giorni € 0,20 Totale € 1.000,30");
    EXPECT_HAS(body,
        "ATTI DI PROVENIENZA - TITOLI DI PROPRIETA' - Per la quota pari a 1/2 di piena proprietà, tramite "
        "compravendita a rogito Notaio Mario Neri di Como in data 2 aprile 2001, repertorio 123, raccolta "
        "45, "
        "registrato a Como in data 10 aprile 2001 al n. 99 e trascritto presso la Conservatoria dei RR.II. "
        "di "
        "Como in data 12 aprile 2001 al n. 777 - dichiarazione di successione in morte di Ugo Rossi "
        "registrata "
        "a Lecco in data 5 gennaio 2010 al n. 12, vol. 3: registrata");
    // The end of the lease is printed in figures, while the dates of deeds and permits have the
    // month in words.
    EXPECT_HAS(body, "L'immobile risulta locato con contratto in scadenza in data 30/06/2027.");
    EXPECT_HAS(body,
        "- Permesso di costruire n. 15 del 1° marzo 2005 (domanda in data 2 novembre 2004, prot.880) "
        "- SCIA, prot.91 del 8 luglio 2019: opere interne");
    EXPECT_HAS(body, "DOCUMENTAZIONE ACQUISITA - APE, redatto da Ing. Blu in data 15 gennaio 2024: classe E");
}

TEST_F(CorpoRelazioneTest, ACostDescriptionOfThreeLinesCarriesItsFiguresOnTheFirst)
{
    setDati(QStringLiteral("CHECKANALISILEGALE"), 1);
    // Long enough to wrap onto a third line of its table cell.
    const QString longText
        = QStringLiteral("Rifacimento completo dell'impianto elettrico ").repeated(5).trimmed();
    addTable("REGOLARIZZAZIONI", { "IDANALISI", "ORDINE", "IDUNICO", "DESCRIZIONE", "TEMPI", "TOTALE" },
        { { 3, 1, 1, longText, "30 giorni", 1000.1 } });
    print();
    // Read again page by page, because print() gives back a text without line ends. Page 3 is the
    // first of the body.
    const QStringList lines = pageText(m_path, 3).split(QLatin1Char('\n'));
    qsizetype first = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(QLatin1String("30 giorni")))
            first = i;
    // Guards the accesses below: -1 means that the row was not found.
    ASSERT_GE(first, 0);
    EXPECT_TRUE(lines.at(first).contains(QString::fromUtf8("€ 1.000,10")));
    EXPECT_TRUE(lines.at(first).trimmed().startsWith(QLatin1String("Rifacimento")));
    EXPECT_FALSE(lines.at(first + 1).contains(QString::fromUtf8("€")));
    // The description still runs on two lines below its figures.
    EXPECT_TRUE(lines.at(first + 2).contains(QLatin1String("elettrico")));
}

// ---------------------------------------------------------------------------------------------
// Analyses: conformity summary and signature

struct SummaryCase
{
    const char* name;
    // In the cases below 0 is a blank judgement, 3 conforming, 4 not conforming but open to
    // regularisation, and 5 not conforming without that way out.
    int judgementLegale;
    double costLegale;
    int judgementUrbanistica;
    double costUrbanistica;
    /// The start of the judgement and the amount each row shows (the judgement cell is clipped).
    const char* legale;
    const char* urbanistica;
    const char* total; ///< "" when no total line
};

// GoogleTest finds this overload by argument type and shows the name of the case instead of the
// bytes of the struct.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class ConformitaTest : public CorpoRelazioneTest, public ::testing::WithParamInterface<SummaryCase>
{
protected:
    /// The layout line of the body holding \a label, its blanks collapsed.
    QString line(const char* label) const
    {
        // Reads the file left by the last print(), which must therefore come first. The first
        // matching line is returned, or an empty string when there is none, which is how the tests
        // prove that a row is not printed.
        const QString text
            = run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), m_path, QStringLiteral("-") });
        for (const QString& l : text.split(QLatin1Char('\n')))
            if (l.contains(QString::fromUtf8(label)))
                return l.simplified();
        return QString();
    }
};

TEST_P(ConformitaTest, SummaryAfterTheConclusions)
{
    const SummaryCase& c = GetParam();
    setDati(QStringLiteral("CHECKANALISILEGALE"), 1);
    setDati(QStringLiteral("CHECKANALISIURBANISTICA"), 1);
    setDati(QStringLiteral("ATTESTAZIONELEGALE"), c.judgementLegale);
    setDati(QStringLiteral("COSTILEGALE"), c.costLegale);
    setDati(QStringLiteral("ATTESTAZIONEURBANISTICA"), c.judgementUrbanistica);
    setDati(QStringLiteral("COSTIURBANISTICA"), c.costUrbanistica);
    const QString body = print();
    // Trimmed because a case with empty cells leaves only the label, without the blank after it.
    const auto expected = [](const char* label, const char* cells) {
        return (QString::fromUtf8(label) + QLatin1Char(' ') + QString::fromUtf8(cells))
            .trimmed()
            .toStdString();
    };
    EXPECT_EQ(line("Conformità legale ed amministrativa").toStdString(),
        expected("Conformità legale ed amministrativa", c.legale));
    EXPECT_EQ(line("Conformità urbanistica ed edilizia").toStdString(),
        expected("Conformità urbanistica ed edilizia", c.urbanistica));
    // An empty total asks for the line to be missing, since line() then gives an empty string too.
    EXPECT_EQ(line("Costo totale previsto").toStdString(),
        *c.total ? expected("Costo totale previsto per la regolarizzazione", c.total) : std::string());
    // The cadastral analysis is not switched on, so the summary has no row for it.
    EXPECT_TRUE(line("Conformità catastale").isEmpty());
    EXPECT_HAS(body, "Bergamo, 1° marzo 2026 IL TECNICO Geometra Luca Verdi");
}

// An amount is shown only with judgement 4 and a cost other than zero: the 500 beside judgement 3
// and the 100 beside judgement 0 are both left out. With no amount shown there is no total line.
// In the first case 0.1 + 0.2, which is not exactly 0.3 in binary, must print as 0,30.
INSTANTIATE_TEST_SUITE_P(Judgements, ConformitaTest,
    ::testing::Values(
        SummaryCase { "costs_summed_in_cents", 4, 0.1, 4, 0.2, "NON CONFORME MA REGOLARIZZ € 0,10",
            "NON CONFORME MA REGOLARIZZ € 0,20", "€ 0,30" },
        SummaryCase { "zero_cost_no_total", 4, 0, 3, 500, "NON CONFORME MA REGOLARIZZ", "CONFORME", "" },
        SummaryCase { "blank_judgement", 0, 100, 5, 0, "", "NON CONFORME E NON REGOLARI", "" }),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Printed text fields

TEST_F(CorpoRelazioneTest, LongAndRichMemosPrintWholeAndPlain)
{
    // More than 20000 characters make the memo run over several pages. The 300 letters at its end
    // offer no blank to break at, so they show whether an overlong word is split or cut off.
    QString memo;
    for (int i = 0; memo.size() < 20000; ++i)
        memo += QStringLiteral("parola%1 ").arg(i);
    memo += QStringLiteral("FINE") + QString(300, QLatin1Char('x'));
    setDati(QStringLiteral("SCOPODUEDILIGENCE"), memo);
    setDati(QStringLiteral("CONCLUSIONI"),
        QStringLiteral(
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Prima riga \\b grassetto\\b0\\par Citt\\'e0 "
            "\\u8364? 5 \\{ok\\}}\rRiga\ndopo\x01 fine"));
    const QString body = print();
    EXPECT_HAS(body, "parola0 parola1");
    EXPECT_HAS(body, "FINE");
    // Counted letter by letter, because the long word comes back with blanks where it was split.
    // Other text may add to the count.
    EXPECT_TRUE(body.count(QLatin1Char('x')) >= 300);
    EXPECT_GE(m_pages - 2, 5);
    EXPECT_HAS(body, "Prima riga grassetto Città € 5 {ok}");
    // Neither control words nor the name in the font table may reach the page.
    EXPECT_FALSE(body.contains(QLatin1String("rtf"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QLatin1String("Arial;")));
}

TEST(TestiCorpoTest, PrintableTextAndAmounts)
{
    // A lone CR, a lone LF and the pair all become CR LF. The tab turns into a blank and the
    // control character at the end is dropped.
    EXPECT_EQ(TestiCorpo::testoStampabile(QStringLiteral("a\rb\nc\r\nd\te\x07")),
        QStringLiteral("a\r\nb\r\nc\r\nd e"));
    // The amount is in whole cents, so the last two digits go after the comma. With -5 the whole
    // part is 0, and the sign must still be printed.
    EXPECT_EQ(TestiCorpo::centesimiInTesto(123456789), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(TestiCorpo::centesimiInTesto(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(TestiCorpo::importo(0.1 + 0.2), QStringLiteral("0,30"));
    // No decimals are added to a whole number, as the coefficients "80%" and "82,5%" of the
    // surface table need.
    EXPECT_EQ(TestiCorpo::numeroGenerale(80), QStringLiteral("80"));
    EXPECT_EQ(TestiCorpo::numeroGenerale(82.5), QStringLiteral("82,5"));
}

} // namespace
