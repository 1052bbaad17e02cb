#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

/// \file
/// The eight analyses of a case and the rule that keeps their completion state and conformity
/// judgement consistent, as pure functions: the case window applies them to the general data
/// (DATI) and shows the results in the analysis tree and on the conclusions page.
///
/// Each analysis keeps three DATI fields named with its suffix: `CHECKANALISI` + suffix, the
/// completion (0 "Da completare", 1 "Completata", 2 "Non applicabile al caso in esame"),
/// `ATTESTAZIONE` + suffix, the judgement (empty or 0 none, 3 "Conforme", 4 "Non conforme ma
/// regolarizzabile", 5 "Non conforme e non regolarizzabile"), and `COSTI` + suffix, the total of
/// its regularisation costs (two decimals).
namespace analysis {

inline constexpr int DaCompletare = 0;
inline constexpr int Completata = 1;
inline constexpr int NonApplicabile = 2;
inline constexpr int NessunGiudizio = 0;
inline constexpr int Conforme = 3;
inline constexpr int NonConformeRegolarizzabile = 4;
inline constexpr int NonConformeNonRegolarizzabile = 5;
/// The status of an analysis that does not apply (shown struck out, without a picture).
inline constexpr int StatoNonApplicabile = -1;

/// One analysis: its number (the IDANALISI of its regularisation costs), its field suffix, the
/// picture number of its analysis-tree node and the controls of the conclusions page.
struct Analysis
{
    int number = 0;
    QString suffix;
    int treePicture = 0;
    const char* conclusionsGroup = nullptr; ///< dxLayoutAutoCreatedGroup<suffix>_G
    const char* costItem = nullptr; ///< dxLayoutItemCOSTI<suffix>_G
    const char* costBox = nullptr; ///< cxDBButtonEditCOSTI<suffix>_G
    const char* judgementBox = nullptr; ///< cxDBImageComboBoxATTESTAZIONE<suffix>_G

    QString completionField() const { return QStringLiteral("CHECKANALISI") + suffix; }
    QString judgementField() const { return QStringLiteral("ATTESTAZIONE") + suffix; }
    QString costField() const { return QStringLiteral("COSTI") + suffix; }
};

/// The eight analyses, in the order LEGALE, IPOCATASTALE, URBANISTICA, IMPIANTI, STRUTTURALE,
/// AMBIENTALE, MANUTENZIONE, SICUREZZA.
const QList<Analysis>& analyses();
/// The analysis with \a suffix (exact, upper case), or null.
const Analysis* analysisBySuffix(const QString& suffix);
/// The analysis whose tree node has picture \a picture, or null (nodes that are no analysis).
const Analysis* analysisByTreePicture(int picture);

/// The status of an analysis: the judgement when it is 3 or more; otherwise -1 when the
/// analysis does not apply (completion 2), else the completion.
/// Examples: (0, 3) → 3; (2, 0) → -1; (2, 4) → 4; (1, 0) → 1.
int StatoAnalisi(int completion, int judgement);

/// The two stored values of one analysis (a null field reads as 0).
struct AnalysisValues
{
    int completion = DaCompletare;
    int judgement = NessunGiudizio;
    friend bool operator==(const AnalysisValues&, const AnalysisValues&) = default;
};

/// Which of the two fields the user changed.
enum class ChangedField {
    Completion,
    Judgement,
};

/// What the rule does after a change: the values to store and whether the record is to be
/// written and posted (a write happens even when the value stays the same, as the rule is a
/// command "set and post", not a comparison).
struct RuleOutcome
{
    AnalysisValues values;
    bool writeCompletion = false; ///< store values.completion, then post
    bool writeJudgement = false; ///< store values.judgement, then post
    friend bool operator==(const RuleOutcome&, const RuleOutcome&) = default;
};

/// The consistency rule, given the values after the user's change of \a changed:
/// - a judgement greater than 2 makes the analysis complete (completion 1);
/// - a completion other than 1 clears the judgement (0).
/// Example: {0, 3} after a judgement change → {1, 3}, writeCompletion.
RuleOutcome applyRule(AnalysisValues after, ChangedField changed);

/// How the conclusions page and the tree show one analysis.
struct AnalysisView
{
    int status = DaCompletare; ///< StatoAnalisi(); -1 for "does not apply"
    bool conclusionsVisible = true; ///< the conclusions group: status is not -1
    bool costVisible = false; ///< the cost item: status is 4
};
AnalysisView viewOf(AnalysisValues values);

/// A stored two-decimal amount in whole cents, rounded half away from zero; null gives 0.
/// Example: 1234.5 → 123450.
qint64 toCents(const QVariant& amount);

/// \a cents with thousands separators and two decimals in \a locale.
/// Example (Italian): 133450 → "1.334,50"; -5 → "-0,05".
QString formatCents(qint64 cents, const QLocale& locale = QLocale());

} // namespace analysis
