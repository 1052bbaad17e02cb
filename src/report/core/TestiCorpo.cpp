/*
 * Turns rows of the case into the Italian sentences of the report body. Text fields pass through
 * campo(), which hands them to testoStampabile() to strip rich text and unprintable characters;
 * amounts are rounded to whole cents by inCentesimi() and written by centesimiInTesto(). The
 * sentence functions join these pieces and leave out many clauses whose field is empty, whose date
 * is unset or whose amount rounds to nothing. The only shared state is Settaggi::FormatSettings,
 * whose separators are read at each call, so they must be set before amounts are written.
 */
#include "TestiCorpo.h"

#include "frame/core/CaseSnapshot.h"
#include "frame/core/Settaggi.h"
#include "frame/core/TextRoutines.h"

#include <QLocale>
#include <cmath>

namespace TestiCorpo {

namespace {

    const QString kCrLf = QStringLiteral("\r\n");

    // Only 0x80 to 0x9F differ from Unicode and need the table. Its zero entries are codes without
    // a character and come back as a null QChar, which the caller drops.
    QChar windows1252(int code)
    {
        static const char16_t high[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
            0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
            0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };
        if (code >= 0x80 && code < 0xA0)
            return high[code - 0x80] ? QChar(high[code - 0x80]) : QChar();
        return QChar(code);
    }

    /// The plain text of a rich-text document: paragraphs and line breaks kept, destinations
    /// (font and colour tables, pictures, "\*" groups) and formatting dropped.
    QString rtfInTesto(const QString& rtf)
    {
        QString out;
        // One flag per open group, on top of a base entry. "{" copies the current flag, so groups
        // inside a skipped one are skipped too; "}" brings back the outer one. The base entry is
        // never removed, so last() is valid even with surplus closing braces.
        QVector<bool> skip { false };
        int skipChars = 0; // characters after "\uN" that stand for it in older readers
        const qsizetype n = rtf.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = rtf.at(i);
            if (c == QLatin1Char('{')) {
                skip.append(skip.last());
                continue;
            }
            if (c == QLatin1Char('}')) {
                if (skip.size() > 1)
                    skip.removeLast();
                continue;
            }
            // Line ends in the RTF source only break up the file; the real ones are the words
            // "par" and "line".
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            if (c != QLatin1Char('\\')) {
                if (skipChars > 0)
                    --skipChars;
                else if (!skip.last())
                    out += c;
                continue;
            }
            if (++i >= n)
                break;
            const QChar d = rtf.at(i);
            if (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}')) {
                if (!skip.last())
                    out += d;
                continue;
            }
            if (d == QLatin1Char('*')) {
                // Marks the whole current group, up to its "}", as a destination that is not body
                // text.
                skip.last() = true;
                continue;
            }
            if (d == QLatin1Char('\'')) {
                // Two hex digits follow: "\'e0" gives "à". Unreadable digits give code 0, whose
                // null character is not added.
                const int code = rtf.mid(i + 1, 2).toInt(nullptr, 16);
                i += 2;
                if (skipChars > 0)
                    --skipChars;
                else if (!skip.last() && !windows1252(code).isNull())
                    out += windows1252(code);
                continue;
            }
            if (!d.isLetter()) {
                // "\~" is a non-breaking space and becomes a plain one; other symbols, such as the
                // optional hyphen "\-", leave nothing.
                if (d == QLatin1Char('~') && !skip.last())
                    out += QLatin1Char(' ');
                continue;
            }
            // A control word is letters, then an optional signed number, then at most one space
            // that belongs to it. In "\par Via" that space is swallowed and the text goes on with
            // "V"; a second space would be text.
            qsizetype j = i;
            while (j < n && rtf.at(j).isLetter())
                ++j;
            const QString word = rtf.mid(i, j - i);
            qsizetype k = j;
            if (k < n && rtf.at(k) == QLatin1Char('-'))
                ++k;
            while (k < n && rtf.at(k).isDigit())
                ++k;
            const QString number = rtf.mid(j, k - j);
            if (k < n && rtf.at(k) == QLatin1Char(' '))
                ++k;
            // One short of the next character, because the loop adds 1 before reading on.
            i = k - 1;
            if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl")
                || word == QLatin1String("stylesheet") || word == QLatin1String("info")
                || word == QLatin1String("pict") || word == QLatin1String("object")) {
                skip.last() = true;
            } else if (skip.last()) {
                continue;
            } else if (word == QLatin1String("par") || word == QLatin1String("line")) {
                out += kCrLf;
            } else if (word == QLatin1String("tab")) {
                out += QLatin1Char(' ');
            } else if (word == QLatin1String("u")) {
                int code = number.toInt();
                if (code < 0)
                    code += 65536;
                out += QChar(char16_t(code));
                skipChars = 1;
            }
        }
        return out;
    }

} // namespace

QString testoStampabile(const QString& text)
{
    if (text.isEmpty())
        return text;
    // The decoded text goes through this function again, because it can still hold characters the
    // loop below must replace or drop: "\'09" decodes to a tab, for instance.
    if (text.startsWith(QLatin1String("{\\rtf")))
        return testoStampabile(rtfInTesto(text));
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // CR LF, a lone CR and a lone LF each become one CR LF; the LF of a pair is stepped over
        // so that it does not count twice.
        if (c == QLatin1Char('\r')) {
            out += kCrLf;
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += kCrLf;
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1Char(' ');
        } else if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !(c.unicode() >= 0x80 && c.unicode() < 0xA0)
            && c.category() != QChar::Other_Format) {
            // What reaches none of the branches is dropped: control characters, DEL, U+0080 to
            // U+009F and invisible format characters such as the soft hyphen.
            out += c;
        }
    }
    return out;
}

// Emptiness is best tested on this result, not on the raw field: a field holding only control
// characters is empty here.
QString campo(const SnapshotRow& row, const QString& field) { return testoStampabile(row.text(field)); }

// Halves round away from zero: 0.125 gives 13 and -0.125 gives -13. Amounts are also compared with
// zero in this form, so that 0.004 counts as nothing.
qint64 inCentesimi(double amount) { return qint64(std::llround(amount * 100.0)); }

QString centesimiInTesto(qint64 cents)
{
    // A separator that is not set falls back to the Italian one, "." here and "," below.
    const QChar thousands = Settaggi::FormatSettings.ThousandSeparator.isNull()
        ? QLatin1Char('.')
        : Settaggi::FormatSettings.ThousandSeparator;
    const QChar decimals = Settaggi::FormatSettings.DecimalSeparator.isNull()
        ? QLatin1Char(',')
        : Settaggi::FormatSettings.DecimalSeparator;
    const bool negative = cents < 0;
    // Adding 1 before the sign change keeps the lowest qint64 from overflowing, as its positive
    // value does not fit: -5 gives -(-4) + 1 = 5.
    const quint64 value = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
    QString whole = QString::number(value / 100);
    // Goes from right to left so that earlier insertions do not shift later positions: 1234567
    // gets a point at 4, then at 1, giving "1.234.567". Three digits or fewer start at 0 or below
    // and get none.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, thousands);
    // The cents are padded to two digits: 5 gives "0,05".
    return (negative ? QStringLiteral("-") : QString()) + whole + decimals
        + QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
}

// Rounding comes before the sign is read, so -0.004 is written "0,00" without a minus.
QString importo(double amount) { return centesimiInTesto(inCentesimi(amount)); }

QString numeroGenerale(double value)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0,3". No thousands separators
    // are added, and values from 1e15 up come out with an exponent.
    QString s = QString::number(value, 'g', 15);
    const QChar decimals = Settaggi::FormatSettings.DecimalSeparator.isNull()
        ? QLatin1Char(',')
        : Settaggi::FormatSettings.DecimalSeparator;
    s.replace(QLatin1Char('.'), decimals);
    return s;
}

QString giudizio(int value)
{
    switch (value) {
    case 3:
        return QStringLiteral("CONFORME");
    case 4:
        return QStringLiteral("NON CONFORME MA REGOLARIZZABILE");
    case 5:
        return QStringLiteral("NON CONFORME E NON REGOLARIZZABILE");
    // Any other code gives an empty text, which the caller can tell from a judgement.
    default:
        return QString();
    }
}

namespace {

    /// \a prefix + the field when it is not empty.
    QString se(const SnapshotRow& row, const char* field, const char* prefix, const char* suffix = "")
    {
        const QString value = campo(row, QLatin1String(field));
        if (value.isEmpty())
            return QString();
        // Prefix and suffix are read as UTF-8, so accented literals such as ", qualità " come out
        // right.
        return QString::fromUtf8(prefix) + value + QString::fromUtf8(suffix);
    }

    // Does not test the date; where a missing one must drop the clause, the caller asks
    // dataImpostata() first.
    QString inLettere(const SnapshotRow& row, const char* field)
    {
        return Routine::DataInLettere(row.date(QLatin1String(field)));
    }

    bool dataImpostata(const SnapshotRow& row, const char* field)
    {
        return row.date(QLatin1String(field)).isValid();
    }

} // namespace

QString fraseImmobile(const SnapshotRow& p)
{
    // Any value other than "CT", even an empty one, is treated as a building. With default
    // separators, a CT row with sheet 5, parcel 120 and RENDITA 12.5 gives "- Catasto Terreni,
    // foglio 5, particella 120, reddito dominicale € 12,50".
    const bool land = campo(p, QStringLiteral("CATASTO")) == QLatin1String("CT");
    QString s = land ? QStringLiteral("- Catasto Terreni") : QStringLiteral("- Catasto Fabbricati");
    s += QStringLiteral(", foglio ") + campo(p, QStringLiteral("FOGLIO")) + QStringLiteral(", particella ")
        + campo(p, QStringLiteral("MAPPALE"));
    s += se(p, "SUB", ", sub. ");
    // For land, UBICAZIONE is printed as the quality of the parcel; for buildings the field is
    // left out of this sentence.
    if (land)
        s += se(p, "UBICAZIONE", ", qualità ");
    s += se(p, "CATEGORIA", ", categoria ") + se(p, "CLASSE", ", classe ")
        + se(p, "CONSISTENZA", ", consistenza ");
    const double rendita = p.number(QStringLiteral("RENDITA"));
    // Compared in cents, so an amount that would print as "0,00" drops its clause.
    if (inCentesimi(rendita) > 0)
        s += (land ? QStringLiteral(", reddito dominicale") : QStringLiteral(", rendita catastale"))
            + QStringLiteral(" € ") + importo(rendita);
    const double ral = p.number(QStringLiteral("RAL"));
    if (land && inCentesimi(ral) > 0)
        s += QStringLiteral(", reddito agrario € ") + importo(ral);
    s += se(p, "GRAFFATITESTO", ", ");
    const double valore = p.number(QStringLiteral("VALORECATASTALE"));
    if (inCentesimi(valore) > 0)
        s += QStringLiteral(", valore catastale € ") + importo(valore);
    if (land)
        s += se(p, "ZONATESTO", ", classificato in Zona urbanistica ");
    return s;
}

namespace {

    /// " registrato a ... al n. ..." (\a ending "o" or "a"), with the volume when there is one.
    QString registrazione(const SnapshotRow& a, const char* ending)
    {
        // arg() works on the literal alone, before the fields are joined, so a "%1" inside a field
        // stays as typed. The leading space lets the clause follow directly on the text before it.
        return QStringLiteral(" registrat%1 a ").arg(QLatin1String(ending))
            + campo(a, QStringLiteral("REGISTRATOPRESSO")) + QStringLiteral(" in data ")
            + inLettere(a, "REGISTRATODATA") + QStringLiteral(" al n. ")
            + campo(a, QStringLiteral("REGISTRATONUM")) + se(a, "REGISTRATOVOLUME", ", vol. ");
    }

    /// " e trascritto presso ..." (\a ending "o" or "a") when the deed was transcribed.
    QString trascrizione(const SnapshotRow& a, const char* ending)
    {
        // The registry office decides: without it the date and number are not printed either.
        if (campo(a, QStringLiteral("TRASCRITTOPRESSO")).isEmpty())
            return QString();
        return QStringLiteral(" e trascritt%1 presso la Conservatoria dei RR.II. di ")
                   .arg(QLatin1String(ending))
            + campo(a, QStringLiteral("TRASCRITTOPRESSO")) + QStringLiteral(" in data ")
            + inLettere(a, "TRASCRITTODATA") + QStringLiteral(" al n. ")
            + campo(a, QStringLiteral("TRASCRITTONUM"));
    }

} // namespace

QString fraseAtto(const SnapshotRow& a)
{
    const int dividendo = a.integer(QStringLiteral("DIVENDO"));
    const int divisore = a.integer(QStringLiteral("DIVORE"));
    // Both parts of the share must be at least 1; otherwise the share and the DIRITTO are left out
    // together. 1 and 2 give "- Per la quota pari a 1/2 " and then the right.
    QString s = dividendo >= 1 && divisore >= 1
        ? QStringLiteral("- Per la quota pari a %1/%2 ").arg(dividendo).arg(divisore)
            + campo(a, QStringLiteral("DIRITTO")) + QStringLiteral(", tramite ")
        : QStringLiteral("- ");
    const QString tipologia = campo(a, QStringLiteral("TIPOLOGIA"));
    // These two kinds have no notary clause. They are feminine nouns, hence the ending "a", and
    // their registration appears only when its office is filled in.
    if (tipologia == QLatin1String("Dichiarazione di successione")
        || tipologia == QLatin1String("Riunione di usufrutto")) {
        s += tipologia.toLower() + se(a, "NOTE", " ");
        if (!campo(a, QStringLiteral("REGISTRATOPRESSO")).isEmpty())
            s += registrazione(a, "a");
        s += trascrizione(a, "a");
    } else {
        // "Altro" is only a placeholder, so the description takes its place. The text is put in
        // lower case because it stands in mid-sentence. The ending is "o" here, and the
        // registration clause is written without a test.
        s += (tipologia == QLatin1String("Altro") ? campo(a, QStringLiteral("DESCRIZIONE")) : tipologia)
                 .toLower()
            + QStringLiteral(" a rogito Notaio ") + campo(a, QStringLiteral("NOTAIONOME"))
            + QStringLiteral(" di ") + campo(a, QStringLiteral("NOTAIOCOMUNE")) + QStringLiteral(" in data ")
            + inLettere(a, "NOTAIODATA") + QStringLiteral(", repertorio ")
            + campo(a, QStringLiteral("NOTAIOREP")) + QStringLiteral(", raccolta ")
            + campo(a, QStringLiteral("NOTAIORAC")) + QLatin1Char(',') + registrazione(a, "o")
            + trascrizione(a, "o");
    }
    // NOTE2 closes the sentence in both branches, while NOTE is used only in the first, right
    // after the kind.
    return s + se(a, "NOTE2", ": ");
}

QString fraseUrbanistica(const SnapshotRow& u)
{
    QString s = QStringLiteral("- ") + campo(u, QStringLiteral("TIPOPRATICAEDILIZIA"));
    const bool domanda = dataImpostata(u, "DATAPRATICAEDILIZIA");
    // The date of the authorising document decides the form. With it, number and date lead and the
    // application follows in brackets if dated; with the application date alone, its protocol
    // number takes that place; with neither, no number is printed.
    if (dataImpostata(u, "DATADOCAUTORIZZATIVO")) {
        s += QStringLiteral(" n. ") + campo(u, QStringLiteral("NUMERODOCAUTORIZZATIVO"))
            + QStringLiteral(" del ") + inLettere(u, "DATADOCAUTORIZZATIVO");
        if (domanda)
            s += QStringLiteral(" (domanda in data ") + inLettere(u, "DATAPRATICAEDILIZIA")
                + QStringLiteral(", prot.") + campo(u, QStringLiteral("NUMEROPRATICAEDILIZIA"))
                + QLatin1Char(')');
    } else if (domanda) {
        s += QStringLiteral(", prot.") + campo(u, QStringLiteral("NUMEROPRATICAEDILIZIA"))
            + QStringLiteral(" del ") + inLettere(u, "DATAPRATICAEDILIZIA");
    }
    return s + se(u, "NOTE", ": ");
}

QString fraseDocumento(const SnapshotRow& d)
{
    QString s
        = QStringLiteral("- ") + campo(d, QStringLiteral("TIPOLOGIA")) + se(d, "REDATTORE", ", redatto da ");
    if (dataImpostata(d, "DATA"))
        s += QStringLiteral(" in data ") + inLettere(d, "DATA");
    return s + se(d, "NOTE", ": ");
}

QString fraseUbicazione(const SnapshotRow& d)
{
    const auto text = [&d](const char* field) { return campo(d, QLatin1String(field)); };
    QString s = QStringLiteral("Immobile sito in ") + Routine::MaiuscoleIniziali(text("COMUNE"))
        + QStringLiteral(" (") + text("PROVINCIA") + QLatin1Char(')');
    if (!text("FRAZIONE").isEmpty())
        s += QStringLiteral(", ") + text("FRAZIONE");
    // The house number depends on the street: without INDIRIZZO, NCIVICO is not printed.
    if (!text("INDIRIZZO").isEmpty()) {
        s += QStringLiteral(", ") + text("INDIRIZZO");
        if (!text("NCIVICO").isEmpty())
            s += QStringLiteral(" n. ") + text("NCIVICO");
    }
    if (!text("PIANO").isEmpty())
        s += QStringLiteral(", piano ") + text("PIANO");
    if (!text("SCALA").isEmpty())
        s += QStringLiteral(", scala ") + text("SCALA");
    if (!text("INTERNO").isEmpty())
        s += QStringLiteral(", int. ") + text("INTERNO");
    return s + QLatin1Char('.');
}

QString fraseSopralluogo(const SnapshotRow& visit)
{
    // NOTE is the main text of the visit here, not an addition at the end as in the other
    // sentences.
    QString s = QStringLiteral("- ") + campo(visit, QStringLiteral("NOTE"));
    if (visit.date(QStringLiteral("DATA")).isValid())
        s += QStringLiteral(" in data ") + Routine::DataInLettere(visit.date(QStringLiteral("DATA")));
    return s;
}

QString fraseIpocatastale(const SnapshotRow& row)
{
    QString s = QStringLiteral("- ") + campo(row, QStringLiteral("DESCRIZIONE"));
    if (row.date(QStringLiteral("DATA")).isValid())
        s += QStringLiteral(" in data ") + Routine::DataInLettere(row.date(QStringLiteral("DATA")));
    if (!campo(row, QStringLiteral("NOTE")).isEmpty())
        s += QStringLiteral(": ") + campo(row, QStringLiteral("NOTE"));
    return s;
}

// The caller picks the field shown in brackets; when it is empty the brackets go too.
QString fraseDescrizioneENote(const SnapshotRow& row, const QString& field)
{
    QString s = QStringLiteral("- ") + campo(row, QStringLiteral("DESCRIZIONE"));
    if (!campo(row, field).isEmpty())
        s += QStringLiteral(" (") + campo(row, field) + QLatin1Char(')');
    return s;
}

QString fraseAltro(const SnapshotRow& row)
{
    QString s = QStringLiteral("- ") + campo(row, QStringLiteral("DESCRIZIONE"));
    // The notes start on a line of their own, with the CR LF that testoStampabile() also gives
    // out.
    if (!campo(row, QStringLiteral("NOTE")).isEmpty())
        s += kCrLf + campo(row, QStringLiteral("NOTE"));
    return s;
}

QString fraseLocazione(const SnapshotRow& d)
{
    const QDate expiry = d.date(QStringLiteral("DATASCADENZALOCAZIONE"));
    // The date is in figures here, unlike the other sentences: 5 March 2024 gives "05/03/2024".
    // Without a valid date the lease is still stated, only without its expiry.
    return expiry.isValid() ? QStringLiteral("L'immobile risulta locato con contratto in scadenza in data ")
            + expiry.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('.')
                            : QStringLiteral("L'immobile risulta locato.");
}

} // namespace TestiCorpo
