/*
 * Lets the user pick one string and returns its row. The outcome travels through m_selezione,
 * which scegli() sets before it closes the dialog.
 */
#include "frame/StringListSelection.h"

#include "frame/ModalDialog.h"
#include "ui_StringListSelection.h"

#include <QListWidget>
#include <QPushButton>

TStringListSelectionForm::TStringListSelectionForm(
    const QStringList& elenco, const QString& didascalia, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TStringListSelectionForm>())
{
    ui->setupUi(this);
    ui->cxListBox1->addItems(elenco);
    // An empty list has no row to select, so scegli() then reads a current row of -1.
    if (!elenco.isEmpty())
        ui->cxListBox1->setCurrentRow(0);
    setWindowTitle(didascalia);
    connect(ui->btnOK, &QPushButton::clicked, this, &TStringListSelectionForm::scegli);
    connect(ui->cxListBox1, &QListWidget::itemDoubleClicked, this, &TStringListSelectionForm::scegli);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, [this] {
        m_selezione = -1;
        reject();
    });
}

TStringListSelectionForm::~TStringListSelectionForm() = default;

void TStringListSelectionForm::scegli()
{
    m_selezione = ui->cxListBox1->currentRow();
    accept();
}

int SelezionaDaElenco(const QStringList& elenco, const QString& didascalia, QWidget* parent)
{
    TStringListSelectionForm form(elenco, didascalia, parent);
    EseguiModale(form);
    // The dialog's return code is not needed: closing with Esc never reaches scegli() and leaves
    // -1.
    return form.nSelezione();
}
