#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TCalcolaEtaForm;
}

/// "Calcola età usufruttuario": the usufructuary's age at the deed (smalldialogs::etaInAnni). The
/// deed date starts at today; nResult is 0 when cancelled or when a date is missing.
class TCalcolaEtaForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCalcolaEtaForm(QWidget* parent = nullptr);
    ~TCalcolaEtaForm() override;

    int nResult = 0;

    QLineEdit* nascita() const;
    QLineEdit* rogito() const;
    QPushButton* buttonOK() const;

    void cxButtonOKClick();

private:
    std::unique_ptr<Ui::TCalcolaEtaForm> ui;
};
