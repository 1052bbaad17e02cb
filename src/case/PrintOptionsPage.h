#pragma once

#include "case/CasePage.h"

#include <memory>

class PageBinder;
class QPushButton;

namespace Ui {
class PrintOptionsPage;
}

/// The page "Opzioni di stampa" (`cxTabSheetOPZIONISTAMPA`): the title lines, the page header text, the
/// cover picture and the signature mark of the case's print options `ClientDataSetOPZIONISTAMPA`.
/// The picture buttons `cxButtonADD`, `cxButtonDEL` and `cxButtonVIEW` are placed here; the case
/// window connects them.
class PrintOptionsPage : public CasePage
{
    Q_OBJECT

public:
    explicit PrintOptionsPage(QWidget* parent = nullptr);
    ~PrintOptionsPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;

    PageBinder* binder() const { return m_binder; }
    /// The cover picture's buttons: insert, delete and view.
    QPushButton* addPictureButton() const;
    QPushButton* deletePictureButton() const;
    QPushButton* viewPictureButton() const;
    QList<PageCommand> commands() const override;

private:
    std::unique_ptr<Ui::PrintOptionsPage> ui;
    PageBinder* m_binder = nullptr;
};
