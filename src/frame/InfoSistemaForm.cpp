/*
 * Fills a two-column list with the system information while the dialog is constructed, then runs
 * it modally; the values are read once beforehand, so an open dialog does not refresh.
 */
#include "frame/InfoSistemaForm.h"

#include "frame/ModalDialog.h"
#include "ui_InfoSistema.h"

#include <QPushButton>
#include <QTreeWidget>

TInfoSistemaForm::TInfoSistemaForm(const InfoSistema& info, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TInfoSistemaForm>())
{
    ui->setupUi(this);
    for (const auto& [caption, value] : righeInfoSistema(info))
        new QTreeWidgetItem(ui->cxListViewInfoSistema, { caption, value });
    ui->cxListViewInfoSistema->resizeColumnToContents(0);
    connect(ui->btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

// Defaulted here, where ui_InfoSistema.h makes the Ui type complete for the unique_ptr.
TInfoSistemaForm::~TInfoSistemaForm() = default;

void MostraInfoSistema(QWidget* parent)
{
    TInfoSistemaForm form(LeggiInfoSistema(), parent);
    EseguiModale(form);
}
