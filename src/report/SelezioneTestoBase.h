#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QListWidget;

namespace Ui {
class TSelezioneTestoBaseForm;
}

/// The dialog "Selezione testo base di riferimento": the base texts of the base-text folder, one
/// of which is the model of a new base text ("Conferma" or a double click, then the new name),
/// and "Elimina" in the list's popup menu for the texts that are not built in.
///
/// Creating copies the model under the new name (never over an existing file) and closes with
/// the new path in cResult(); deleting removes the file. Both rebuild the main window's
/// base-text menus at once. A refused name, a failed copy and a failed deletion are reported
/// and the dialog stays as it was.
class TSelezioneTestoBaseForm : public QDialog
{
    Q_OBJECT

public:
    /// \a cTestiPath: the base-text folder. \a aggiornaMenu rebuilds the main window's
    /// base-text menus from the folder (may be empty).
    TSelezioneTestoBaseForm(
        const QString& cTestiPath, std::function<void()> aggiornaMenu, QWidget* parent = nullptr);
    ~TSelezioneTestoBaseForm() override;

    /// The path of the base text created, or empty.
    QString cResult() const { return m_result; }

    /// Lists the base texts and selects the first.
    void FormShow();
    void cxButtonOKClick();
    void cxButtonCHIUDIClick();
    void Elimina1Click();

    QListWidget* cxListBox1() const;

private:
    std::unique_ptr<Ui::TSelezioneTestoBaseForm> ui;
    QString m_folder;
    std::function<void()> m_aggiornaMenu;
    QString m_result;
};

/// Shows the selection dialog modally over the base-text folder `cTestiPath`; the path of the
/// new base text, or empty when none was created.
QString MostraSelezioneTestoBase(std::function<void()> aggiornaMenu, QWidget* parent = nullptr);
