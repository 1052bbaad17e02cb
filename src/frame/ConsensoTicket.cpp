/*
 * Asks for consent by showing one of two groups of statements from a single form. boxes() defines
 * both groups; the constructor hides the one that does not apply, and btnOKClick() checks only the
 * one on show. ChiediConsenso() returns lResult, which stays false unless OK finds every shown box
 * ticked.
 */
#include "frame/ConsensoTicket.h"

#include "frame/ModalDialog.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/ServizioWeb.h"
#include "ui_ConsensoTicket.h"

#include <QCheckBox>
#include <QLabel>

namespace {

QList<QCheckBox*> boxes(Ui::TConsensoTicketForm& ui, bool remota)
{
    if (remota)
        return { ui.cbRemoto1, ui.cbRemoto2, ui.cbRemoto3 };
    return { ui.cbTicket1, ui.cbTicket2 };
}

} // namespace

TConsensoTicketForm::TConsensoTicketForm(bool teamViewer, QWidget* parent)
    : QDialog(parent)
    , lTeamViewer(teamViewer)
    , m_ui(std::make_unique<Ui::TConsensoTicketForm>())
{
    m_ui->setupUi(this);
    const QList<QCheckBox*> shown = boxes(*m_ui, lTeamViewer);
    for (QCheckBox* box : boxes(*m_ui, !lTeamViewer)) {
        box->setVisible(false);
        // Each box is paired with its label by name, cbTicket1 with lbl_cbTicket1, so a box added
        // to boxes() needs a label named this way in the form.
        findChild<QLabel*>(QStringLiteral("lbl_") + box->objectName())->setVisible(false);
    }
    for (QCheckBox* box : shown) {
        box->setChecked(false);
        // A click on the statement ticks its box.
        auto* text = findChild<QLabel*>(QStringLiteral("lbl_") + box->objectName());
        text->setBuddy(box);
    }
    connect(m_ui->btnOK, &QPushButton::clicked, this, &TConsensoTicketForm::btnOKClick);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->btnVisualizzaCondizioni, &QPushButton::clicked, this,
        [] { ApriPaginaWeb(LeggiImpostazioniWeb().conditionsUrl); });
}

TConsensoTicketForm::~TConsensoTicketForm() = default;

void TConsensoTicketForm::btnOKClick()
{
    for (const QCheckBox* box : boxes(*m_ui, lTeamViewer)) {
        if (!box->isChecked()) {
            // The dialog stays open after the message, with the ticks already made, and one
            // message covers all missing boxes.
            MostraMessaggio(QStringLiteral(
                "Per proseguire è necessario acconsentire alle condizioni per il trattamento dei dati"));
            return;
        }
    }
    lResult = true;
    accept();
}

bool ChiediConsenso(bool remota, QWidget* parent)
{
    TConsensoTicketForm form(remota, parent);
    EseguiModale(form);
    return form.lResult;
}
