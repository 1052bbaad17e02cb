#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace Ui {
class TFormulaForm;
}

/**
 * @brief The row whose formula is edited, as the formula dialog sees it.
 *
 * The caller adapts its dataset: fieldText() reads a field of the current row (empty when null),
 * storeField() puts the row in edit mode, sets the field (an empty text empties it) and posts.
 */
class FormulaRecord
{
public:
    virtual ~FormulaRecord() = default;
    virtual QString fieldText(const QString& fieldName) const = 0;
    virtual void storeField(const QString& fieldName, const QString& text) = 0;
};

namespace dataset {
class DataSet;
}

/// FormulaRecord over the current record of a dataset: the text of a field (empty when null), and
/// a text stored with edit, assignment (an empty text leaves the field null) and post. An unknown
/// field reaches the caller as dataset::DataSetError.
class DataSetFormulaRecord : public FormulaRecord
{
public:
    explicit DataSetFormulaRecord(dataset::DataSet& dataSet)
        : m_dataSet(dataSet)
    {
    }

    QString fieldText(const QString& fieldName) const override;
    void storeField(const QString& fieldName, const QString& text) override;

private:
    dataset::DataSet& m_dataSet;
};

/**
 * @brief Modal editor of the formula of one numeric field of a row.
 *
 * The formula lives in the field "FORMULA" + cCampo (FORMULASUPLORDA for SUPLORDA). The value is
 * shown while typing; the context menu inserts function templates. "Salva" refuses a formula that
 * does not evaluate and otherwise stores the trimmed text in the row; "Annulla" and Esc leave the
 * row alone. nRisultato() is the value for the caller to store in the field itself: the saved
 * formula's value, 0 for an empty formula, the value at opening after a cancel.
 */
class TFormulaForm : public QDialog
{
    Q_OBJECT

public:
    TFormulaForm(const QString& cCampo, FormulaRecord& ClientDataSetTEMP, double nOldRisultato,
        QWidget* parent = nullptr);
    ~TFormulaForm() override;

    double nRisultato() const { return m_nRisultato; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ScriviRisultato();
    void ScriviFormulaInMemo(const QString& formulaTemplate);
    void Incolla1Click(QAction* item);
    void cxButtonSALVAClick();
    void cxButtonANNULLAClick();
    bool cxMemoFORMULAKeyPress(QKeyEvent* event);
    void buildPopupMenu();

    std::unique_ptr<Ui::TFormulaForm> m_ui;
    QMenu* m_popupMenu = nullptr;
    QString m_cCampo;
    FormulaRecord& m_record;
    double m_nOldRisultato = 0.0;
    double m_nRisultato = 0.0;
    bool m_shown = false;
};

/// Opens the formula dialog on the current row and returns the value for the field cCampo.
double MostraFormula(
    const QString& cCampo, FormulaRecord& ClientDataSetTEMP, double nOldRisultato, QWidget* parent = nullptr);
