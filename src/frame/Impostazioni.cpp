/*
 * Runs the settings dialog on tables that are loaded before the form exists and saved when it
 * closes. Plain fields are tied to their columns by two FieldBinders, while the two choice lists
 * and the logo are written by scriviCampo(). The case folder is handled apart: btnChiudiClick()
 * applies it and closes the dialog only if it was not refused. Accepting and rejecting both pass
 * through done(), which flushes the binders and saves the tables, so leaving with Esc keeps the
 * edited fields but does not apply a newly typed folder.
 */
#include "frame/Impostazioni.h"

#include "frame/FileDialogs.h"
#include "frame/FolderDialog.h"
#include "frame/MethodsGenerali.h"
#include "frame/ModalDialog.h"
#include "frame/Skin.h"
#include "frame/core/CartellaPratiche.h"
#include "frame/core/ImmagineLogo.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/FieldBinder.h"
#include "ui_Impostazioni.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

using dataset::DataSet;
using dataset::DataSetError;

namespace {

const QString kFigura = QStringLiteral("FIGURA");
const QString kTextEditPrefix = QStringLiteral("cxDBTextEdit");

QString filtroImmagini()
{
    return QStringLiteral(
        "Immagini (*.jpg *.JPG *.jpeg *.JPEG *.bmp *.BMP *.png *.PNG *.gif *.GIF *.tif *.TIF *.tiff "
        "*.TIFF);;Tutti i file (*)");
}

// Values are compared as text, so a number stored as a string still finds its entry. The first
// match wins; -1, for no match, leaves the combo box without a selection.
int indexOfValue(const QComboBox* combo, const QVariant& value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toString() == value.toString())
            return i;
    }
    return -1;
}

} // namespace

TImpostazioniForm::TImpostazioniForm(
    SettingsTables& tabelle, const ImpostazioniContext& context, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TImpostazioniForm>())
    , m_tabelle(tabelle)
    , m_context(context)
{
    ui->setupUi(this);
    ui->cxPageControl1->setCurrentIndex(0);

    if (m_context.comuniForLookup) {
        m_comuni = new dataset::DataSetModel(m_context.comuniForLookup, this);
        m_comuni->setColumns({ QStringLiteral("COMUNE"), QStringLiteral("PROVINCIA") });
        QComboBox* town = ui->cxDBLookupComboBoxLSEDELEG;
        town->setModel(m_comuni);
        town->setModelColumn(0);
        auto* completer = new QCompleter(m_comuni, town);
        completer->setCompletionColumn(0);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        // The completer's default popup is a list with a single column. A tree view without header
        // or branches shows the province beside the town, which tells apart towns of the same
        // name; matching still uses column 0, COMUNE.
        auto* popup = new QTreeView;
        popup->setRootIsDecorated(false);
        popup->setHeaderHidden(true);
        completer->setPopup(popup);
        town->setCompleter(completer);
        // Giving a combo box a model can select its first row, so the selection is cleared to keep
        // that town from passing for the stored one.
        town->setCurrentIndex(-1);
    }

    // The fields are bound after the town list is in place, because setting the model changes the
    // combo box's current text, which is the property bound to LSEDELEG.
    bindFields();
    caricaScelte();

    QLineEdit* folder = ui->cxButtonEditPERCORSOPRATICHE;
    folder->setText(Settaggi::cDataPath);
    QAction* browse
        = folder->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("cxButtonEditPERCORSOPRATICHEButton"));
    browse->setToolTip(QStringLiteral("Sfoglia"));
    connect(browse, &QAction::triggered, this,
        &TImpostazioniForm::cxButtonEditPERCORSOPRATICHEPropertiesButtonClick);

    m_menuLogo = new QMenu(this);
    m_menuLogo->setObjectName(QStringLiteral("PopupMenuLOGO"));
    // Builds one entry of the logo menu; the entries run the same slots as the three buttons, so
    // both routes behave alike.
    const auto logoAction
        = [this](const QString& name, const QString& text, void (TImpostazioniForm::*slot)()) {
              QAction* action = m_menuLogo->addAction(text);
              action->setObjectName(name);
              connect(action, &QAction::triggered, this, slot);
          };
    logoAction(QStringLiteral("mnuInserisciImmagine"), QStringLiteral("Inserisci immagine"),
        &TImpostazioniForm::btnInserisciImmagineClick);
    logoAction(QStringLiteral("mnuEliminaImmagine"), QStringLiteral("Elimina immagine"),
        &TImpostazioniForm::btnEliminaImmagineClick);
    logoAction(QStringLiteral("mnuVisualizzaImmagine"), QStringLiteral("Visualizza immagine"),
        &TImpostazioniForm::btnVisualizzaImmagineClick);
    // The requested position is relative to the image box, while the menu needs screen
    // coordinates.
    connect(ui->cxDBImageFIGURA, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ui->cxDBImageFIGURA->setFocus(Qt::PopupFocusReason);
        m_menuLogo->popup(ui->cxDBImageFIGURA->mapToGlobal(at));
    });
    connect(
        ui->btnInserisciImmagine, &QPushButton::clicked, this, &TImpostazioniForm::btnInserisciImmagineClick);
    connect(ui->btnEliminaImmagine, &QPushButton::clicked, this, &TImpostazioniForm::btnEliminaImmagineClick);
    connect(ui->btnVisualizzaImmagine, &QPushButton::clicked, this,
        &TImpostazioniForm::btnVisualizzaImmagineClick);
    connect(ui->btnChiudi, &QPushButton::clicked, this, &TImpostazioniForm::btnChiudiClick);
    mostraLogo();

    MethodsGenerali::installHandlers(this, MethodsGenerali::Handler::All, m_context.tabelle);
}

TImpostazioniForm::~TImpostazioniForm() = default;

void TImpostazioniForm::bindFields()
{
    m_binder = new dataset::FieldBinder(m_tabelle.intestazione(), this);
    // The column name is what follows the prefix in the object name: an editor called
    // cxDBTextEditCAP is bound to CAP. Renaming such an editor in the form therefore changes the
    // column it edits.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (edit->objectName().startsWith(kTextEditPrefix))
            m_binder->bind(edit, edit->objectName().mid(kTextEditPrefix.size()));
    }
    m_binder->bind(ui->cxDBLookupComboBoxLSEDELEG, QStringLiteral("LSEDELEG"), "currentText");
    m_binder->bind(ui->cxDBMemoALTRO, QStringLiteral("ALTRO"), "plainText");
    const auto showError = [](const QString& message) { MostraErrore(message); };
    connect(m_binder, &dataset::FieldBinder::errorOccurred, this, showError);

    m_opzioniBinder = new dataset::FieldBinder(m_tabelle.opzioni(), this);
    m_opzioniBinder->bind(ui->cxDBCheckBoxUSESKIN, QStringLiteral("USESKIN"), "checked");
    connect(m_opzioniBinder, &dataset::FieldBinder::errorOccurred, this, showError);
}

void TImpostazioniForm::caricaScelte()
{
    for (const SettingsChoice& choice : sceltaFrequenzaAggiornamento())
        ui->cxComboBoxFREQUENZA->addItem(choice.text, choice.value);
    for (const SettingsChoice& choice : sceltaElaboratoreTesti())
        ui->cxComboBoxTIPOWP->addItem(choice.text, choice.value);
    // Shows the stored value; a missing column, a null or a value not in the list leaves the combo
    // box empty instead of showing a choice that was never made.
    const auto select = [](QComboBox* combo, DataSet* table, const QString& field) {
        const dataset::Field* f = table->findField(field);
        combo->setCurrentIndex(f && !f->isNull() ? indexOfValue(combo, f->value()) : -1);
    };
    select(ui->cxComboBoxFREQUENZA, m_tabelle.autoUpdate(), QStringLiteral("FREQUENZA"));
    select(ui->cxComboBoxTIPOWP, m_tabelle.opzioni(), QStringLiteral("TIPOWP"));
    // The activated signal comes only from a choice by the user, so the selections made just above
    // do not write back to the tables.
    connect(ui->cxComboBoxFREQUENZA, &QComboBox::activated, this, [this](int index) {
        scriviCampo(m_tabelle.autoUpdate(), QStringLiteral("FREQUENZA"),
            ui->cxComboBoxFREQUENZA->itemData(index), true);
    });
    // FREQUENZA is posted at once, while TIPOWP leaves its record in edit; the USESKIN check box
    // is bound to the same table.
    connect(ui->cxComboBoxTIPOWP, &QComboBox::activated, this, [this](int index) {
        scriviCampo(
            m_tabelle.opzioni(), QStringLiteral("TIPOWP"), ui->cxComboBoxTIPOWP->itemData(index), false);
    });
}

// Writes one value into the current record of the table. When the dataset refuses it, the edit is
// cancelled and the error shown, but the caller is not told, so it must read the field again to
// know what was kept.
void TImpostazioniForm::scriviCampo(DataSet* table, const QString& field, const QVariant& value, bool post)
{
    try {
        table->edit();
        table->fieldByName(field)->setValue(value);
        if (post)
            table->post();
    } catch (const DataSetError& error) {
        table->cancel();
        MostraErrore(error.message());
    }
}

// Reads the logo back from the table, so after a refused write the box shows what is really
// stored. m_logo keeps the full-size image for the viewer; only the copy in the box is scaled.
void TImpostazioniForm::mostraLogo()
{
    const dataset::Field* figura = m_tabelle.intestazione()->findField(kFigura);
    m_logo = figura ? decodificaImmagineLogo(figura->asBytes()) : QImage();
    QLabel* box = ui->cxDBImageFIGURA;
    if (m_logo.isNull()) {
        box->setPixmap({});
        box->setText(QString());
        return;
    }
    // The constructor calls this before the form is laid out, when the box may not have its final
    // size, so the minimum size serves as the lower limit.
    const QSize area = box->contentsRect().size().expandedTo(box->minimumSize());
    QImage shown = m_logo;
    // Images are only ever reduced: in an area of 200 by 150, a logo of 400 by 200 becomes 200 by
    // 100, while one of 100 by 50 keeps its size.
    if (shown.width() > area.width() || shown.height() > area.height())
        shown = shown.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    box->setPixmap(QPixmap::fromImage(shown));
}

void TImpostazioniForm::cxButtonEditPERCORSOPRATICHEPropertiesButtonClick()
{
    // Only an administrator may browse for the folder. The choice merely fills the edit box here
    // and is applied by btnChiudiClick().
    if (!Settaggi::lAmministratore) {
        MostraMessaggio(messaggioCartellaSoloAmministratore());
        return;
    }
    QLineEdit* folder = ui->cxButtonEditPERCORSOPRATICHE;
    const QString chosen = ScegliCartella(QString(), cartellaInizialeSfoglia(folder->text()), this);
    if (!chosen.isEmpty())
        folder->setText(chosen);
}

void TImpostazioniForm::btnChiudiClick()
{
    QString messaggio;
    switch (ApplicaCartellaPratiche(ui->cxButtonEditPERCORSOPRATICHE->text(), &messaggio)) {
    case EsitoCartellaPratiche::Cambiata:
        // Remembered for MostraImpostazioni(), which reports the change to its caller.
        m_cartellaCambiata = true;
        break;
    case EsitoCartellaPratiche::Rifiutata:
    case EsitoCartellaPratiche::ErroreScrittura:
        MostraErrore(messaggio);
        // After a refusal or a failed write, the box returns to the folder in use and its page is
        // brought forward; returning without accept() keeps the dialog open.
        ui->cxButtonEditPERCORSOPRATICHE->setText(Settaggi::cDataPath);
        ui->cxPageControl1->setCurrentWidget(ui->cxTabSheetPREFERENZE);
        return;
    // Neither outcome counts as a change, and the dialog closes without a message.
    case EsitoCartellaPratiche::Invariata:
    case EsitoCartellaPratiche::ChiaveMancante:
        break;
    }
    accept();
}

void TImpostazioniForm::btnInserisciImmagineClick()
{
    FileDialogRequest request;
    request.filter = filtroImmagini();
    request.parent = this;
    const QString file = FileDialogSeam::instance().getOpenFileName(request);
    if (file.isEmpty())
        return;
    QByteArray data;
    QString errore;
    if (!AcquisisciImmagineLogo(file, &data, &errore)) {
        MostraErrore(errore);
        return;
    }
    // The image is posted to the table at once, so rejecting the dialog afterwards does not take
    // it back.
    scriviCampo(m_tabelle.intestazione(), kFigura, data, true);
    mostraLogo();
}

void TImpostazioniForm::btnEliminaImmagineClick()
{
    const dataset::Field* figura = m_tabelle.intestazione()->findField(kFigura);
    // With no image stored there is nothing to confirm, so the question is skipped.
    if (!figura || figura->asBytes().isEmpty())
        return;
    if (!ChiediSiNo(
            QStringLiteral("Eliminare l'immagine associata al logo dello studio?"), MessageButton::No))
        return;
    // An invalid QVariant is written to empty the column; mostraLogo() then clears both the box
    // and m_logo.
    scriviCampo(m_tabelle.intestazione(), kFigura, QVariant(), true);
    mostraLogo();
}

void TImpostazioniForm::btnVisualizzaImmagineClick()
{
    if (m_logo.isNull())
        return;
    // The viewer is an optional function of the context; without it the user is told that the
    // function is not available.
    if (m_context.visualizzaImmagine)
        m_context.visualizzaImmagine(m_logo, this);
    else
        MostraFunzioneNonDisponibile();
}

void TImpostazioniForm::done(int result)
{
    // The flag is set before the work starts, so a second call of done() cannot save again. It
    // also means that a failed save is reported once and not retried, and the dialog still closes.
    if (!m_salvato) {
        m_salvato = true;
        // Both binders are flushed before the save, so that text still being edited reaches the
        // tables first.
        m_binder->flush();
        m_opzioniBinder->flush();
        QString errore;
        // The context may supply its own way of applying the skin; otherwise ApplicaSkin is handed
        // to the save.
        if (!m_tabelle.save(
                m_context.applicaSkin ? m_context.applicaSkin : std::function<void()>(ApplicaSkin), &errore))
            MostraErrore(errore);
    }
    QDialog::done(result);
}

bool MostraImpostazioni(const ImpostazioniContext& context, QWidget* parent)
{
    // The tables are declared before the form, which keeps a reference to them, and are therefore
    // destroyed after it.
    SettingsTables tabelle(Settaggi::cSystemPath);
    QString errore;
    if (!tabelle.load(&errore)) {
        MostraErrore(errore);
        return false;
    }
    TImpostazioniForm form(tabelle, context, parent);
    EseguiModale(form);
    // The result says only whether the case folder changed: false does not mean that nothing was
    // saved, and it is also returned when the tables cannot be loaded.
    return form.cartellaCambiata();
}
