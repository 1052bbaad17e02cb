/*
 * Builds the Italian sentences that describe the subjects, the technician, the location and the
 * quotas of a case from the rows of a CaseSnapshot. Subjects and technician are read through
 * Values, which decides whether field values come out plain or escaped for RTF. A sentence grows
 * clause by clause: a clause brings its own leading comma and is left out when its main field is
 * empty, so the rest still reads correctly. Some clauses hang on others, such as a house number on
 * its street. Null fields read as empty text throughout.
 */
#include "DescrizioniPratica.h"

#include "frame/core/CaseSnapshot.h"
#include "frame/core/TextRoutines.h"

#include <QStringList>

namespace MethodsGenerali {

namespace {

    const QString kCrLf = QStringLiteral("\r\n");
    // Province code of a place abroad; it changes the preposition before a birthplace and is
    // normally not printed.
    const QString kForeign = QStringLiteral("EE");

    /// Field values of one sentence, escaped when the sentence is RTF.
    class Values
    {
    public:
        Values(const SnapshotRow& row, bool rtf)
            : m_row(row)
            , m_rtf(rtf)
        {
        }
        // For tests and comparisons, which need the stored text. Text that goes into a sentence
        // takes operator() or out(), so that it is escaped when the sentence is RTF.
        QString raw(const char* field) const { return m_row.text(QLatin1String(field)); }
        QString operator()(const char* field) const { return out(raw(field)); }
        QString out(const QString& text) const { return m_rtf ? escapeRtf(text) : text; }
        QString bold(const QString& name) const
        {
            // The blank after \b ends the control word and is not printed, so the name follows it
            // directly.
            return m_rtf ? QStringLiteral("\\b ") + escapeRtf(name) + QStringLiteral("\\b0") : name;
        }
        QString shortDate(const char* field) const
        {
            return Routine::formatShortDate(m_row.date(QLatin1String(field)));
        }
        QString dateInWords(const char* field) const
        {
            return out(Routine::DataInLettere(m_row.date(QLatin1String(field))));
        }
        // Needs the exact stored word; an empty or different value takes the feminine forms.
        bool masculine() const { return raw("SESSO") == QLatin1String("MASCHILE"); }

    private:
        // Held by reference, so the row has to outlive this object; the callers keep it as a
        // parameter or a local variable.
        const SnapshotRow& m_row;
        bool m_rtf;
    };

    QString gendered(bool masculine, const char* male, const char* female)
    {
        return QString::fromUtf8(masculine ? male : female);
    }

    /// " (PR)" unless the province is empty, or "EE" without the foreign-province flag.
    QString province(const Values& v, const char* field, bool showForeign)
    {
        const QString p = v.raw(field);
        if (p.isEmpty() || (p == kForeign && !showForeign))
            return {};
        return QStringLiteral(" (") + v.out(p) + QLatin1Char(')');
    }

    /// Birth and residence of a person or of the technician (\a clean: place names cleaned
    /// first).
    QString birthAndResidence(const Values& v, bool showForeign, bool clean)
    {
        // Escaping comes last, so that cleaning and capitals work on the real name and never on
        // RTF codes.
        const auto place = [&](const char* field) {
            const QString name = clean ? Routine::PulisciNomeLuogo(v.raw(field)) : v.raw(field);
            return v.out(Routine::MaiuscoleIniziali(name));
        };
        QString s;
        // Province and date of birth appear only with a birthplace. With PDINAS "EE" a man gets ",
        // nato in " instead of ", nato a ", and the bracket is left out unless showForeign is set.
        if (!v.raw("LDINAS").isEmpty()) {
            const bool abroad = v.raw("PDINAS") == kForeign;
            s += v.masculine() ? (abroad ? QStringLiteral(", nato in ") : QStringLiteral(", nato a "))
                               : (abroad ? QStringLiteral(", nata in ") : QStringLiteral(", nata a "));
            s += place("LDINAS") + province(v, "PDINAS", showForeign);
            const QString born = v.dateInWords("DDINAS");
            if (!born.isEmpty())
                s += QStringLiteral(" il giorno ") + born;
        }
        // The fields nest: no street without a town, no number without a street.
        if (!v.raw("LDIRES").isEmpty()) {
            s += QStringLiteral(", residente in ") + place("LDIRES") + province(v, "PDIRES", showForeign);
            if (!v.raw("IDIRES").isEmpty()) {
                s += QStringLiteral(", ") + v("IDIRES");
                if (!v.raw("NCIVICODIRES").isEmpty())
                    s += QStringLiteral(" n. ") + v("NCIVICODIRES");
            }
        }
        // The code is split into groups here, while describeCompany() prints it as stored.
        if (!v.raw("CODFIS").isEmpty())
            s += QStringLiteral(", codice fiscale ") + v.out(codiceFiscaleRaggruppato(v.raw("CODFIS")));
        return s;
    }

    /// The seat block: \a intro + town (cleaned first with \a clean), " (PR)", ", street" and
    /// " n. number" (the street only with a town, the number only with a street).
    QString seat(const Values& v, const QString& intro, bool clean)
    {
        if (v.raw("LSEDELEG").isEmpty())
            return {};
        const QString town = clean ? Routine::PulisciNomeLuogo(v.raw("LSEDELEG")) : v.raw("LSEDELEG");
        QString s = intro + v.out(Routine::MaiuscoleIniziali(town));
        // Unlike province(), this prints the code as it is, "EE" included.
        if (!v.raw("PSEDELEG").isEmpty())
            s += QStringLiteral(" (") + v("PSEDELEG") + QLatin1Char(')');
        if (!v.raw("ISEDELEG").isEmpty()) {
            s += QStringLiteral(", ") + v("ISEDELEG");
            if (!v.raw("NCIVICOSEDELEG").isEmpty())
                s += QStringLiteral(" n. ") + v("NCIVICOSEDELEG");
        }
        return s;
    }

    // Picks a whole clause by exact match with the stored value, since some pairs differ in more
    // than the ending: "CELIBE/NUBILE" gives ", celibe" or ", nubile". An unlisted value adds
    // nothing. The callers append the result without escaping, which works because these texts are
    // plain ASCII; a new entry with an accent would have to go through Values::out().
    QString maritalStatus(const QString& value, bool masculine)
    {
        struct Status
        {
            const char* value;
            const char* male;
            const char* female;
        };
        static const Status statuses[] = {
            { "CONIUGATO/A COMUNIONE BENI", ", coniugato in regime di comunione dei beni",
                ", coniugata in regime di comunione dei beni" },
            { "CONIUGATO/A SEPARAZIONE BENI", ", coniugato in regime di separazione dei beni",
                ", coniugata in regime di separazione dei beni" },
            { "VEDOVO/A", ", vedovo", ", vedova" },
            { "DIVORZIATO/A", ", divorziato", ", divorziata" },
            { "SEPARATO/A LEGALMENTE", ", separato legalmente dal proprio coniuge",
                ", separata legalmente dal proprio coniuge" },
            { "CELIBE/NUBILE", ", celibe", ", nubile" },
        };
        for (const Status& s : statuses)
            if (value == QLatin1String(s.value))
                return gendered(masculine, s.male, s.female);
        return {};
    }

    const char* const kCopyClause
        = " si allega fotocopia semplice di un documento identificativo in corso di validità";

    // Company register numbers appear only together with the court, and the clause on the attached
    // copy only with a representative, because "del quale" refers to that person.
    QString describeCompany(const Values& v, bool bold, bool copyAttached)
    {
        // The unescaped branch is plain text: DescriviSoggetto() builds Values with its RTF switch
        // equal to bold.
        QString s = bold ? v.bold(v.raw("COGNOME-RAGSOC")) : v.raw("COGNOME-RAGSOC");
        s += seat(v, QStringLiteral(", con sede legale in "), false);
        if (!v.raw("TRIBUNALE").isEmpty()) {
            s += QStringLiteral(", iscritta presso il Tribunale di ") + v("TRIBUNALE");
            if (!v.raw("REGIMP").isEmpty())
                s += QStringLiteral(", Reg. Imp. ") + v("REGIMP");
            if (!v.raw("REA").isEmpty())
                s += QStringLiteral(", R.E.A. n. ") + v("REA");
        }
        if (!v.raw("CODFIS").isEmpty())
            s += QStringLiteral(", codice fiscale ") + v("CODFIS");
        if (!v.raw("PIVA").isEmpty())
            s += QStringLiteral(", partita IVA ") + v("PIVA");
        if (!v.raw("LEGALI").isEmpty()) {
            s += QStringLiteral(", rappresentata da ") + v("LEGALI");
            if (copyAttached)
                s += v.out(QStringLiteral(", del quale") + QString::fromUtf8(kCopyClause));
        }
        if (!v.raw("NOTE").isEmpty())
            s += QStringLiteral(", ") + v("NOTE");
        return s;
    }

    QString describePerson(
        const Values& v, bool bold, bool showForeign, bool marital, bool copyAttached, bool identity)
    {
        // Trimmed because the joining blank would be left over when one of the two names is empty.
        const QString name = Routine::trimBlanks(v.raw("COGNOME-RAGSOC") + QLatin1Char(' ') + v.raw("NOME"));
        const bool male = v.masculine();
        QString s = bold ? v.bold(name) : name;
        s += birthAndResidence(v, showForeign, false);
        if (marital && !v.raw("SCIVILE").isEmpty())
            s += maritalStatus(v.raw("SCIVILE"), male);
        const QString nation = v.raw("NAZIONEDIRES");
        // Whatever contains "ITALIA" in any case, such as "Italiana", adds nothing; "FRANCESE"
        // gives ", di cittadinanza francese".
        if (!nation.isEmpty() && !nation.toUpper().contains(QLatin1String("ITALIA")))
            s += QStringLiteral(", di cittadinanza ") + v.out(nation.toLower());
        // The attached copy takes precedence: with it, the details of the document are left out
        // even when identity is set. Without it, they need both a type and a number.
        if (copyAttached) {
            s += v.out((male ? QStringLiteral(", del quale") : QStringLiteral(", della quale"))
                + QString::fromUtf8(kCopyClause));
        } else if (identity && !v.raw("TIPODOCCCF").isEmpty() && !v.raw("NUMDOCCCF").isEmpty()) {
            const QString type = v.raw("TIPODOCCCF").toLower();
            s += QStringLiteral(", ") + v.out(type) + QStringLiteral(" n. ") + v("NUMDOCCCF");
            // Authority and date of issue are printed only as a pair; the expiry below stands on
            // its own.
            if (!v.raw("AUTDOCCCF").isEmpty() && !v.shortDate("DATADOCCCF").isEmpty()) {
                // The participle agrees with the document: masculine for "passaporto", feminine
                // for every other type.
                s += type == QLatin1String("passaporto") ? QStringLiteral(" rilasciato da ")
                                                         : QStringLiteral(" rilasciata da ");
                s += v("AUTDOCCCF") + QStringLiteral(" in data ") + v.shortDate("DATADOCCCF");
            }
            if (!v.shortDate("DATASCADENZACCF").isEmpty())
                s += QStringLiteral(" con scadenza il ") + v.shortDate("DATASCADENZACCF");
        }
        if (!v.raw("LEGALI").isEmpty())
            s += gendered(male, ", rappresentato da ", ", rappresentata da ") + v("LEGALI");
        if (!v.raw("NOTE").isEmpty())
            s += QStringLiteral(", ") + v("NOTE");
        return s;
    }

    QString placeOf(const QString& name)
    {
        return Routine::MaiuscoleIniziali(Routine::PulisciNomeLuogo(name));
    }

    // TIPO must be exactly 1 or 2. A null reads as 0, so such a row belongs to neither kind.
    bool isOfKind(const SnapshotRow& row, bool secondKind)
    {
        return row.integer(QStringLiteral("TIPO")) == (secondKind ? 2 : 1);
    }

} // namespace

QString escapeRtf(const QString& text)
{
    QString s;
    s.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            s += QLatin1Char('\\');
            s += c;
        } else if (u > 127) {
            s += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        } else {
            s += c;
        }
    }
    return s;
}

// Groups of 3, 3, 5 and 5 characters: "ABCDEF12G34H567I" becomes "ABC DEF 12G34 H567I". A code of
// another length, such as a numeric one of 11 digits, is returned unchanged.
QString codiceFiscaleRaggruppato(const QString& code)
{
    if (code.size() != 16)
        return code;
    return code.mid(0, 3) + QLatin1Char(' ') + code.mid(3, 3) + QLatin1Char(' ') + code.mid(6, 5)
        + QLatin1Char(' ') + code.mid(11, 5);
}

// The bold switch also selects RTF: with it the name is bold and the field values are escaped,
// without it the sentence is plain text. A NATURA other than exactly "PERSONA FISICA", even an
// empty one, is described as a company, where the switches for foreign province, marital status
// and identity document have no effect.
QString DescriviSoggetto(const SnapshotRow& subject, bool bold, bool showForeignProvince, bool maritalStatus,
    bool copyAttached, bool identityDocument)
{
    const Values v(subject, bold);
    if (v.raw("NATURA") != QLatin1String("PERSONA FISICA"))
        return describeCompany(v, bold, copyAttached);
    return describePerson(v, bold, showForeignProvince, maritalStatus, copyAttached, identityDocument);
}

// Lists the subjects in the order of the snapshot, one per paragraph, with marital status and
// without the clause on attached copies. The RTF form is a run of paragraphs without a document
// header, so it has to be placed inside an RTF document.
QString DescriviSoggetti(
    const CaseSnapshot& snapshot, bool rtf, bool showForeignProvince, bool identityDocument)
{
    const SnapshotTable& subjects = snapshot.table(QStringLiteral("SOGGETTI"));
    const qsizetype n = subjects.size();
    QString s;
    for (qsizetype i = 0; i < n; ++i) {
        const QString sentence
            = DescriviSoggetto(subjects.at(i), rtf, showForeignProvince, true, false, identityDocument);
        // Of three subjects the first ends with ";", the second with " e" and the last with
        // nothing; a single subject gets no ending.
        const QString end = i == n - 1 ? QString() : i == n - 2 ? QStringLiteral(" e") : QStringLiteral(";");
        // \pard resets the paragraph settings before each entry. The last entry gets no \par or
        // line break, so the text ends right after it.
        if (rtf)
            s += QStringLiteral("\\pard - ") + sentence + end
                + (i == n - 1 ? QString() : QStringLiteral("\\par"));
        else
            s += QStringLiteral(" - ") + sentence + end + (i == n - 1 ? QString() : kCrLf);
    }
    return s;
}

// Persons are listed with surname and first name, other subjects by COGNOME-RAGSOC alone, all
// unescaped. Three names give "A, B e C" as a natural list and "A - B - C" otherwise; no match
// gives an empty text.
QString ElencaNominativiSoggetti(const CaseSnapshot& snapshot, bool secondKind, bool naturalList)
{
    QStringList names;
    for (const SnapshotRow& row : snapshot.table(QStringLiteral("SOGGETTI"))) {
        if (!isOfKind(row, secondKind))
            continue;
        QString name = row.text(QStringLiteral("COGNOME-RAGSOC"));
        if (row.text(QStringLiteral("NATURA")) == QLatin1String("PERSONA FISICA"))
            name += QLatin1Char(' ') + row.text(QStringLiteral("NOME"));
        names.append(name);
    }
    if (!naturalList)
        return names.join(QStringLiteral(" - "));
    QString s;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            s += i == names.size() - 1 ? QStringLiteral(" e ") : QStringLiteral(", ");
        s += names.at(i);
    }
    return s;
}

// Uses the same test as ElencaNominativiSoggetti(), so the count equals the number of names listed
// there.
int ContaSoggettiTipo(const CaseSnapshot& snapshot, bool secondKind)
{
    int count = 0;
    for (const SnapshotRow& row : snapshot.table(QStringLiteral("SOGGETTI")))
        count += isOfKind(row, secondKind) ? 1 : 0;
    return count;
}

// nameOnly wins over brief. The brief form drops birth, residence, tax code and VAT number but
// keeps office, register and insurance. A case without a technician record gives an empty row, so
// no clause is added.
QString DescriviProfessionista(const CaseSnapshot& snapshot, bool bold, bool brief, bool nameOnly)
{
    const SnapshotRow technician = snapshot.record(QStringLiteral("PROFESSIONISTA"));
    const Values v(technician, bold);
    const QString name = Routine::trimBlanks(v.raw("TITOLOPROFESSIONALE") + QLatin1Char(' ') + v.raw("NOME")
        + QLatin1Char(' ') + v.raw("COGNOME-RAGSOC"));
    QString s = bold ? v.bold(name) : name;
    if (nameOnly)
        return s;
    if (!brief) {
        // For the technician the foreign province code is never shown and place names are cleaned,
        // unlike for the subjects.
        s += birthAndResidence(v, false, true);
        if (!v.raw("PIVA").isEmpty())
            s += QStringLiteral(", partita IVA ") + v("PIVA");
    }
    s += seat(v, QStringLiteral(", con studio in "), true);
    // The insurance is part of this block, so it appears only when a register is given.
    if (!v.raw("ALBO").isEmpty()) {
        const bool male = v.masculine();
        s += gendered(male, ", iscritto", ", iscritta");
        // The elided "all'" runs straight into the register name: "Albo dei Geometri" with number
        // "123" gives ", iscritto all'Albo dei Geometri al n. 123". Only the exact title "Agente
        // Immobiliare" takes "nella".
        s += v.raw("TITOLOPROFESSIONALE") == QLatin1String("Agente Immobiliare") ? QStringLiteral(" nella ")
                                                                                 : QStringLiteral(" all'");
        s += v("ALBO");
        if (!v.raw("NUMEROALBO").isEmpty())
            s += QStringLiteral(" al n. ") + v("NUMEROALBO");
        if (!v.raw("ASSICURAZIONEPRESSO").isEmpty()) {
            s += gendered(male, ", assicurato", ", assicurata");
            s += QStringLiteral(" con la compagnia ") + v("ASSICURAZIONEPRESSO")
                + QStringLiteral(", polizza n. ") + v("ASSICURAZIONENUMERO");
            const QString expiry = v.shortDate("ASSICURAZIONEDATA");
            if (!expiry.isEmpty())
                s += QStringLiteral(", con scadenza in data ") + expiry;
        }
    }
    return s;
}

// Replaces every occurrence of three placeholders, matched with their exact case. The checks
// beforehand avoid reading and describing the technician for a text that does not use them. The
// descriptions are inserted in their plain form, without bold or RTF escaping.
QString SostituisciVariabiliProfessionista(const CaseSnapshot& snapshot, const QString& text)
{
    QString s = text;
    if (s.contains(QLatin1String("$ILSOTTOSCRITTOPROFESSIONISTA$"))) {
        // Only "FEMMINILE" selects the feminine form; an empty value gives "Il sottoscritto".
        const bool female = snapshot.record(QStringLiteral("PROFESSIONISTA")).text(QStringLiteral("SESSO"))
            == QLatin1String("FEMMINILE");
        s.replace(QStringLiteral("$ILSOTTOSCRITTOPROFESSIONISTA$"),
            female ? QStringLiteral("La sottoscritta") : QStringLiteral("Il sottoscritto"));
    }
    if (s.contains(QLatin1String("$DATI-PROFESSIONISTA$")))
        s.replace(QStringLiteral("$DATI-PROFESSIONISTA$"),
            Routine::trimBlanks(DescriviProfessionista(snapshot, false, false, false)));
    if (s.contains(QLatin1String("$DATI-BREVI-PROFESSIONISTA$")))
        s.replace(QStringLiteral("$DATI-BREVI-PROFESSIONISTA$"),
            Routine::trimBlanks(DescriviProfessionista(snapshot, false, true, false)));
    return s;
}

QString DescriviUbicazione(const CaseSnapshot& snapshot)
{
    const SnapshotRow dati = snapshot.record(QStringLiteral("DATI"));
    QString s = Routine::MaiuscoleIniziali(dati.text(QStringLiteral("COMUNE"))) + QStringLiteral(" (")
        + dati.text(QStringLiteral("PROVINCIA")) + QStringLiteral("), ")
        + dati.text(QStringLiteral("INDIRIZZO"));
    if (!dati.text(QStringLiteral("NCIVICO")).isEmpty())
        s += QStringLiteral(" n. ") + dati.text(QStringLiteral("NCIVICO"));
    return s;
}

// One line for each property that has a quota text, in table order. FOGLIO 12, MAPPALE 345, SUB 6
// and quota "1/2" give "- Foglio 12, particella 345, sub. 6: 1/2". Joining puts breaks only
// between lines, so the result has none at its end.
QString DescriviQuoteImmobili(const CaseSnapshot& snapshot)
{
    QStringList lines;
    for (const SnapshotRow& p : snapshot.table(QStringLiteral("IMMOBILI"))) {
        const QString quotas = p.text(QStringLiteral("QUOTETESTO"));
        if (quotas.isEmpty())
            continue;
        QString line = QStringLiteral("- Foglio ") + p.text(QStringLiteral("FOGLIO"))
            + QStringLiteral(", particella ") + p.text(QStringLiteral("MAPPALE"));
        if (!p.text(QStringLiteral("SUB")).isEmpty())
            line += QStringLiteral(", sub. ") + p.text(QStringLiteral("SUB"));
        lines.append(line + QStringLiteral(": ") + quotas);
    }
    return lines.join(kCrLf);
}

// The seat comes first and the residence stands in for it. The test is on the prepared name, so a
// seat that cleaning leaves empty also falls back to the residence.
QString LuogoSedeOResidenza(const SnapshotRow& record)
{
    const QString town = placeOf(record.text(QStringLiteral("LSEDELEG")));
    return town.isEmpty() ? placeOf(record.text(QStringLiteral("LDIRES"))) : town;
}

} // namespace MethodsGenerali
