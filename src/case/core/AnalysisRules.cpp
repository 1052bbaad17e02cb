/*
 * Holds the fixed table of analyses and the calculations on their stored values. The lookups hand
 * out pointers into that table; applyRule() turns a user's change into the values to write, and
 * viewOf() reduces a pair of values to a status through StatoAnalisi() and derives visibility from
 * it. Costs are handled as whole cents by toCents() and formatCents(). Apart from the table,
 * nothing is kept between calls.
 */
#include "case/core/AnalysisRules.h"

#include "case/core/CaseControlNames.h"

#include <cmath>

namespace analysis {

namespace cc = casecontrols;

const QList<Analysis>& analyses()
{
    // Built on the first call and kept until the program ends, so the pointers the lookups return
    // stay valid. Tree pictures must stay unique: the lookup stops at the first match.
    static const QList<Analysis> list = {
        { 3, QStringLiteral("LEGALE"), 6, cc::dxLayoutAutoCreatedGroupLEGALE_G, cc::dxLayoutItemCOSTILEGALE_G,
            cc::cxDBButtonEditCOSTILEGALE_G, cc::cxDBImageComboBoxATTESTAZIONELEGALE_G },
        { 1, QStringLiteral("IPOCATASTALE"), 9, cc::dxLayoutAutoCreatedGroupIPOCATASTALE_G,
            cc::dxLayoutItemCOSTIIPOCATASTALE_G, cc::cxDBButtonEditCOSTIIPOCATASTALE_G,
            cc::cxDBImageComboBoxATTESTAZIONEIPOCATASTALE_G },
        { 2, QStringLiteral("URBANISTICA"), 10, cc::dxLayoutAutoCreatedGroupURBANISTICA_G,
            cc::dxLayoutItemCOSTIURBANISTICA_G, cc::cxDBButtonEditCOSTIURBANISTICA_G,
            cc::cxDBImageComboBoxATTESTAZIONEURBANISTICA_G },
        { 4, QStringLiteral("IMPIANTI"), 12, cc::dxLayoutAutoCreatedGroupIMPIANTI_G,
            cc::dxLayoutItemCOSTIIMPIANTI_G, cc::cxDBButtonEditCOSTIIMPIANTI_G,
            cc::cxDBImageComboBoxATTESTAZIONEIMPIANTI_G },
        { 5, QStringLiteral("STRUTTURALE"), 20, cc::dxLayoutAutoCreatedGroupSTRUTTURALE_G,
            cc::dxLayoutItemCOSTISTRUTTURALE_G, cc::cxDBButtonEditCOSTISTRUTTURALE_G,
            cc::cxDBImageComboBoxATTESTAZIONESTRUTTURALE_G },
        { 7, QStringLiteral("AMBIENTALE"), 22, cc::dxLayoutAutoCreatedGroupAMBIENTALE_G,
            cc::dxLayoutItemCOSTIAMBIENTALE_G, cc::cxDBButtonEditCOSTIAMBIENTALE_G,
            cc::cxDBImageComboBoxATTESTAZIONEAMBIENTALE_G },
        { 8, QStringLiteral("MANUTENZIONE"), 23, cc::dxLayoutAutoCreatedGroupMANUTENZIONE_G,
            cc::dxLayoutItemCOSTIMANUTENZIONE_G, cc::cxDBButtonEditCOSTIMANUTENZIONE_G,
            cc::cxDBImageComboBoxATTESTAZIONEMANUTENZIONE_G },
        { 6, QStringLiteral("SICUREZZA"), 24, cc::dxLayoutAutoCreatedGroupSICUREZZA_G,
            cc::dxLayoutItemCOSTISICUREZZA_G, cc::cxDBButtonEditCOSTISICUREZZA_G,
            cc::cxDBImageComboBoxATTESTAZIONESICUREZZA_G },
    };
    return list;
}

const Analysis* analysisBySuffix(const QString& suffix)
{
    for (const Analysis& a : analyses()) {
        if (a.suffix == suffix)
            return &a;
    }
    return nullptr;
}

const Analysis* analysisByTreePicture(int picture)
{
    for (const Analysis& a : analyses()) {
        if (a.treePicture == picture)
            return &a;
    }
    return nullptr;
}

int StatoAnalisi(int completion, int judgement)
{
    // The judgement is tested first, so it outranks a completion of 2; a judgement of 1 or 2 falls
    // through to the completion.
    if (judgement >= Conforme)
        return judgement;
    if (completion == NonApplicabile)
        return StatoNonApplicabile;
    return completion;
}

RuleOutcome applyRule(AnalysisValues after, ChangedField changed)
{
    RuleOutcome out { after, false, false };
    // Only the field the user did not touch is adjusted, so at most one write flag is set.
    // Clearing a judgement leaves the completion alone. Changing the completion of {1, 4} to 2
    // arrives as {2, 4} and leaves as {2, 0} with writeJudgement.
    if (changed == ChangedField::Judgement && after.judgement > NonApplicabile) {
        out.values.completion = Completata;
        out.writeCompletion = true;
    } else if (changed == ChangedField::Completion && after.completion != Completata) {
        out.values.judgement = NessunGiudizio;
        out.writeJudgement = true;
    }
    return out;
}

AnalysisView viewOf(AnalysisValues values)
{
    AnalysisView v;
    v.status = StatoAnalisi(values.completion, values.judgement);
    v.conclusionsVisible = v.status != StatoNonApplicabile;
    v.costVisible = v.status == NonConformeRegolarizzabile;
    return v;
}

qint64 toCents(const QVariant& amount)
{
    if (!amount.isValid() || amount.isNull())
        return 0;
    bool ok = false;
    const double value = amount.toDouble(&ok);
    // Text that is no number counts as zero, and so do infinities and NaN, which llround() cannot
    // turn into an integer.
    if (!ok || !std::isfinite(value))
        return 0;
    // The stored amount already has two decimals; rounding absorbs the binary noise.
    return static_cast<qint64>(std::llround(value * 100.0));
}

QString formatCents(qint64 cents, const QLocale& locale)
{
    const bool negative = cents < 0;
    // Negating the smallest qint64 directly would overflow, so one is added before the negation
    // and put back afterwards: -5 becomes 4, then 5.
    const quint64 magnitude = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
    QLocale grouped = locale;
    // The C locale omits group separators by default; clearing the option brings them back.
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = grouped.toString(static_cast<qulonglong>(magnitude / 100));
    text += grouped.decimalPoint();
    text += QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    if (negative)
        text.prepend(grouped.negativeSign());
    return text;
}

} // namespace analysis
