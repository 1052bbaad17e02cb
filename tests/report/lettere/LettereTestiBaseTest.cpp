/*
 * Tests the rules behind the letters on documents in memory, with no file written. Most cases are
 * table rows: FillTest lets a row adjust the sample case, fills a short text and compares it
 * exactly, and RulesTest checks what a base text's name implies. The remaining tests cover the
 * list of placeholders, the character format of a filled value and the pre-checked subjects. A
 * placeholder without a value is either left standing or removed, depending on which it is and why
 * the value is lacking, and the rows pin down which.
 */
#include "LettereFixture.h"
#include "frame/core/DescrizioniPratica.h"

#include <QTextBlock>
#include <QTextCursor>
#include <functional>

namespace {

using lettere::TipoTestoBase;

/// The sentence of subject \a id as the letters write it.
QString sentence(const TestiBaseFixture& f, qint64 id, bool maritalStatus, bool copyAttached)
{
    // The flags must match those used in the letters: subject rows pass marital status on and
    // attached copy off, the delegation the reverse. An unknown id gives an empty string.
    for (const SnapshotRow& row : f.m_snapshot.table(QStringLiteral("SOGGETTI")))
        if (row.value(QStringLiteral("IDUNICO")).toLongLong() == id)
            return MethodsGenerali::DescriviSoggetto(row, false, true, maritalStatus, copyAttached, false)
                .trimmed();
    return {};
}

// One row of the filling tables: prepare changes the sample case, text is filled, expected is
// computed afterwards from the changed case.
struct FillCase
{
    // Becomes part of the GoogleTest name, so it may hold only ASCII letters, digits and
    // underscores and must be unique within its table.
    const char* name;
    const char* text;
    std::function<void(TestiBaseFixture&)> prepare;
    /// The filled text; a function of the fixture for the subject sentences.
    std::function<QString(const TestiBaseFixture&)> expected;
};

// Wraps a fixed result as a function. Only the pointer is captured, so it must be given a string
// literal, which lives as long as the program.
std::function<QString(const TestiBaseFixture&)> is(const char* text)
{
    return [text](const TestiBaseFixture&) { return QString::fromUtf8(text); };
}

// For rows that use the sample case unchanged.
void nothing(TestiBaseFixture&) { }

class FillTest : public TestiBaseFixture, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(FillTest, GivesTheExactText)
{
    // Must come first: both the filling and the expected text read the case as this leaves it.
    GetParam().prepare(*this);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(
        fill(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().expected(*this).toStdString());
}

// Placeholders about the technician and the studio heading. Title and sex choose the articles, and
// the delegation uses a shorter description. Heading values are copied as stored ("LECCO"), while
// $LUOGOSTUDIO$ gives "Lecco". An empty fax or web site leaves its placeholder standing, each time
// it occurs.
const FillCase kTechnician[] = {
    { "sottoscritto_professionista_femminile", "$ILSOTTOSCRITTOPROFESSIONISTA$ dichiara", nothing,
        is("La sottoscritta dichiara") },
    { "sottoscritto_professionista_maschile", "$ILSOTTOSCRITTOPROFESSIONISTA$",
        [](TestiBaseFixture& f) { f.set("PROFESSIONISTA", "SESSO", "MASCHILE"); }, is("Il sottoscritto") },
    { "dati_professionista_completi", "$DATI-PROFESSIONISTA$", nothing,
        is("Architetto Laura Neri, iscritto all'Ordine degli Architetti di Lecco al numero 123, con studio "
           "in "
           "Lecco (LC), Via Roma 5, tel. 0341 1234, e-mail neri@example.it, partita IVA 01234567890, codice "
           "fiscale NRILRA70A41E507X") },
    { "dati_professionista_brevi_per_la_delega", "$DATI-PROFESSIONISTA$",
        [](TestiBaseFixture& f) { f.m_dati.tipo = TipoTestoBase::DelegaAtti; },
        is("L'Architetto Laura Neri, con studio in Lecco (LC), Via Roma 5, codice fiscale "
           "NRILRA70A41E507X") },
    { "dati_professionista_brevi_geometra", "$DATI-PROFESSIONISTA$",
        [](TestiBaseFixture& f) {
            // The delegation type selects the short form, without register, telephone, e-mail and
            // VAT number.
            f.m_dati.tipo = TipoTestoBase::DelegaAtti;
            // The title decides the article: "Il Geometra", against "L'Architetto" in the row
            // before.
            f.set("PROFESSIONISTA", "TITOLOPROFESSIONALE", "Geometra");
            // Without a town the whole studio part goes, although Via Roma 5 is still filled in.
            f.set("PROFESSIONISTA", "LSEDELEG", "");
        },
        is("Il Geometra Laura Neri, codice fiscale NRILRA70A41E507X") },
    { "agente_immobiliare_iscritto_nel_ruolo", "$DATI-PROFESSIONISTA$",
        [](TestiBaseFixture& f) {
            // This title with this register gives "iscritto nella ... al n. 123", where the
            // architect has "iscritto all'... al numero 123".
            f.set("PROFESSIONISTA", "TITOLOPROFESSIONALE", "Agente Immobiliare");
            f.set("PROFESSIONISTA", "ALBO", "Ruolo degli agenti di Lecco");
            // Empty contact fields vanish with their labels, so no stray "tel." or comma remains.
            f.set("PROFESSIONISTA", "TELEFONO", "");
            f.set("PROFESSIONISTA", "EMAIL", "");
            f.set("PROFESSIONISTA", "PIVA", "");
        },
        is("Agente Immobiliare Laura Neri, iscritto nella Ruolo degli agenti di Lecco al n. 123, con studio "
           "in "
           "Lecco (LC), Via Roma 5, codice fiscale NRILRA70A41E507X") },
    { "intestazione_dello_studio",
        "$INTESTAZIONE-RAGIONESOCIALE$ - $INTESTAZIONE-SEDE$ ($INTESTAZIONE-PROVINCIA$) $INTESTAZIONE-CAP$ "
        "$INTESTAZIONE-INDIRIZZO$ $INTESTAZIONE-NCIVICO$ $INTESTAZIONE-TELEFONO$ $INTESTAZIONE-EMAIL$ "
        "$INTESTAZIONE-PARTITAIVA$ $INTESTAZIONE-CODICEFISCALE$",
        nothing,
        is("Neri Laura - LECCO (LC) 23900 Via Roma 5 0341 1234 neri@example.it 01234567890 "
           "NRILRA70A41E507X") },
    { "fax_e_sito_mancanti_restano", "Fax $INTESTAZIONE-FAX$, web $INTESTAZIONE-SITOWEB$, $INTESTAZIONE-FAX$",
        nothing, is("Fax $INTESTAZIONE-FAX$, web $INTESTAZIONE-SITOWEB$, $INTESTAZIONE-FAX$") },
    { "luogo_dello_studio", "$LUOGOSTUDIO$, $DATASTAMPA$", nothing, is("Lecco, 5 marzo 2021") },
    { "titolare_privacy_senza_intestazione_resta", "$INTESTAZIONE-TITOLARE-PRIVACY$", nothing,
        is("$INTESTAZIONE-TITOLARE-PRIVACY$") },
    { "titolare_privacy_dall_intestazione", "$INTESTAZIONE-TITOLARE-PRIVACY$",
        [](TestiBaseFixture& f) {
            // Only this table supplies the privacy holder. In the row before it is not set, and
            // the placeholder stays in the text.
            f.m_dati.intestazione = SnapshotRows({ "TITOLAREPRIVACY" }).add({ "Studio Neri" }).rows().first();
        },
        is("Studio Neri") },
};

// Placeholders about the property and its permits. Names stored in capitals are written as "San
// Giovanni Bianco", and 1234.5 becomes "1.234,50". Empty descriptive fields are removed from the
// text, unlike an empty fax. A permit with an authorisation number shows it first and puts the
// application in brackets; the SCIA, which has none, shows its protocol number and date, then its
// note after a colon.
const FillCase kProperty[] = {
    { "comune_e_indirizzo", "$COMUNE-IMMOBILE$, $INDIRIZZO-IMMOBILE$", nothing,
        is("San Giovanni Bianco, Via Dei Mille, 12") },
    // CT, CF, CF: the break before each building unit makes the list begin with one.
    { "fabbricati_dopo_un_terreno", "[$DATI-CATASTALI$]", nothing,
        is("[\n- foglio 3, particella 120, sub. 4, cat. A/2, classe 2, consistenza 5 vani, rendita Euro "
           "1.234,50\n- foglio 3, particella 120, sub. 5, cat. C/6, graffato al mappale 121]") },
    { "terreni", "$DATI-CATASTALI-CT$", nothing,
        is("foglio di mappa numero 9, particella 400, sezione B, consistenza 12 are") },
    { "campi_descrittivi_vuoti_spariscono",
        "<$IMMOBILE-PARTICOMUNI$|$IMMOBILE-STATODICONSERVAZIONE$|$IMMOBILE-IMPIANTITECNOLOGICI$|"
        "$IMMOBILE-DESCRIZIONE_E_CONFINI$>",
        nothing, is("<|Buono||>") },
    { "adiacenti_vuoti_spariscono_entrambi", "[$IMMOBILE-PARTICOMUNI$$IMMOBILE-PARTICOMUNI$]", nothing,
        is("[]") },
    { "situazione_urbanistica", "$SITUAZIONE-URBANISTICA$", nothing,
        is("- Permesso di costruire n. 45 del 1° marzo 2010 (domanda in data 15 novembre 2009, prot.1200)\n"
           "- SCIA, prot.77 del 2 giugno 2015: recinzione") },
    { "situazione_urbanistica_con_note", "$SITUAZIONE-URBANISTICA$",
        [](TestiBaseFixture& f) {
            // The general note comes before the list and is separated from it by an empty line.
            f.set("DATI", "NOTEURBANISTICA", "Nessuna difformità.");
            // Keeps only the second permit, so the expected text stays short.
            f.m_snapshot.setTable(
                QStringLiteral("URBANISTICA"), { f.m_snapshot.table(QStringLiteral("URBANISTICA")).at(1) });
        },
        is("Nessuna difformità.\n\n- SCIA, prot.77 del 2 giugno 2015: recinzione") },
};

// Placeholders about the subjects, which depend on who is selected, on the current subject and on
// the kind of letter. A selected subject is written as "- " and the sentence; the delegation drops
// the dash and the marital status and mentions the attached copy. An id that matches no subject,
// or an empty selection, leaves the placeholder standing.
const FillCase kSubjects[] = {
    { "un_soggetto", "$DATI-SOGGETTO$", nothing,
        [](const TestiBaseFixture& f) { return QStringLiteral("- ") + sentence(f, 11, true, false); } },
    { "un_soggetto_per_la_delega", "$DATI-SOGGETTO$",
        [](TestiBaseFixture& f) { f.m_dati.tipo = TipoTestoBase::DelegaAtti; },
        [](const TestiBaseFixture& f) { return sentence(f, 11, false, true); } },
    { "due_soggetti_una_riga_ciascuno", "$DATI-SOGGETTO$",
        [](TestiBaseFixture& f) {
            f.m_dati.tipo = TipoTestoBase::Attestazione;
            // Reversed against the table on purpose of the check: the lines must follow the order
            // of the selection, 12 before 11.
            f.m_dati.selezionati = { 12, 11 };
        },
        [](const TestiBaseFixture& f) {
            // One paragraph per subject, each with its own dash and no line break after the last.
            return QStringLiteral("- ") + sentence(f, 12, true, false) + QStringLiteral("\n- ")
                + sentence(f, 11, true, false);
        } },
    { "soggetto_sconosciuto_resta", "$DATI-SOGGETTO$",
        [](TestiBaseFixture& f) { f.m_dati.selezionati = { 99 }; }, is("$DATI-SOGGETTO$") },
    { "intestataria", "$INTESTA-IMMOBILE$", nothing, is("quale intestataria") },
    { "intestatario", "$INTESTA-IMMOBILE$", [](TestiBaseFixture& f) { f.m_dati.selezionati = { 12 }; },
        is("quale intestatario") },
    { "intestatari", "$INTESTA-IMMOBILE$",
        [](TestiBaseFixture& f) {
            // A woman and a man together take the masculine plural.
            f.m_dati.selezionati = { 11, 12 };
        },
        is("quali intestatari") },
    { "nessun_intestatario_resta", "$INTESTA-IMMOBILE$",
        [](TestiBaseFixture& f) { f.m_dati.selezionati = {}; }, is("$INTESTA-IMMOBILE$") },
    // The checked subject speaks, not the one the case window happened to stand on.
    { "la_soggetta_selezionata_parla", "$ILSOTTOSCRITTO$, $DIRETTO-INTERESSATO$", nothing,
        is("la sottoscritta, diretta interessata") },
    { "con_due_parla_il_corrente", "$ILSOTTOSCRITTO$, $DIRETTO-INTERESSATO$",
        [](TestiBaseFixture& f) {
            // With more than one selected, the speaker is soggettoCorrente, here 12, hence the
            // masculine forms.
            f.m_dati.selezionati = { 11, 12 };
        },
        is("il sottoscritto, diretto interessato") },
    { "luogo_del_richiedente", "$LUOGOSTAMPA$, $DATASTAMPA$", nothing, is("Lecco, 5 marzo 2021") },
    { "senza_richiedente_il_luogo_resta", "$LUOGOSTAMPA$",
        [](TestiBaseFixture& f) { f.set("SOGGETTI", "RICHIEDENTE", false); }, is("$LUOGOSTAMPA$") },
    { "luogo_vuoto_sparisce", "[$LUOGOSTAMPA$]", [](TestiBaseFixture& f) { f.set("SOGGETTI", "LDIRES", ""); },
        is("[]") },
    { "nominativi", "$DANTICAUSA-NOMINATIVI$ / $AVENTICAUSA-NOMINATIVI$", nothing,
        is("BIANCHI Anna e ROSSI Mario / EDILNORD SRL") },
};

// Print dates are written in Italian with the month in words, and the first of the month as "1°".
// Repeated placeholders are all filled, and names are matched with their exact case.
const FillCase kDates[] = {
    { "tre_date", "$DATASTAMPA$ $DATASTAMPA$ $DATASTAMPA$", nothing,
        is("5 marzo 2021 5 marzo 2021 5 marzo 2021") },
    { "primo_del_mese", "$DATASTAMPA$", [](TestiBaseFixture& f) { f.m_dati.dataStampa = QDate(2021, 3, 1); },
        is("1° marzo 2021") },
    // A placeholder written in other case stays as written, and does not stop the later ones.
    { "minuscole_restano", "$Datastampa$ $DATASTAMPA$", nothing, is("$Datastampa$ 5 marzo 2021") },
    { "non_segnaposto_resta", "$NONESISTE$ $DATASTAMPA$", nothing, is("$NONESISTE$ 5 marzo 2021") },
};

// A value that holds a placeholder, even its own, is text: the scan goes on after it.
const FillCase kValues[] = {
    { "valore_con_il_proprio_segnaposto", "A $IMMOBILE-PARTICOMUNI$ B $IMMOBILE-PARTICOMUNI$",
        [](TestiBaseFixture& f) { f.set("DATI", "IMMOBILIPARTICOMUNI", "vedi $IMMOBILE-PARTICOMUNI$"); },
        is("A vedi $IMMOBILE-PARTICOMUNI$ B vedi $IMMOBILE-PARTICOMUNI$") },
    { "valore_con_altri_segnaposto", "$IMMOBILE-STATODICONSERVAZIONE$ $DATI-SOGGETTO$",
        [](TestiBaseFixture& f) { f.set("DATI", "IMMOBILISTATO", "$DATI-SOGGETTO$ del $DATASTAMPA$"); },
        [](const TestiBaseFixture& f) {
            // The placeholders brought in by the value stay as text, while $DATI-SOGGETTO$ from
            // the original text, further on, is still filled.
            return QStringLiteral("$DATI-SOGGETTO$ del $DATASTAMPA$ - ") + sentence(f, 11, true, false);
        } },
    { "valore_su_piu_righe", "[$IMMOBILE-STATODICONSERVAZIONE$]",
        [](TestiBaseFixture& f) { f.set("DATI", "IMMOBILISTATO", "riga uno\r\nriga due\rriga tre"); },
        is("[riga uno\nriga due\nriga tre]") },
};

// Gives each case the name from its table in place of a running number, so a failure points to its
// row.
std::string caseName(const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; }

// The prefix keeps the tables apart in the test names; a new table runs only once it is
// instantiated like these.
INSTANTIATE_TEST_SUITE_P(Tecnico, FillTest, ::testing::ValuesIn(kTechnician), caseName);
INSTANTIATE_TEST_SUITE_P(Immobile, FillTest, ::testing::ValuesIn(kProperty), caseName);
INSTANTIATE_TEST_SUITE_P(Soggetti, FillTest, ::testing::ValuesIn(kSubjects), caseName);
INSTANTIATE_TEST_SUITE_P(Date, FillTest, ::testing::ValuesIn(kDates), caseName);
INSTANTIATE_TEST_SUITE_P(Valori, FillTest, ::testing::ValuesIn(kValues), caseName);

TEST_F(TestiBaseFixture, TheVocabularyHasItsThirtyThreePlaceholders)
{
    const QStringList& names = lettere::elencoSegnaposto();
    // Adding or removing a placeholder means changing this number too.
    EXPECT_EQ(names.size(), 33);
    // The two ends fix where the list starts and stops, which a count alone would not notice.
    EXPECT_EQ(names.first(), QStringLiteral("$ILSOTTOSCRITTOPROFESSIONISTA$"));
    EXPECT_EQ(names.last(), QStringLiteral("$IMMOBILE-PARTICOMUNI$"));
    // Each name carries its own dollar signs, so callers need not add them.
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith(QLatin1Char('$')) && name.endsWith(QLatin1Char('$')))
            << name.toStdString();
}

TEST_F(TestiBaseFixture, TheValueTakesTheFormatOfThePlaceholder)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Data: "));
    // Only the placeholder is bold; the text on both sides is not, so a format that spreads or
    // gets lost shows up.
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("$DATASTAMPA$"), bold);
    cursor.insertText(QStringLiteral(" fine"), QTextCharFormat());
    // The return value is the number of placeholders filled.
    EXPECT_EQ(lettere::RiempiSegnaposto(document, m_dati), 1);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Data: 5 marzo 2021 fine"));
    const QTextBlock block = document.firstBlock();
    // Qt splits a paragraph into fragments where the format changes. Comparing the two conditions
    // for equality checks both directions: the date is bold and nothing else is.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        EXPECT_EQ(fragment.charFormat().fontWeight() == QFont::Bold,
            fragment.text() == QStringLiteral("5 marzo 2021"))
            << fragment.text().toStdString();
    }
}

// One row of the naming rules: a path and the rules expected from it. No file needs to exist at
// that path.
struct RulesCase
{
    const char* name;
    const char* path;
    TipoTestoBase tipo;
    // True when the form lets only one subject be ticked.
    bool unSoggetto;
    // The caption of the subject group; the privacy notice, which hides the group, has none.
    const char* didascalia;
};

class RulesTest : public ::testing::TestWithParam<RulesCase>
{
};

TEST_P(RulesTest, FollowTheFileName)
{
    // Decoded as UTF-8, because the paths hold accents, one of them as a separate combining mark.
    const lettere::RegoleTestoBase rules = lettere::regoleTestoBase(QString::fromUtf8(GetParam().path));
    EXPECT_EQ(rules.tipo, GetParam().tipo);
    EXPECT_EQ(rules.unSoggetto, GetParam().unSoggetto);
    EXPECT_EQ(rules.didascalia, QString::fromUtf8(GetParam().didascalia));
    // Derived from the type instead of stored in the table: only the privacy notice hides the
    // group.
    EXPECT_EQ(rules.gruppoVisibile, GetParam().tipo != TipoTestoBase::Informativa);
}

// The five built-in names come first, then the near misses. A name that matches none, even by the
// case of one letter, counts as Altro: one subject, caption "Selezione soggetto".
const RulesCase kRules[] = {
    { "informativa", "/t/Informativa relativa al trattamento dei dati personali.rtf",
        TipoTestoBase::Informativa, false, "" },
    { "certificato", "/t/Richiesta certificato di destinazione urbanistica.rtf",
        TipoTestoBase::CertificatoDestinazione, true, "Selezione soggetto richiedente" },
    { "delega_atti", "/t/Delega per l'accesso agli atti urbanistici.rtf", TipoTestoBase::DelegaAtti, true,
        "Selezione soggetto" },
    { "delega_planimetrie", "/t/Delega per l'accesso alle planimetrie.pdf", TipoTestoBase::DelegaPlanimetrie,
        true, "Selezione soggetto" },
    { "attestazione", "/t/Attestazione di conformità catastale.rtf", TipoTestoBase::Attestazione, false,
        "Selezionare soggetti affidatari dell'incarico" },
    // Decomposed accents, as some unpackers write names, still match the built-in name.
    { "attestazione_decomposta", "/t/Attestazione di conformita\xcc\x80 catastale.rtf",
        TipoTestoBase::Attestazione, false, "Selezionare soggetti affidatari dell'incarico" },
    { "nome_confrontato_con_le_maiuscole", "/t/richiesta certificato di destinazione urbanistica.rtf",
        TipoTestoBase::Altro, true, "Selezione soggetto" },
    // Only the file name counts: a folder called so does not make every text an attestation.
    { "cartella_attestazioni", "/home/u/ATTESTAZIONI/Lettera al cliente.rtf", TipoTestoBase::Altro, true,
        "Selezione soggetto" },
};

INSTANTIATE_TEST_SUITE_P(TestiBase, RulesTest, ::testing::ValuesIn(kRules),
    [](const ::testing::TestParamInfo<RulesCase>& info) { return std::string(info.param.name); });

TEST_F(TestiBaseFixture, SubjectListPreChecksByBaseText)
{
    // Reads the list afresh at each call, so the results below follow the changes made to the
    // snapshot in between.
    const auto checked = [this](TipoTestoBase tipo) {
        QList<bool> out;
        for (const lettere::VoceSoggetto& v : lettere::CaricaSoggetti(m_snapshot, tipo))
            out << v.selezionato;
        return out;
    };
    const QList<lettere::VoceSoggetto> items = lettere::CaricaSoggetti(m_snapshot, TipoTestoBase::Altro);
    ASSERT_EQ(items.size(), 2); // the company of the other side is no client
    EXPECT_EQ(items[0].testo, QStringLiteral("BIANCHI Anna"));
    EXPECT_EQ(items[0].idUnico, 11);
    // In general the applicant is pre-checked, but for an attestation it is the commissioning
    // client.
    EXPECT_EQ(checked(TipoTestoBase::Altro), (QList<bool> { true, false }));
    EXPECT_EQ(checked(TipoTestoBase::Attestazione), (QList<bool> { false, true }));

    set("SOGGETTI", "RICHIEDENTE", true, 1);
    // With two applicants both are marked for a general text, while the certificate marks only the
    // first.
    EXPECT_EQ(checked(TipoTestoBase::Altro), (QList<bool> { true, true }));
    EXPECT_EQ(checked(TipoTestoBase::CertificatoDestinazione), (QList<bool> { true, false }));

    // This table has no RICHIEDENTE or COMMITTENTE column at all, and its only client is a legal
    // person with a first name filled in.
    setSubjects(SnapshotRows({ "IDUNICO", "TIPO", "NATURA", "COGNOME-RAGSOC", "NOME" })
                    .add({ 5, 1, "PERSONA GIURIDICA", "ALFA SPA", "Ignorato" })
                    .rows());
    const QList<lettere::VoceSoggetto> single = lettere::CaricaSoggetti(m_snapshot, TipoTestoBase::Altro);
    ASSERT_EQ(single.size(), 1);
    // The only client is pre-checked without being an applicant, and a legal person is shown by
    // its business name, leaving out "Ignorato".
    EXPECT_EQ(single[0], (lettere::VoceSoggetto { QStringLiteral("ALFA SPA"), 5, true }));
}

} // namespace
