/*
 * Checks the quota arithmetic and texts without any form. A table of cases runs through
 * verificaQuote, which decides whether the shares are accepted, need a question or overflow, and
 * returns the encoded list and the sentence. Separate tests then pin down the helpers: the
 * sentence, the encoding and its reader, exact fractions, and row numbering. The table takes its
 * expected texts from componiQuote and componiQuoteTesto, so only those separate tests prove the
 * formats themselves.
 */
#include "case/core/QuoteRules.h"

#include <gtest/gtest.h>

using namespace quote;

namespace {

const QString P = kPienaProprieta;
const QString N = kNudaProprieta;
const QString U = kUsufrutto;

// Leaves ordine at 0 and the code empty; numbered() supplies the order where a test needs it.
QuotaRow row(const QString& name, qint64 num, qint64 den, const QString& right)
{
    return QuotaRow { 0, name, QString(), num, den, right };
}

// Takes the list by value, so the table's own rows stay unchanged while the copy is numbered from
// 1.
QList<QuotaRow> numbered(QList<QuotaRow> rows)
{
    for (int i = 0; i < rows.size(); ++i)
        rows[i].ordine = i + 1;
    return rows;
}

// The table fills this by position, so reordering the fields breaks the cases. For outcomes other
// than Domanda, lines is ignored and the message is not checked.
struct CheckCase
{
    const char* name;
    QList<QuotaRow> rows;
    VerificaQuote::Esito esito;
    bool quoteKept; ///< cQuote comes back as the encoded rows (else empty)
    QString lines; ///< the question's lines, for Domanda
};

// GoogleTest finds this by argument type and prints the case name on failure instead of the
// object's raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class QuoteCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(QuoteCheckTest, outcomeAndTexts)
{
    const CheckCase& c = GetParam();
    const QList<QuotaRow> rows = numbered(c.rows);
    const VerificaQuote v = verificaQuote(rows);
    EXPECT_EQ(v.esito, c.esito) << v.messaggio.toStdString();
    // The encoded list is expected only where the sentence alone would not do: two equal full
    // halves give an empty string, while 1/2, 1/4, 1/4 keep the list.
    EXPECT_EQ(v.cQuote, c.quoteKept ? componiQuote(rows) : QString());
    EXPECT_EQ(v.cQuoteTesto, componiQuoteTesto(rows));
    if (c.esito == VerificaQuote::Esito::Domanda) {
        EXPECT_EQ(v.messaggio,
            QStringLiteral("Le quote inserite non corrispondono all'intero:\r\n\r\n") + c.lines
                + QStringLiteral("\r\n\r\nSi desidera proseguire?"));
    }
}

using E = VerificaQuote::Esito;

// Accepted cases show the rule: full plus bare ownership must make 1, and so must full plus
// usufruct. Halves of all three pass, but a full half with a bare half lacks usufruct and asks.
// Equality is judged on values, so 1/3 and 2/6 count as equal. A non-zero share of another right
// skips the sum, whereas a zero one does not. A zero denominator is left out of the sum and named
// in the question. The last case has a common denominator beyond 64 bits.
INSTANTIATE_TEST_SUITE_P(Vectors, QuoteCheckTest,
    ::testing::Values(CheckCase { "two_halves_equal", { row("ALFA", 1, 2, P), row("BETA", 1, 2, P) },
                          E::Accettate, false, {} },
        CheckCase { "one_whole_owner", { row("ROSSI MARIO", 1, 1, P) }, E::Accettate, false, {} },
        CheckCase { "unequal_full_shares", { row("A", 1, 2, P), row("B", 1, 4, P), row("C", 1, 4, P) },
            E::Accettate, true, {} },
        CheckCase { "thirds_sum_exactly_one", { row("A", 1, 3, P), row("B", 2, 6, P), row("C", 1, 3, P) },
            E::Accettate, false, {} },
        CheckCase {
            "one_third_and_two_thirds", { row("A", 1, 3, P), row("B", 2, 3, P) }, E::Accettate, true, {} },
        CheckCase { "bare_and_usufruct", { row("A", 1, 1, N), row("B", 1, 1, U) }, E::Accettate, true, {} },
        CheckCase { "mixed_rights_make_one", { row("A", 1, 2, P), row("B", 1, 2, N), row("C", 1, 2, U) },
            E::Accettate, true, {} },
        CheckCase {
            "bare_present_at_zero", { row("A", 1, 1, P), row("B", 0, 1, N) }, E::Accettate, true, {} },
        CheckCase { "other_right_skips_check", { row("A", 1, 1, QStringLiteral("SERVITU'")) }, E::Accettate,
            true, {} },
        CheckCase { "empty_rights_count_as_full", { row("A", 1, 2, {}), row("B", 1, 2, {}) }, E::Accettate,
            false, {} },
        CheckCase {
            "bare_alone", { row("A", 1, 1, N) }, E::Domanda, true, QStringLiteral("Nuda proprietà = 1/1") },
        CheckCase { "full_and_bare_halves", { row("ALFA", 1, 2, P), row("BETA", 1, 2, N) }, E::Domanda, true,
            QStringLiteral("Piena proprietà = 1/2\r\nNuda proprietà = 1/2") },
        CheckCase { "bare_differs_from_usufruct", { row("A", 1, 2, N), row("B", 1, 4, U) }, E::Domanda, true,
            QStringLiteral("Nuda proprietà = 1/2\r\nUsufrutto = 1/4") },
        CheckCase { "five_sixths", { row("A", 2, 3, P), row("B", 1, 6, P) }, E::Domanda, true,
            QStringLiteral("Piena proprietà = 5/6") },
        CheckCase { "more_than_whole", { row("A", 1, 1, P), row("B", 1, 2, P) }, E::Domanda, true,
            QStringLiteral("Piena proprietà = 3/2") },
        CheckCase { "eleven_twelfths", { row("A", 1, 3, P), row("B", 1, 3, P), row("C", 1, 4, P) },
            E::Domanda, true, QStringLiteral("Piena proprietà = 11/12") },
        // Floating point at four decimals would take 3333/10000 three times plus 1/10000 for 1.
        CheckCase { "near_one_is_not_one",
            { row("A", 6666, 10000, P), row("B", 3333, 10000, P), row("C", 1, 20001, P) }, E::Domanda, true,
            QStringLiteral("Piena proprietà = 199999999/200010000") },
        CheckCase { "zero_row_spoils_equal_shares", { row("A", 1, 2, P), row("Nuovo soggetto", 0, 1, P) },
            E::Domanda, true, QStringLiteral("Piena proprietà = 1/2") },
        CheckCase { "zero_numerator_other_right_checked",
            { row("A", 1, 2, P), row("B", 0, 1, QStringLiteral("USO")) }, E::Domanda, true,
            QStringLiteral("Piena proprietà = 1/2") },
        CheckCase { "no_rows", {}, E::Domanda, false, QString() },
        CheckCase { "zero_denominator_left_out", { row("A", 1, 1, P), row("B", 1, 0, P) }, E::Domanda, true,
            QStringLiteral("Piena proprietà = 1/1\r\nQuota non valida: B") },
        CheckCase { "zero_denominator_with_other_right",
            { row("A", 1, 1, QStringLiteral("USO")), row("B", 1, 0, P) }, E::Domanda, true,
            QStringLiteral("Quota non valida: B") },
        CheckCase { "sum_overflows",
            { row("A", 1, 9223372036854775783LL, P), row("B", 1, 9223372036854775643LL, P) },
            E::Traboccamento, true, {} }),
    [](const auto& info) { return std::string(info.param.name); });

// GAMMA has a zero share and disappears, and ZETA's empty right reads as full ownership. The
// apostrophe ending a word becomes an accent, while the one inside L'AREA stays.
TEST(QuoteRules, sentenceSkipsZeroRowsAndWritesRightsInWords)
{
    const QList<QuotaRow> rows { row("ALFA", 1, 2, P), row("BETA", 1, 2, N), row("GAMMA", 0, 1, P),
        row("DELTA", 1, 1, QStringLiteral("SERVITU'")),
        row("EPS", 1, 3, QStringLiteral("PROPRIETA' PER L'AREA")), row("ZETA", 1, 4, {}) };
    EXPECT_EQ(componiQuoteTesto(rows),
        QStringLiteral("ALFA (1/2 piena proprietà); BETA (1/2 nuda proprietà); DELTA (1/1 servitù); "
                       "EPS (1/3 proprietà per l'area); ZETA (1/4 piena proprietà)"));
}

TEST(QuoteRules, encodedListRoundTripsAndToleratesShortAndBadLines)
{
    const QList<QuotaRow> rows { { 1, QStringLiteral("A"), QStringLiteral("RSSMRA80D09H501V"), 1, 2, P },
        { 2, QStringLiteral("B\tC"), {}, 0, 1, {} } };
    const QString text = componiQuote(rows);
    EXPECT_EQ(text, QStringLiteral("1\tA\tRSSMRA80D09H501V\t1\t2\tPIENA PROPRIETA'\r\n2\tB C\t\t0\t1\t"));
    QList<QuotaRow> expected = rows;
    // Tab separates the fields, so one inside a name is written as a space and does not come back.
    expected[1].soggetto = QStringLiteral("B C");
    EXPECT_EQ(leggiQuote(text), expected);

    // Blank lines are dropped, missing fields become empty or 0, unreadable numbers such as uno
    // become 0, and a seventh field is ignored.
    const QList<QuotaRow> odd = leggiQuote(QStringLiteral("\r\n3\tX\r\nx\tY\t\tuno\t4\tUSO\textra\r\n"));
    ASSERT_EQ(odd.size(), 2);
    EXPECT_EQ(odd[0], (QuotaRow { 3, QStringLiteral("X"), {}, 0, 0, {} }));
    EXPECT_EQ(odd[1], (QuotaRow { 0, QStringLiteral("Y"), {}, 0, 4, QStringLiteral("USO") }));
    EXPECT_TRUE(leggiQuote(QString()).isEmpty());
}

TEST(QuoteRules, fractionsReduceAndRefuseOverflow)
{
    EXPECT_EQ(frazione(2, 6), (Frazione { 1, 3 }));
    // The sign moves to the numerator, so a reduced fraction has a positive denominator.
    EXPECT_EQ(frazione(3, -6), (Frazione { -1, 2 }));
    EXPECT_EQ(frazione(1, 0), std::nullopt);
    EXPECT_EQ(somma({ 1, 3 }, { 2, 3 }), (Frazione { 1, 1 }));
    // 1/6 + 1/10 is 16/60, which must come back reduced to 4/15.
    EXPECT_EQ(somma({ 1, 6 }, { 1, 10 }), (Frazione { 4, 15 }));
    constexpr qint64 big = std::numeric_limits<qint64>::max();
    // The exact sum is one above the largest qint64, so there is no result instead of a wrapped
    // one.
    EXPECT_EQ(somma({ big, 1 }, { 1, 1 }), std::nullopt);
    // Large terms whose exact sum reduces back into range are fine.
    EXPECT_EQ(somma({ big - 1, big }, { 1, big }), (Frazione { 1, 1 }));
}

TEST(QuoteRules, newRowsTakeTheNextFreeOrder)
{
    EXPECT_EQ(prossimoOrdine({}), 1);
    // The next number is the highest plus one: 2 and 3 give 4, not the unused 1 and not the row
    // count plus one.
    QList<QuotaRow> rows { nuovaQuota(2), nuovaQuota(3) };
    EXPECT_EQ(prossimoOrdine(rows), 4);
    // A new row starts at 0/1 of full ownership, so it adds nothing to the sum until it is edited.
    EXPECT_EQ(nuovaQuota(4), (QuotaRow { 4, QStringLiteral("Nuovo soggetto"), {}, 0, 1, P }));
}

} // namespace
