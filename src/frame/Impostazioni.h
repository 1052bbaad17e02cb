#pragma once

#include "frame/core/HintCommands.h"
#include "frame/core/SettingsTables.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

namespace Ui {
class TImpostazioniForm;
}
namespace dataset {
class DataSet;
class DataSetModel;
class FieldBinder;
}
class QMenu;

/// What the settings dialog uses of the rest of the program.
struct ImpostazioniContext
{
    /// The municipalities listed by the town combo box (`ClientDataSetCOMUNIFORLOOKUP`; COMUNE,
    /// PROVINCIA); none: a plain editable box.
    dataset::DataSet* comuniForLookup = nullptr;
    /// The tables the province and postal-code hints search (`ClientDataSetCOMUNI`).
    MethodsGenerali::ReferenceTables tabelle;
    /// Applies `lUsaSkin` after the skin switch changed (ApplicaSkin when empty).
    std::function<void()> applicaSkin;
    /// The picture viewer for "Visualizza immagine"; none: the function is not available.
    std::function<void(const QImage&, QWidget* parent)> visualizzaImmagine;
};

/// "Impostazioni generali": the studio letterhead, its logo and the other preferences, over
/// the tables of SettingsTables (loaded before the dialog is made). Closing the dialog by any
/// means saves the tables; "Chiudi" also applies a change of the case-documents folder (only
/// for an administrator).
class TImpostazioniForm : public QDialog
{
    Q_OBJECT

public:
    TImpostazioniForm(SettingsTables& tabelle, const ImpostazioniContext& context, QWidget* parent = nullptr);
    ~TImpostazioniForm() override;

    /// True once "Chiudi" changed `cDataPath`.
    bool cartellaCambiata() const { return m_cartellaCambiata; }

    /// The logo image shown (null when `FIGURA` is empty).
    QImage logo() const { return m_logo; }
    /// The context menu of the logo, with the three logo commands.
    QMenu* menuLogo() const { return m_menuLogo; }

    void done(int result) override;

private:
    void bindFields();
    void caricaScelte();
    void mostraLogo();
    void cxButtonEditPERCORSOPRATICHEPropertiesButtonClick();
    void btnChiudiClick();
    void btnInserisciImmagineClick();
    void btnEliminaImmagineClick();
    void btnVisualizzaImmagineClick();
    void scriviCampo(dataset::DataSet* table, const QString& field, const QVariant& value, bool post);

    std::unique_ptr<Ui::TImpostazioniForm> ui;
    SettingsTables& m_tabelle;
    ImpostazioniContext m_context;
    dataset::FieldBinder* m_binder = nullptr;
    dataset::FieldBinder* m_opzioniBinder = nullptr;
    dataset::DataSetModel* m_comuni = nullptr;
    QMenu* m_menuLogo = nullptr;
    QImage m_logo;
    bool m_salvato = false;
    bool m_cartellaCambiata = false;
};

/// Loads the option tables of `cSystemPath`, shows the settings dialog modally and saves the
/// tables when it closes. A table that cannot be loaded is reported in an error box and the
/// dialog does not open. True when the case-documents folder changed.
bool MostraImpostazioni(const ImpostazioniContext& context = {}, QWidget* parent = nullptr);
