/*
 * Asks for sheet, number and sub-unit and moves the given dataset to the matching property. The
 * boxes drive the OK button through updateOK, and a successful search leaves its result in the
 * dataset's position and in lResult.
 */
#include "case/RicercaImmobile.h"

#include "case/core/PropertySearch.h"
#include "frame/MethodsGenerali.h"
#include "frame/core/RoutineMessaggi.h"
#include "ui_RicercaImmobile.h"

#include <QLineEdit>
#include <QPushButton>

// The dataset is held by reference and must outlive the dialog.
TRicercaImmobileForm::TRicercaImmobileForm(dataset::DataSet& ClientDataSetTEMP, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TRicercaImmobileForm>())
    , m_immobili(ClientDataSetTEMP)
{
    ui->setupUi(this);
    for (QLineEdit* box : { ui->cxTextEditFOGLIO, ui->cxTextEditMAPPALE, ui->cxTextEditSUB })
        connect(box, &QLineEdit::textChanged, this, &TRicercaImmobileForm::updateOK);
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TRicercaImmobileForm::cxButtonOKClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &TRicercaImmobileForm::reject);
    MethodsGenerali::installHandlers(this, MethodsGenerali::Handler::Keys);
    // No textChanged has arrived yet, so the button's first state is set by hand.
    updateOK();
}

TRicercaImmobileForm::~TRicercaImmobileForm() = default;

QLineEdit* TRicercaImmobileForm::foglio() const { return ui->cxTextEditFOGLIO; }
QLineEdit* TRicercaImmobileForm::numero() const { return ui->cxTextEditMAPPALE; }
QLineEdit* TRicercaImmobileForm::sub() const { return ui->cxTextEditSUB; }
QPushButton* TRicercaImmobileForm::buttonOK() const { return ui->cxButtonOK; }

// Runs at every change of a box, with the search rule kept in canSearch.
void TRicercaImmobileForm::updateOK()
{
    ui->cxButtonOK->setEnabled(propertysearch::canSearch(foglio()->text(), numero()->text(), sub()->text()));
}

void TRicercaImmobileForm::cxButtonOKClick()
{
    // This method is public and can be called without the button, so the button's state is checked
    // again.
    if (!ui->cxButtonOK->isEnabled())
        return;
    if (propertysearch::locateProperty(m_immobili, foglio()->text(), numero()->text(), sub()->text())) {
        lResult = true;
        accept();
        return;
    }
    MostraMessaggio(QStringLiteral("Immobile non trovato"));
}
