#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QTableWidget;
class QPushButton;

namespace Ui {
class TParticelleGraffateForm;
}

/// "Particella graffate": the parcels joined to a property, as the text GRAFFATI
/// (smalldialogs::leggiGraffati, smalldialogs::componiGraffati).
class TParticelleGraffateForm : public QDialog
{
    Q_OBJECT

public:
    explicit TParticelleGraffateForm(const QString& cGraffati, QWidget* parent = nullptr);
    ~TParticelleGraffateForm() override;

    QString cGraffati;
    bool lResult = false;

    QTableWidget* grid() const;
    QPushButton* buttonOK() const;

    void MenuItemAPPENDIClick();
    void MenuItemELIMINAClick();
    void cxButtonOKClick();

private:
    std::unique_ptr<Ui::TParticelleGraffateForm> ui;
};
