#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TConsensoTicketForm;
}

/// "Consenso al trattamento dati": the statements of a ticket (two) or of remote assistance
/// (three), each an unticked box; OK only with every shown box ticked.
class TConsensoTicketForm : public QDialog
{
    Q_OBJECT

public:
    explicit TConsensoTicketForm(bool teamViewer, QWidget* parent = nullptr);
    ~TConsensoTicketForm() override;

    bool lTeamViewer = false;
    bool lResult = false;

    Ui::TConsensoTicketForm* ui() const { return m_ui.get(); }

private:
    void btnOKClick();

    std::unique_ptr<Ui::TConsensoTicketForm> m_ui;
};

/// Shows the consent dialog modally (\a remota: remote assistance instead of a ticket); true
/// when every shown statement was ticked and OK pressed.
bool ChiediConsenso(bool remota, QWidget* parent = nullptr);
