#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TStringListSelectionForm;
}

/// The list picker "Selezione": one string of a list. "OK" or a double click takes the selected
/// string, "Annulla" none.
class TStringListSelectionForm : public QDialog
{
    Q_OBJECT

public:
    /// Fills the list with \a elenco, selects the first string and sets the caption.
    TStringListSelectionForm(const QStringList& elenco, const QString& didascalia, QWidget* parent = nullptr);
    ~TStringListSelectionForm() override;

    /// The index of the chosen string, -1 for none (the starting value, "Annulla", an empty list).
    int nSelezione() const { return m_selezione; }

private:
    void scegli();

    std::unique_ptr<Ui::TStringListSelectionForm> ui;
    int m_selezione = -1;
};

/// Shows the list picker modally; the index of the chosen string of \a elenco, or -1.
int SelezionaDaElenco(const QStringList& elenco, const QString& didascalia, QWidget* parent = nullptr);
