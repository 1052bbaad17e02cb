/*
 * Asks for two dates and leaves the age in whole years in nResult. The dialog closes with OK only
 * when both dates parse and are in order; otherwise it shows a message and stays open for
 * correction.
 */
#include "case/CalcolaEta.h"

#include "case/core/SmallDialogRules.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/TextRoutines.h"
#include "ui_CalcolaEta.h"

#include <QPushButton>

TCalcolaEtaForm::TCalcolaEtaForm(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TCalcolaEtaForm>())
{
    ui->setupUi(this);
    setFixedSize(sizeHint());
    ui->cxDateEditROGITO->setText(Routine::formatShortDate(Oggi()));
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TCalcolaEtaForm::cxButtonOKClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, [this] {
        nResult = 0;
        reject();
    });
}

TCalcolaEtaForm::~TCalcolaEtaForm() = default;

QLineEdit* TCalcolaEtaForm::nascita() const { return ui->cxDateEditDATA; }
QLineEdit* TCalcolaEtaForm::rogito() const { return ui->cxDateEditROGITO; }
QPushButton* TCalcolaEtaForm::buttonOK() const { return ui->cxButtonOK; }

void TCalcolaEtaForm::cxButtonOKClick()
{
    const QDate birth = Routine::parseShortDate(ui->cxDateEditDATA->text(), Oggi());
    const QDate deed = Routine::parseShortDate(ui->cxDateEditROGITO->text(), Oggi());
    // Equal dates are accepted and give age 0, which the case window's age command treats like a
    // cancelled dialog.
    if (!birth.isValid() || !deed.isValid() || birth > deed) {
        MostraMessaggio(QStringLiteral("Inserire una data di nascita e una data del rogito valide, "
                                       "la nascita non successiva al rogito"));
        return;
    }
    // The result is set before accept(), so it is ready when the caller's modal call returns.
    nResult = smalldialogs::etaInAnni(birth, deed);
    accept();
}
