#pragma once

#include "case/CasePage.h"

#include <QList>
#include <memory>

class PageBinder;
class QComboBox;
class QLineEdit;

namespace analysis {
struct Analysis;
}

namespace Ui {
class ConclusionsPage;
}

/// The page "Conclusioni e giudizi di conformità" (`cxTabSheetCONCLUSIONI`): the final
/// conclusions of the general data `ClientDataSetDATI` and, for each of the eight analyses, a row
/// `dxLayoutAutoCreatedGroup<suffix>_G` with its judgement (shown only; it is chosen on the
/// analysis page) and its cost item `dxLayoutItemCOSTI<suffix>_G` with the regularisation-cost box
/// `cxDBButtonEditCOSTI<suffix>_G` (its "tag" the analysis number); then the total
/// `cxTextEditTOTALECOSTI`, which the case window computes. The judgement boxes only show their
/// value here: they never open their list.
class ConclusionsPage : public CasePage
{
    Q_OBJECT

public:
    explicit ConclusionsPage(QWidget* parent = nullptr);
    ~ConclusionsPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;

    PageBinder* binder() const { return m_binder; }
    QList<PageCommand> commands() const override;

    /// Shows or hides the row of analysis \a a and its cost item, as its state asks.
    void showAnalysis(const analysis::Analysis& a, bool conclusionsVisible, bool costVisible);
    /// Shows \a total in the total of the regularisation costs.
    void setTotalCosts(const QString& total);

    /// \name The controls of analysis \a a (null for an unknown analysis)
    ///@{
    QWidget* conclusionsGroup(const analysis::Analysis& a) const;
    QWidget* costItem(const analysis::Analysis& a) const;
    QComboBox* judgementBox(const analysis::Analysis& a) const;
    ///@}
    QLineEdit* totalCosts() const;

private:
    struct Row
    {
        int number;
        QWidget* group;
        QWidget* costItem;
        QComboBox* judgement;
    };
    const Row* rowOf(const analysis::Analysis& a) const;

    std::unique_ptr<Ui::ConclusionsPage> ui;
    PageBinder* m_binder = nullptr;
    QList<Row> m_rows;
};
