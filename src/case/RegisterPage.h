#pragma once

#include "case/CasePage.h"

#include <memory>

class PageFileList;
class QPushButton;

namespace Ui {
class RegisterPage;
}

/// The page "Registro documenti" (`cxTabSheetALLEGATI`): the document register of the case's
/// work folder in `cxGridREGISTRODOCUMENTI` (the file name shown, the full path in the hidden
/// second column), with the scanner button `cxButtonREGISTROSCANNER` and its quality track bar
/// `cxTrackBarREGISTRO`. The register has no dataset: the case window fills the list.
class RegisterPage : public CasePage
{
    Q_OBJECT

public:
    explicit RegisterPage(QWidget* parent = nullptr);
    ~RegisterPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;

    PageFileList* fileList() const;
    QPushButton* scannerButton() const;
    QList<PageCommand> commands() const override;

private:
    std::unique_ptr<Ui::RegisterPage> ui;
};
