#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class CostiRegolarizzazione;
class QLabel;
class QPushButton;
class QTableView;

namespace Ui {
class TRegolarizzazioniForm;
}

namespace dataset {
class DataSetModel;
}

/// "Costi per la regolarizzazione": the cost rows of one analysis (CostiRegolarizzazione) with
/// their total. OK saves the rows of every analysis and gives the total back; "Annulla" saves
/// nothing. Every post and delete calls the modified callback (the case's changed flag).
class TRegolarizzazioniForm : public QDialog
{
    Q_OBJECT

public:
    TRegolarizzazioniForm(
        const QString& folder, int nIDAnalisi, std::function<void()> modified, QWidget* parent = nullptr);
    ~TRegolarizzazioniForm() override;

    double nTotale = 0;
    bool lResult = false;

    CostiRegolarizzazione& costi() { return *m_costi; }
    QTableView* grid() const;
    QLabel* totalLabel() const;
    QPushButton* buttonOK() const;

    void MenuItemAPPENDIClick();
    void MenuItemINSERISCIClick();
    void MenuItemDUPLICAClick();
    void MenuItemELIMINAClick();
    void sposta(bool up);
    void cxButtonOKClick();

private:
    void refresh();

    std::unique_ptr<Ui::TRegolarizzazioniForm> ui;
    std::unique_ptr<CostiRegolarizzazione> m_costi;
    dataset::DataSetModel* m_model = nullptr;
};
