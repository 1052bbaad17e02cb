#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QComboBox;

namespace Ui {
class TScannerForm;
}

/// "Scansione documenti": the choice of one scanner among several. nResult is the index of the
/// chosen one, -1 until OK.
class TScannerForm : public QDialog
{
    Q_OBJECT

public:
    explicit TScannerForm(const QStringList& sources, QWidget* parent = nullptr);
    ~TScannerForm() override;

    int nResult = -1;
    QComboBox* combo() const;

    void cxButtonOKClick();

private:
    std::unique_ptr<Ui::TScannerForm> ui;
};
