/*
 * Reads, writes and checks lists of ownership quotas. leggiQuote() turns the encoded text into
 * rows and componiQuote() turns rows back into text, while verificaQuote() builds both output
 * texts first and then sums the rows by right. The sums go through frazione() and somma(), which
 * share reduce() and report overflow as nullopt rather than wrapping. committenti() stands apart:
 * it turns the case's subjects into ready rows for the dialog. The functions keep no state; each
 * works on what it is given.
 */
#include "case/core/QuoteRules.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldDef.h"

#include <limits>
#include <numeric>

namespace quote {

namespace {

    const QString kRowSep = QStringLiteral("\r\n");
    const QChar kFieldSep = QLatin1Char('\t');
    const QString kOverflow = QStringLiteral(
        "Le quote inserite sono troppo grandi per essere sommate. Correggere dividendi e divisori");

    qint64 lenientInt(const QString& text)
    {
        bool ok = false;
        const qint64 v = text.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }

    // Blanks the separators of the encoded list inside a text, since one left in place would split
    // the field or row when leggiQuote() reads it back.
    QString flat(const QString& text)
    {
        QString out = text;
        for (QChar& c : out) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        }
        return out;
    }

    // An empty right counts as full ownership, as in dirittoInParole().
    bool isFull(const QString& diritto) { return diritto.isEmpty() || diritto == kPienaProprieta; }

    // Works in 128 bits so that the terms of somma() can be reduced before the 64-bit limit is
    // tested. Euclid's algorithm finds the divisor: 6/4 runs through the pairs (6,4), (4,2), (2,0)
    // and gives 3/2. A numerator of 0 makes the divisor equal to the denominator, so 0/5 becomes
    // 0/1 and equals a default Frazione.
    std::optional<Frazione> reduce(__int128 num, __int128 den)
    {
        if (den == 0)
            return std::nullopt;
        if (den < 0) {
            num = -num;
            den = -den;
        }
        __int128 a = num < 0 ? -num : num;
        __int128 b = den;
        while (b != 0) {
            const __int128 t = a % b;
            a = b;
            b = t;
        }
        if (a > 1) {
            num /= a;
            den /= a;
        }
        constexpr __int128 kMax = std::numeric_limits<qint64>::max();
        // The lower limit is -kMax, so a reduced numerator can change sign without overflow.
        if (num > kMax || num < -kMax || den > kMax)
            return std::nullopt;
        return Frazione { qint64(num), qint64(den) };
    }

} // namespace

const QStringList& dirittiOfferti()
{
    static const QStringList list {
        kPienaProprieta,
        kNudaProprieta,
        kUsufrutto,
        QStringLiteral("PROPRIETA' SUPERFICIARIA"),
        QStringLiteral("PROPRIETA' PER L'AREA"),
        QStringLiteral("NUDA PROPRIETA' SUPERFICIARIA"),
        QStringLiteral("NUDA PROPRIETA' PER L'AREA"),
        QStringLiteral("ABITAZIONE"),
        QStringLiteral("ABITAZIONE SU PROPRIETA' SUPERFICIARIA"),
        QStringLiteral("DIRITTO DEL CONCEDENTE"),
        QStringLiteral("DIRITTO DELL'ENFITEUTA"),
        QStringLiteral("SUPERFICIE"),
        QStringLiteral("USO"),
        QStringLiteral("USO SU PROPRIETA' SUPERFICIARIA"),
        QStringLiteral("USUFRUTTO SU PROPRIETA' SUPERFICIARIA"),
        QStringLiteral("USUFRUTTO SU PROPRIETA' PER L'AREA"),
        QStringLiteral("SERVITU'"),
        QStringLiteral("ONERI REALI"),
    };
    return list;
}

QuotaRow nuovaQuota(qint64 ordine)
{
    return QuotaRow { ordine, QStringLiteral("Nuovo soggetto"), QString(), 0, 1, kPienaProprieta };
}

qint64 prossimoOrdine(const QList<QuotaRow>& rows)
{
    qint64 highest = 0;
    for (const QuotaRow& r : rows)
        highest = std::max(highest, r.ordine);
    return highest + 1;
}

QList<QuotaRow> leggiQuote(const QString& cQuote)
{
    QList<QuotaRow> rows;
    const QStringList lines = cQuote.split(kRowSep, Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList f = line.split(kFieldSep);
        // A missing field reads as empty, so a line cut off before DIVORE gets denominator 0, not
        // the default 1, and verificaQuote() reports it as not valid.
        const auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
        rows.append(QuotaRow {
            lenientInt(field(0)), field(1), field(2), lenientInt(field(3)), lenientInt(field(4)), field(5) });
    }
    return rows;
}

QString componiQuote(const QList<QuotaRow>& rows)
{
    QStringList lines;
    for (const QuotaRow& r : rows) {
        lines << QStringList { QString::number(r.ordine), flat(r.soggetto), flat(r.codfis),
            QString::number(r.divendo), QString::number(r.divore), flat(r.diritto) }
                     .join(kFieldSep);
    }
    return lines.join(kRowSep);
}

QString dirittoInParole(const QString& diritto)
{
    if (diritto.isEmpty())
        return QStringLiteral("piena proprietà");
    // Lower case comes first because the patterns are lower case; other apostrophes stay, as in
    // "dell'enfiteuta".
    return diritto.toLower()
        .replace(QLatin1String("a'"), QStringLiteral("à"))
        .replace(QLatin1String("u'"), QStringLiteral("ù"));
}

QString componiQuoteTesto(const QList<QuotaRow>& rows)
{
    QStringList parts;
    for (const QuotaRow& r : rows) {
        if (r.divendo > 0) {
            parts << QStringLiteral("%1 (%2/%3 %4)")
                         .arg(r.soggetto)
                         .arg(r.divendo)
                         .arg(r.divore)
                         .arg(dirittoInParole(r.diritto));
        }
    }
    return parts.join(QLatin1String("; "));
}

QString Frazione::testo() const { return QStringLiteral("%1/%2").arg(num).arg(den); }

std::optional<Frazione> frazione(qint64 num, qint64 den) { return reduce(num, den); }

std::optional<Frazione> somma(const Frazione& a, const Frazione& b)
{
    // For fractions made by reduce() each product stays below 2^126, so the 128-bit sum cannot
    // overflow.
    return reduce(__int128(a.num) * b.den + __int128(b.num) * a.den, __int128(a.den) * b.den);
}

VerificaQuote verificaQuote(const QList<QuotaRow>& rows)
{
    VerificaQuote out;
    // Set before any check, so every return carries both texts; only the equal-shares case clears
    // cQuote later.
    out.cQuote = componiQuote(rows);
    out.cQuoteTesto = componiQuoteTesto(rows);

    bool otherRight = false;
    bool equalShares = true;
    std::optional<Frazione> previousFull;
    Frazione full;
    std::optional<Frazione> bare;
    std::optional<Frazione> usufruct;
    QStringList invalid;
    bool overflow = false;

    for (const QuotaRow& r : rows) {
        // Tested before the denominator, so a row with denominator 0 can set it too; invalid then
        // still forces the question.
        if (r.divendo > 0 && !isFull(r.diritto) && r.diritto != kNudaProprieta && r.diritto != kUsufrutto)
            otherRight = true;
        if (r.divore == 0) {
            invalid << QStringLiteral("Quota non valida: ") + r.soggetto;
            continue;
        }
        const std::optional<Frazione> q = frazione(r.divendo, r.divore);
        if (!q) {
            overflow = true;
            continue;
        }
        // An absent sum starts from 0/1; on overflow the sum keeps its last value and the flag
        // decides the result.
        const auto add = [&](std::optional<Frazione>& sum) {
            const std::optional<Frazione> s = somma(sum.value_or(Frazione()), *q);
            if (s)
                sum = s;
            else
                overflow = true;
        };
        if (isFull(r.diritto)) {
            std::optional<Frazione> f = full;
            add(f);
            full = f.value_or(full);
            // Comparing neighbours is enough for all to be equal. The fractions are reduced, so
            // 1/2 and 2/4 count as the same share, while a 0/1 row next to a 1/1 row breaks the
            // equality.
            if (previousFull && *previousFull != *q)
                equalShares = false;
            previousFull = q;
        } else if (r.diritto == kNudaProprieta) {
            add(bare);
        } else if (r.diritto == kUsufrutto) {
            add(usufruct);
        }
    }

    // Overflow is tested first, since the sums below would be incomplete; it refuses the list even
    // when another right is present.
    if (overflow) {
        out.esito = VerificaQuote::Esito::Traboccamento;
        out.messaggio = kOverflow;
        return out;
    }

    if (otherRight && invalid.isEmpty())
        return out;

    const Frazione b = bare.value_or(Frazione());
    const Frazione u = usufruct.value_or(Frazione());
    // With bare == usufruct, full + (bare + usufruct) / 2 is full + bare.
    bool whole = false;
    // A full sum of 1/2 with 1/2 bare and 1/2 usufruct gives 1/2 + 1/2 = 1/1. Unequal sums are
    // never whole and lead to the question.
    if (b == u) {
        const std::optional<Frazione> total = somma(full, b);
        if (!total) {
            out.esito = VerificaQuote::Esito::Traboccamento;
            out.messaggio = kOverflow;
            return out;
        }
        whole = *total == Frazione { 1, 1 };
    }
    if (whole && invalid.isEmpty()) {
        // A bare or usufruct row keeps the encoded list even with numerator 0, as its sum then
        // exists.
        if (equalShares && !bare && !usufruct)
            out.cQuote.clear();
        return out;
    }

    QStringList lines;
    if (full.num > 0)
        lines << QStringLiteral("Piena proprietà = ") + full.testo();
    if (b.num > 0)
        lines << QStringLiteral("Nuda proprietà = ") + b.testo();
    if (u.num > 0)
        lines << QStringLiteral("Usufrutto = ") + u.testo();
    lines << invalid;
    out.esito = VerificaQuote::Esito::Domanda;
    out.messaggio = QStringLiteral("Le quote inserite non corrispondono all'intero:\r\n\r\n")
        + lines.join(kRowSep) + QStringLiteral("\r\n\r\nSi desidera proseguire?");
    return out;
}

QList<Committente> committenti(const dataset::DataSet& soggetti)
{
    QList<Committente> out;
    if (!soggetti.isActive())
        return out;
    const QList<dataset::FieldDef> defs = soggetti.fieldDefs();
    // Gives -1 for a missing column, which the lambda text below reads as an empty string.
    const auto column = [&defs](const char* name) {
        for (int i = 0; i < defs.size(); ++i) {
            if (defs[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    const int cognome = column("COGNOME-RAGSOC");
    const int nome = column("NOME");
    const int codfis = column("CODFIS");
    const int piva = column("PIVA");
    const int natura = column("NATURA");
    for (int row = 0; row < soggetti.viewRowCount(); ++row) {
        const auto text = [&](int c) { return c >= 0 ? soggetti.textAt(row, c) : QString(); };
        const QString name = (text(cognome) + QLatin1Char(' ') + text(nome)).trimmed();
        const bool legal = text(natura) == QLatin1String("PERSONA GIURIDICA");
        const QString code = legal ? text(piva) : text(codfis);
        // The label shows the whole code, while the row keeps at most its first 16 characters.
        out.append(Committente { name + QStringLiteral(" - ") + code,
            QuotaRow { 0, name, code.left(16), 0, 1, kPienaProprieta } });
    }
    return out;
}

} // namespace quote
