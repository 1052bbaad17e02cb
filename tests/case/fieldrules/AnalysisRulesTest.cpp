/*
 * Checks the rules that tie an analysis's completion state to its judgement, what a view derives
 * from the two, the sums in cents and the table of analyses. One table feeds applyRule with the
 * values as they stand after a change; the other feeds viewOf and StatoAnalisi with the same pair
 * and expects one status from both. Plain tests then cover rounding and formatting of amounts and
 * the lookups by tree picture and suffix. The cases share no state, so their order doesn't matter.
 */
#include "case/core/AnalysisRules.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace analysis;

namespace {

// --- The consistency rule as a table of transitions --------------------------------------------

struct TransitionCase
{
    const char* name;
    AnalysisValues after; // the values once the user's change is stored
    ChangedField changed;
    // The values to end with, then two flags: the first is expected true when a judgement is set,
    // the second when the state becomes one other than Completata.
    RuleOutcome expected;
};

class AnalysisTransition : public ::testing::TestWithParam<TransitionCase>
{
};

TEST_P(AnalysisTransition, KeepsStateAndJudgementConsistent)
{
    const TransitionCase& c = GetParam();
    EXPECT_EQ(applyRule(c.after, c.changed), c.expected);
}

const TransitionCase kTransitions[] = {
    // A judgement completes the analysis, whatever its state was.
    { "conforme_on_da_completare", { DaCompletare, Conforme }, ChangedField::Judgement,
        { { Completata, Conforme }, true, false } },
    { "regolarizzabile_on_non_applicabile", { NonApplicabile, NonConformeRegolarizzabile },
        ChangedField::Judgement, { { Completata, NonConformeRegolarizzabile }, true, false } },
    { "judgement_on_complete_still_writes", { Completata, NonConformeNonRegolarizzabile },
        ChangedField::Judgement, { { Completata, NonConformeNonRegolarizzabile }, true, false } },
    // Clearing the judgement leaves the state alone.
    { "judgement_cleared", { Completata, NessunGiudizio }, ChangedField::Judgement,
        { { Completata, NessunGiudizio }, false, false } },
    // A state other than complete drops the judgement.
    { "back_to_da_completare", { DaCompletare, NonConformeRegolarizzabile }, ChangedField::Completion,
        { { DaCompletare, NessunGiudizio }, false, true } },
    { "not_applicable_without_judgement", { NonApplicabile, NessunGiudizio }, ChangedField::Completion,
        { { NonApplicabile, NessunGiudizio }, false, true } },
    { "complete_keeps_judgement", { Completata, Conforme }, ChangedField::Completion,
        { { Completata, Conforme }, false, false } },
};

INSTANTIATE_TEST_SUITE_P(Rule, AnalysisTransition, ::testing::ValuesIn(kTransitions),
    [](const auto& info) { return std::string(info.param.name); });

// --- Status, conclusions and costs -------------------------------------------------------------

struct ViewCase
{
    const char* name;
    AnalysisValues values;
    // A judgement other than 0 is the status itself; without one the state is, except that 2 turns
    // into -1. So { 1, 4 } gives 4, { 1, 0 } gives 1 and { 2, 0 } gives -1.
    int status;
    bool conclusionsVisible;
    // Expected only with judgement 4, even when the state is 2.
    bool costVisible;
};

class AnalysisStatus : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P(AnalysisStatus, FollowsJudgementThenState)
{
    const ViewCase& c = GetParam();
    const AnalysisView v = viewOf(c.values);
    EXPECT_EQ(v.status, c.status);
    // StatoAnalisi takes the two numbers separately, so the same row also keeps it in step with
    // viewOf.
    EXPECT_EQ(StatoAnalisi(c.values.completion, c.values.judgement), c.status);
    EXPECT_EQ(v.conclusionsVisible, c.conclusionsVisible);
    EXPECT_EQ(v.costVisible, c.costVisible);
}

const ViewCase kViews[] = {
    { "da_completare", { 0, 0 }, 0, true, false },
    { "completata", { 1, 0 }, 1, true, false },
    { "non_applicabile", { 2, 0 }, -1, false, false },
    { "conforme", { 1, 3 }, 3, true, false },
    { "regolarizzabile_shows_cost", { 1, 4 }, 4, true, true },
    { "non_regolarizzabile", { 1, 5 }, 5, true, false },
    // Only a stored file can hold this; the judgement wins over "does not apply".
    { "judgement_wins_over_not_applicable", { 2, 4 }, 4, true, true },
};

INSTANTIATE_TEST_SUITE_P(Status, AnalysisStatus, ::testing::ValuesIn(kViews),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalysisCosts, AreSummedInWholeCents)
{
    // 0.1 + 0.2 in binary floating point is not 0.3; in cents it is.
    EXPECT_EQ(toCents(0.1) + toCents(0.2), 30);
    EXPECT_EQ(toCents(1234.5) + toCents(100.0), 133450);
    // An invalid variant and, below, text that is no number both count as 0, so neither spoils a
    // sum.
    EXPECT_EQ(toCents(QVariant()), 0);
    // Rounded to the nearest cent; cutting off the digits would give -1234.
    EXPECT_EQ(toCents(-12.345), -1235);
    EXPECT_EQ(toCents(QStringLiteral("abc")), 0);
}

TEST(AnalysisCosts, TotalIsShownGroupedWithTwoDecimals)
{
    const QLocale it(QLocale::Italian, QLocale::Italy);
    EXPECT_EQ(formatCents(133450, it), QStringLiteral("1.334,50"));
    EXPECT_EQ(formatCents(0, it), QStringLiteral("0,00"));
    // -5 / 100 is 0 in whole numbers, which has no sign, so the minus has to come from the amount
    // itself.
    EXPECT_EQ(formatCents(-5, it), QStringLiteral("-0,05"));
    EXPECT_EQ(formatCents(123456789012, it), QStringLiteral("1.234.567.890,12"));
    EXPECT_EQ(formatCents(133450, QLocale::c()), QStringLiteral("1,334.50"));
    QLocale noGrouping = it;
    noGrouping.setNumberOptions(QLocale::OmitGroupSeparator);
    // The locale's own option to omit separators is expected to have no effect.
    EXPECT_EQ(formatCents(133450, noGrouping), QStringLiteral("1.334,50"));
}

TEST(Analyses, EachTreeNodeAndSuffixNamesOneAnalysis)
{
    ASSERT_EQ(analyses().size(), 8);
    // Has to be a reference: the lookups are compared by address, and a copy would have another
    // one.
    for (const Analysis& a : analyses()) {
        EXPECT_EQ(analysisByTreePicture(a.treePicture), &a) << a.suffix.toStdString();
        EXPECT_EQ(analysisBySuffix(a.suffix), &a);
        EXPECT_TRUE(QString::fromLatin1(a.conclusionsGroup).contains(a.suffix));
        EXPECT_TRUE(QString::fromLatin1(a.costBox).endsWith(
            QStringLiteral("COSTI") + a.suffix + QStringLiteral("_G")));
    }
    // A picture number that belongs to no analysis yields null.
    EXPECT_EQ(analysisByTreePicture(2), nullptr);
}

} // namespace
