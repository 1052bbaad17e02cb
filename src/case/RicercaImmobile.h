#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TRicercaImmobileForm;
}

namespace dataset {
class DataSet;
}

/// The property search "Ricerca immobile": the sheet ("Foglio:"), number ("Numero:") and
/// sub-unit ("Sub:") of the property to find in the dataset given. OK, the default button, is
/// enabled while at least one box holds text; it makes the first property whose FOGLIO, MAPPALE
/// and SUB equal the filled boxes exactly the current one and closes, or shows "Immobile non
/// trovato" and stays open.
class TRicercaImmobileForm : public QDialog
{
    Q_OBJECT

public:
    explicit TRicercaImmobileForm(dataset::DataSet& ClientDataSetTEMP, QWidget* parent = nullptr);
    ~TRicercaImmobileForm() override;

    /// True once a property was found.
    bool lResult = false;

    QLineEdit* foglio() const;
    QLineEdit* numero() const;
    QLineEdit* sub() const;
    QPushButton* buttonOK() const;

    void cxButtonOKClick();

private:
    void updateOK();

    std::unique_ptr<Ui::TRicercaImmobileForm> ui;
    dataset::DataSet& m_immobili;
};
