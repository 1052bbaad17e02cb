/*
 * Runs the case window's commands that open a dialog and write its answer into the case's
 * datasets. They share a pattern: check that the dataset is active and has a row, read the current
 * values, open the dialog, and write only after it returns. Most writes go through one helper that
 * edits, posts and, on a refusal, cancels and shows the error. The quota commands also share the
 * sources from which the dialog can take persons, and scanning works through a command object that
 * asks for its destination through a callback.
 */
#include "case/CaseDialogCommands.h"

#include "case/CaseScanning.h"
#include "case/PageButtonEdit.h"
#include "case/PageMemoEdit.h"
#include "case/Pratica.h"
#include "case/SmallDialogs.h"
#include "case/core/CaseControlNames.h"
#include "case/core/QuoteRules.h"
#include "case/core/ScanAssembly.h"
#include "case/core/SmallDialogRules.h"
#include "frame/DialogSeam.h"
#include "frame/FileDialogs.h"
#include "frame/core/HintCommands.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "frame/core/TextRoutines.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

/// Runs \a change on \a data in edit state and posts it; a refusal of the dataset is shown.
template <typename F> bool editAndPost(dataset::DataSet* data, F&& change)
{
    // Without a current row nothing is changed and no message appears; the caller sees only false.
    if (!data || !data->isActive() || data->isEmpty())
        return false;
    try {
        data->edit();
        change(*data);
        data->post();
    } catch (const dataset::DataSetError& e) {
        // Cancelling takes the row out of edit state, so a refused change does not linger in it.
        data->cancel();
        MostraErrore(e.message());
        return false;
    }
    return true;
}

QString text(const dataset::DataSet* data, const char* field)
{
    const dataset::Field* f = data ? data->findField(QLatin1String(field)) : nullptr;
    return f ? f->asString() : QString();
}

void setText(dataset::DataSet& data, const char* field, const QString& value)
{
    // A dataset without the field is skipped silently, so one write routine can serve datasets
    // with different fields.
    if (dataset::Field* f = data.findField(QLatin1String(field)))
        f->setAsString(value);
}

/// The zone dialog's answer "id§name", split at the first "§"; empty (cancelled): no zone, id 0.
struct ChosenZone
{
    qint64 id = 0;
    QString zona;
};

ChosenZone chosenZone(const QString& answer)
{
    // Only the first separator splits, so the name may contain further ones: "12§B1§x" gives id 12
    // and name "B1§x". An id that is not a number reads as 0.
    const qsizetype at = answer.indexOf(QChar(0x00A7));
    if (answer.isEmpty() || at < 0)
        return {};
    return { answer.left(at).trimmed().toLongLong(), answer.mid(at + 1) };
}

} // namespace

CaseDialogCommands::CaseDialogCommands(TPraticaForm& form)
    : QObject(&form)
    , m_form(form)
{
    m_scan = new ScanCommand(
        Settaggi::cTempPath,
        [this] {
            // The target is worked out inside the callback, not when the command is built, so it
            // follows the page and row current at the time of the call.
            const scanning::ScanTarget target = scanning::scanTargetOf(m_form.currentTabSheet());
            ScanDestination to;
            to.folder = m_form.cArchivioPath;
            to.prefix = target.prefix;
            to.id = target.fixedId;
            // A negative fixed id means that the picture belongs to the current row of the page's
            // dataset, whose IDUNICO is used. With no row or a null value the id is 0.
            if (target.fixedId < 0) {
                auto* owner = m_form.findChild<dataset::DataSet*>(target.dataSetName);
                const dataset::Field* id = owner && owner->isActive() && !owner->isEmpty()
                    ? owner->findField(QStringLiteral("IDUNICO"))
                    : nullptr;
                to.id = id && !id->isNull() ? id->asLargeInt() : 0;
            }
            auto* quality = target.qualityControl.isEmpty()
                ? nullptr
                : m_form.findChild<QAbstractSlider*>(target.qualityControl);
            to.quality = quality ? quality->value() : scanning::kDefaultScanQuality;
            return to;
        },
        &form);
    connect(m_scan, &ScanCommand::saved, this, [this] {
        // The scan posts nothing, so the case must know its folder changed.
        m_form.markWorkFolderChanged();
        const scanning::ScanTarget target = scanning::scanTargetOf(m_form.currentTabSheet());
        // Scanning does not move the dataset's cursor, so the scroll handler is called by hand for
        // the row on which the form already stands.
        if (auto* owner = m_form.findChild<dataset::DataSet*>(target.dataSetName))
            m_form.ClientDataSetAfterScroll(owner);
    });
}

CaseDialogCommands::~CaseDialogCommands() = default;

void CaseDialogCommands::cxDBButtonEditZONAURBANISTICAPropertiesButtonClick()
{
    dataset::DataSet* dati = m_form.ClientDataSetDATI;
    dataset::DataSet* immobili = m_form.ClientDataSetIMMOBILI;
    if (!immobili->isActive() || immobili->isEmpty() || !dati->isActive() || dati->isEmpty())
        return;
    const auto& zones = m_form.context().MostraTabellaZoneUrbanistiche;
    // The entry point is handed in by the program's wiring and may be unset; the user is then told
    // that the function is not available.
    if (!zones) {
        MostraFunzioneNonDisponibile();
        return;
    }
    // The zones are looked up by municipality, so a negative id stops the command before the
    // dialog opens.
    const int idComune = MethodsGenerali::TrovaIdComune(*dati, m_form.context().COMUNI);
    if (idComune < 0) {
        MostraMessaggio(
            QStringLiteral("Per proseguire è necessario inserire il comune in cui è sito l'immobile"));
        return;
    }
    const QString comune
        = text(dati, "COMUNE") + QStringLiteral(" (") + text(dati, "PROVINCIA") + QLatin1Char(')');
    const dataset::Field* idZona = immobili->findField(QStringLiteral("IDZONA"));
    // The dialog is given -1 when the property has no zone yet: a missing field, a null and any id
    // below 1 all count as none.
    const qint64 current
        = idZona && !idZona->isNull() && idZona->asLargeInt() >= 1 ? idZona->asLargeInt() : -1;
    const ChosenZone chosen = chosenZone(zones(&m_form, idComune, comune, current));
    // Id and name are written in one edit, so the row cannot end up with the id of one zone and
    // the text of another.
    editAndPost(immobili, [&chosen](dataset::DataSet& d) {
        if (dataset::Field* f = d.findField(QStringLiteral("IDZONA")))
            f->setAsInteger(chosen.id);
        setText(d, "ZONATESTO", chosen.zona);
    });
}

void CaseDialogCommands::cxDBButtonEditETAPropertiesButtonClick()
{
    dataset::DataSet* immobili = m_form.ClientDataSetIMMOBILI;
    const int age = MostraCalcolaEta(&m_form);
    // Zero covers both a cancelled dialog and an age below one year; in either case the field
    // keeps its value.
    if (age <= 0 || !immobili->isActive() || immobili->isEmpty())
        return;
    // Unlike the other commands, this one does not post: the row stays in edit state with the new
    // age in it.
    try {
        immobili->edit();
        if (dataset::Field* eta = immobili->findField(QStringLiteral("ETA")))
            eta->setAsInteger(age);
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
    }
}

void CaseDialogCommands::cxDBButtonEditGRAFFATIPropertiesButtonClick()
{
    dataset::DataSet* immobili = m_form.ClientDataSetIMMOBILI;
    if (!immobili->isActive() || immobili->isEmpty())
        return;
    // The string goes in as the current value and comes back edited; it is used only if the dialog
    // returns true.
    QString graffati = text(immobili, "GRAFFATI");
    if (!MostraParticelleGraffate(graffati, &m_form))
        return;
    // The stored list and its readable description are written together, the second derived from
    // the first, so that they agree.
    editAndPost(immobili, [&graffati](dataset::DataSet& d) {
        setText(d, "GRAFFATI", graffati);
        setText(d, "GRAFFATITESTO", Routine::DescriviParticelleGraffate(graffati));
    });
}

QuoteSources CaseDialogCommands::quoteSources() const
{
    QuoteSources sources;
    dataset::DataSet* soggetti = m_form.ClientDataSetSOGGETTI;
    // Captures the dataset pointer and not the command object. The subjects must first leave any
    // edit state, so that the choices are read from settled rows; if the dataset refuses, the
    // error is shown and no quota is returned.
    sources.committenti = [soggetti](QWidget* parent) -> QList<quote::QuotaRow> {
        try {
            soggetti->checkBrowseMode();
        } catch (const dataset::DataSetError& e) {
            MostraErrore(e.message());
            return {};
        }
        const QList<quote::Committente> choices = quote::committenti(*soggetti);
        if (choices.isEmpty())
            return {};
        QStringList items;
        for (const quote::Committente& c : choices)
            items << c.voce;
        QInputDialog picker(parent);
        picker.setWindowTitle(QStringLiteral("Selezione committente"));
        picker.setLabelText(QString());
        picker.setComboBoxItems(items);
        picker.setComboBoxEditable(false);
        if (DialogSeam::instance().exec(picker) != QDialog::Accepted)
            return {};
        // The picker returns text, so the choice is found again by its position in the items,
        // which run parallel to the choices.
        const qsizetype index = items.indexOf(picker.textValue());
        return index >= 0 ? QList<quote::QuotaRow> { choices[index].riga } : QList<quote::QuotaRow> {};
    };
    const auto& importSubjects = m_form.context().MostraImportaSoggettiVisure;
    // The source is set only if the importer is wired; otherwise it stays empty. The lambda keeps
    // its own copy of the importer, so it does not depend on the reference taken above.
    if (importSubjects) {
        sources.visura = [importSubjects, soggetti](QWidget* parent) -> QList<quote::QuotaRow> {
            FileDialogRequest request;
            request.caption = QStringLiteral("Apri visura PDF per importazione dati soggetti");
            request.folder = Settaggi::cDocumentiPath;
            request.filter = QStringLiteral("Documento PDF (*.PDF *.pdf)");
            request.defaultSuffix = QStringLiteral("PDF");
            request.parent = parent;
            const QString file = FileDialogSeam::instance().getOpenFileName(request);
            if (file.isEmpty() || !QFileInfo::exists(file))
                return {};
            // The ticked persons land in a list shaped like the case's subjects, never in them.
            dataset::DataSet persons;
            // Taking over the subjects' field definitions gives the importer the same field names
            // to fill while the case's own rows stay untouched.
            persons.setFieldDefs(soggetti->fieldDefs());
            persons.createDataSet();
            importSubjects(file, &persons, parent);
            QList<quote::QuotaRow> rows;
            for (persons.first(); !persons.eof(); persons.next()) {
                quote::QuotaRow row = quote::nuovaQuota(0);
                // Trimming removes the joining space when one part is empty, as for a company that
                // has no first name.
                row.soggetto = (text(&persons, "COGNOME-RAGSOC") + QLatin1Char(' ') + text(&persons, "NOME"))
                                   .trimmed();
                row.codfis = text(&persons, "CODFIS");
                rows << row;
            }
            return rows;
        };
    }
    return sources;
}

void CaseDialogCommands::cxDBButtonEditQUOTETESTOPropertiesButtonClick(bool caseLevel)
{
    dataset::DataSet* data = caseLevel ? m_form.ClientDataSetDATI : m_form.ClientDataSetIMMOBILI;
    if (!data->isActive() || data->isEmpty())
        return;
    QString quote = text(data, "QUOTE");
    QString sentence;
    if (!MostraModificaQuote(quote, sentence, quoteSources(), &m_form))
        return;
    // One routine writes both the quota data and the sentence describing it, for the case and for
    // each property alike.
    const auto write = [&quote, &sentence](dataset::DataSet& d) {
        setText(d, "QUOTE", quote);
        setText(d, "QUOTETESTO", sentence);
    };
    // If the case row refuses the change, the properties are not touched, so they do not get
    // quotas that the case itself lacks.
    if (!editAndPost(data, write))
        return;
    if (caseLevel) {
        // The quotas of the whole case are every property's.
        dataset::DataSet* immobili = m_form.ClientDataSetIMMOBILI;
        if (immobili->isActive()) {
            for (immobili->first(); !immobili->eof(); immobili->next()) {
                // The first refusal ends the loop, which avoids one error message per property;
                // rows already posted keep the new quotas.
                if (!editAndPost(immobili, write))
                    break;
            }
        }
        if (QWidget* box = m_form.findChild<QWidget*>(QStringLiteral("cxDBCheckBoxQUOTEUNIVOCHE")))
            box->setFocus();
    } else if (QWidget* grid = m_form.findChild<QWidget*>(QStringLiteral("cxGridIMMOBILI"))) {
        grid->setFocus();
    }
}

void CaseDialogCommands::MenuItemASSEGNAZIONEQUOTEClick(const QList<dataset::Bookmark>& selected)
{
    dataset::DataSet* immobili = m_form.ClientDataSetIMMOBILI;
    if (!immobili->isActive() || immobili->isEmpty())
        return;
    QList<dataset::Bookmark> rows;
    for (const dataset::Bookmark& b : selected) {
        // Bookmarks that no longer lead to a row are dropped. If none is left, the command works
        // on the current property.
        if (immobili->bookmarkValid(b))
            rows << b;
    }
    if (rows.isEmpty())
        rows << immobili->bookmark();
    QString proposal;
    {
        // The rows are visited with the controls detached, so the grid does not follow the cursor.
        // The inner block ends before the dialog opens, which attaches them again while the user
        // is working in it.
        immobili->disableControls();
        const auto enable = qScopeGuard([immobili] { immobili->enableControls(); });
        for (int i = 0; i < rows.size(); ++i) {
            immobili->gotoBookmark(rows[i]);
            const QString q = text(immobili, "QUOTE");
            // The dialog starts from the quotas that all the chosen rows share. With "A", "A", "B"
            // the third row differs, so the proposal is emptied and the search stops.
            if (i == 0)
                proposal = q;
            else if (q != proposal) {
                proposal.clear();
                break;
            }
        }
    }
    QString sentence;
    if (!MostraModificaQuote(proposal, sentence, quoteSources(), &m_form))
        return;
    immobili->disableControls();
    const auto enable = qScopeGuard([immobili] { immobili->enableControls(); });
    for (const dataset::Bookmark& b : rows) {
        // Checked again because the dialog was open in between and each post may change the rows.
        if (!immobili->bookmarkValid(b))
            continue;
        immobili->gotoBookmark(b);
        if (!editAndPost(immobili, [&](dataset::DataSet& d) {
                setText(d, "QUOTE", proposal);
                setText(d, "QUOTETESTO", sentence);
            }))
            break;
    }
}

void CaseDialogCommands::cxDBButtonEditCOSTIREGOLARIZZAZIONEPropertiesButtonClick(int idAnalisi)
{
    dataset::DataSet* dati = m_form.ClientDataSetDATI;
    // An analysis without a cost field gives an empty name, and the command then does nothing.
    const QString field = smalldialogs::campoCostiAnalisi(idAnalisi);
    if (!dati->isActive() || dati->isEmpty() || field.isEmpty())
        return;
    try {
        // Pending edits are settled before the total is read; if that fails, the dialog does not
        // open.
        dati->checkBrowseMode();
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
        return;
    }
    const dataset::Field* current = dati->findField(field);
    double total = current && !current->isNull() ? current->asDouble() : 0.0;
    const double before = total;
    // The total goes in by reference and comes back updated. The callback lets the dialog report
    // changes in the work folder, which is separate from the dataset.
    if (!MostraRegolarizzazioni(
            m_form.cArchivioPath, idAnalisi, total, [this] { m_form.markWorkFolderChanged(); }, &m_form)) {
        return;
    }
    // Amounts are compared in whole cents, so that rounding noise does not cause a post: 100.004
    // and 100.00 both give 10000 and nothing is written, while 100.01 gives 10001 and is. A null
    // field is written even when the total is 0, which turns it into a real value.
    if (qRound64(total * 100) != qRound64(before * 100) || !current || current->isNull()) {
        editAndPost(dati, [&field, total](dataset::DataSet& d) {
            if (dataset::Field* f = d.findField(field))
                f->setAsDouble(total);
        });
    }
}

void CaseDialogCommands::documento(dataset::DataSet* data, bool technician)
{
    if (!data || !data->isActive() || data->isEmpty())
        return;
    dataset::Field* shown
        = data->findField(technician ? QStringLiteral("TIPODOC") : QStringLiteral("TIPODOCCCF"));
    // The box shows the document as one sentence; the dialog edits its parts.
    const dataset::Field::GetTextHandler handler
        = shown ? shown->onGetText() : dataset::Field::GetTextHandler();
    // With the handler attached, reading the field as text would give the whole sentence instead
    // of the stored part.
    if (shown)
        shown->setOnGetText({});
    // The guard puts the handler back however the function is left. The field must therefore
    // outlive the dialog.
    const auto reattach = qScopeGuard([shown, handler] {
        if (shown)
            shown->setOnGetText(handler);
    });
    MostraDettaglioDoc(*data, technician, &m_form);
}

void CaseDialogCommands::cxDBButtonEditTIPODOCCCFPropertiesButtonClick()
{
    documento(m_form.ClientDataSetSOGGETTI, false);
    if (QWidget* grid = m_form.findChild<QWidget*>(QStringLiteral("cxGridSOGGETTI")))
        grid->setFocus();
}

void CaseDialogCommands::cxDBButtonEditTIPODOCPropertiesButtonClick()
{
    documento(m_form.ClientDataSetPROFESSIONISTA, true);
}

void CaseDialogCommands::cxButtonIPOSCANNERClick() { m_scan->start(); }

void CaseDialogCommands::VisualizzaImmagine1Click(const QString& tabSheet)
{
    // The cover picture of the print options or the technician's signature (a Windows bitmap,
    // with or without the graphic header, or a JPEG, as stored).
    dataset::DataSet* owner = nullptr;
    QString name;
    if (tabSheet == QLatin1String(casecontrols::cxTabSheetOPZIONISTAMPA)) {
        owner = m_form.ClientDataSetOPZIONISTAMPA;
        name = QStringLiteral("IMMAGINEFSPZ");
    } else if (tabSheet == QLatin1String(casecontrols::cxTabSheetTECNICO)) {
        owner = m_form.ClientDataSetPROFESSIONISTA;
        name = QStringLiteral("FIRMA");
    }
    // A tab other than the two above leaves the owner null, which ends the command here just as an
    // inactive or empty dataset does.
    const dataset::Field* picture
        = owner && owner->isActive() && !owner->isEmpty() ? owner->findField(name) : nullptr;
    if (!picture || picture->isNull() || picture->asBytes().isEmpty())
        return;
    const QImage image = CaricaBitmapDaCampo(*picture).image();
    // Bytes are present at this point, so a null image means that they could not be decoded, and
    // the user is told so.
    if (image.isNull()) {
        MostraErrore(QStringLiteral("Impossibile visualizzare l'immagine: il formato non è riconosciuto"));
        return;
    }
    MostraViewImg(image, &m_form);
}
