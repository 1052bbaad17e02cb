#pragma once

#include "frame/core/InfoSistema.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TInfoSistemaForm;
}

/// "Informazioni di sistema": the rows of righeInfoSistema() in a two-column list.
class TInfoSistemaForm : public QDialog
{
    Q_OBJECT

public:
    explicit TInfoSistemaForm(const InfoSistema& info, QWidget* parent = nullptr);
    ~TInfoSistemaForm() override;

private:
    std::unique_ptr<Ui::TInfoSistemaForm> ui;
};

/// Shows the information of this computer modally.
void MostraInfoSistema(QWidget* parent = nullptr);
