/*
 * Lists the given names in a fixed-size dialog and keeps the row picked when OK is pressed.
 */
#include "case/Scanner.h"

#include "ui_Scanner.h"

#include <QPushButton>

TScannerForm::TScannerForm(const QStringList& sources, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TScannerForm>())
{
    ui->setupUi(this);
    setFixedSize(sizeHint());
    ui->cxComboBoxSOURCE->addItems(sources);
    ui->cxComboBoxSOURCE->setCurrentIndex(sources.isEmpty() ? -1 : 0);
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TScannerForm::cxButtonOKClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &TScannerForm::reject);
}

TScannerForm::~TScannerForm() = default;

QComboBox* TScannerForm::combo() const { return ui->cxComboBoxSOURCE; }

void TScannerForm::cxButtonOKClick()
{
    // Stored only here, so closing otherwise leaves -1; an empty list has index -1 too, and OK
    // then reads like a cancel.
    nResult = ui->cxComboBoxSOURCE->currentIndex();
    accept();
}
