/*
 * Runs the report dialog for one case: options are loaded, bound to the controls, used for a
 * single run and saved again. FormShow must succeed before the dialog is executed, since it loads
 * the options and connects the controls to them. OK takes one of two paths chosen by
 * m_session.nFormatoStampa: 1 creates the PDF directly, any other value goes through componi,
 * which makes the document and then, if asked, the attachments PDF. Both share m_session, show
 * their phases through ProgressForm and turn exceptions into an error text that is shown once the
 * run is over.
 */
#include "StampaRelazione.h"

#include "frame/DialogSeam.h"
#include "frame/core/CaseSnapshot.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/Settaggi.h"
#include "frame/core/WaitCursor.h"
#include "report/ProgressBar.h"
#include "report/core/ComposizioneRelazione.h"
#include "report/core/FascicoloPDF.h"
#include "report/core/OpzioniRelazione.h"
#include "ui_StampaRelazione.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QStyle>

namespace {

/// The progress form for the life of the object, closed also when the run fails.
class ProgressForm
{
public:
    explicit ProgressForm(const QString& work, int steps)
        : m_steps(steps)
    {
        MostraProgressBar();
        if (ProgressBarForm) {
            // The text is set after MostraProgressBar because showing the form clears its labels.
            ProgressBarForm->cxLabelWORK()->setText(work);
            ProgressBarForm->repaintNow();
        }
    }
    ~ProgressForm() { ChiudiProgressBar(); }
    ProgressForm(const ProgressForm&) = delete;
    ProgressForm& operator=(const ProgressForm&) = delete;

    void step()
    {
        if (ProgressBarForm)
            ProgressBarForm->AggiornacxLabelSTEP(m_step, m_steps);
    }

private:
    // Starts at 1 and is advanced by AggiornacxLabelSTEP, which takes it by reference; calls
    // beyond m_steps change nothing.
    int m_step = 1;
    int m_steps;
};

} // namespace

TStampaRelazioneForm::TStampaRelazioneForm(
    QWidget* parent, const CaseSnapshot& snapshot, const QString& cArchivioPath, int nFormatoStampa)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TStampaRelazioneForm>())
    , m_opzioni(std::make_unique<OpzioniRelazione>())
    , m_snapshot(snapshot)
    , m_cArchivioPath(cArchivioPath)
{
    ui->setupUi(this);
    m_session.nFormatoStampa = nFormatoStampa;
    ui->ImmagineDESCRIZIONE->setPixmap(
        style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    connect(ui->cxButtonOK, &QPushButton::clicked, this, [this] { cxButtonOKClick(); });
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
}

TStampaRelazioneForm::~TStampaRelazioneForm() = default;

bool TStampaRelazioneForm::FormShow()
{
    QString error;
    if (!m_opzioni->load(Settaggi::cSystemPath, &error)) {
        MostraErrore(error);
        return false;
    }
    ui->cxDateEditDATASTAMPA->setDate(Oggi());
    if (m_session.nFormatoStampa == 2) {
        // Composing always starts with the attachments off, whatever the loaded options say; the
        // user has to tick the box for each run.
        m_opzioni->setAllegati(false);
        ui->cxDBCheckBoxALLEGATI->setText(QStringLiteral("Stampa allegati in formato PDF"));
        setWindowTitle(QStringLiteral("Composizione relazione tecnica"));
        QString description = ui->dxLayoutLabeledItemDESCRIZIONE->text();
        description.replace(description.indexOf(QLatin1String("PDF")), 3, QStringLiteral("RTF"));
        ui->dxLayoutLabeledItemDESCRIZIONE->setText(description);
    } else {
        ui->cxDBCheckBoxALLEGATI->setText(QStringLiteral("Inserisci allegati nella relazione"));
    }
    m_session.lSoloAllegati = m_session.nFormatoStampa == 2;
    bindOptions();
    return true;
}

void TStampaRelazioneForm::bindOptions()
{
    const ReportPrintOptions o = m_opzioni->options();
    // The controls are filled before the connections below are made, so loading the values does
    // not write them back into the options.
    const QSignalBlocker fontBlocker(ui->cxDBFontNameComboBox1);
    ui->cxDBFontNameComboBox1->setCurrentFont(QFont(o.fontName));
    ui->cxDBCheckBoxSTAMPAFIRMAFSPZ->setChecked(o.firmaFrontespizio);
    ui->cxDBCheckBoxALLEGATI->setChecked(o.allegati);
    ui->cxDBCheckBoxDIVISORIO->setChecked(o.divisori);
    ui->cxDBCheckBoxSTAMPAFIRMAFSPZALLEGATI->setChecked(o.firmaFrontespizioAllegati);
    // Called by hand because the box's toggled signal is not connected yet; it sets the initial
    // state of the two dependent boxes.
    cxDBCheckBoxALLEGATIPropertiesEditValueChanged();

    // Every control writes into the options record as soon as it changes.
    connect(ui->cxDBFontNameComboBox1, &QFontComboBox::currentFontChanged, this,
        [this](const QFont& font) { m_opzioni->setFontName(font.family()); });
    connect(ui->cxDBCheckBoxSTAMPAFIRMAFSPZ, &QCheckBox::toggled, this,
        [this](bool on) { m_opzioni->setFirmaFrontespizio(on); });
    connect(ui->cxDBCheckBoxALLEGATI, &QCheckBox::toggled, this, [this](bool on) {
        m_opzioni->setAllegati(on);
        cxDBCheckBoxALLEGATIPropertiesEditValueChanged();
    });
    connect(ui->cxDBCheckBoxDIVISORIO, &QCheckBox::toggled, this,
        [this](bool on) { m_opzioni->setDivisori(on); });
    connect(ui->cxDBCheckBoxSTAMPAFIRMAFSPZALLEGATI, &QCheckBox::toggled, this,
        [this](bool on) { m_opzioni->setFirmaFrontespizioAllegati(on); });
}

void TStampaRelazioneForm::cxDBCheckBoxALLEGATIPropertiesEditValueChanged()
{
    // The dividers and the attachments' signature section only matter with attachments, so both
    // boxes are disabled without them; their ticks are kept.
    const bool on = ui->cxDBCheckBoxALLEGATI->isChecked();
    ui->cxDBCheckBoxDIVISORIO->setEnabled(on);
    ui->cxDBCheckBoxSTAMPAFIRMAFSPZALLEGATI->setEnabled(on);
}

namespace {

/// Runs \a work; whatever it throws becomes false with the reason in \a error, so that the
/// options are still written back and the error shown.
template <typename Work> bool senzaEccezioni(QString* error, Work&& work)
{
    try {
        return work();
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace

FascicoloInput TStampaRelazioneForm::fascicoloInput() const
{
    FascicoloInput input;
    // The input points to the caller's snapshot and does not own it. No phase callback is set
    // here; the caller adds one if it shows progress.
    input.snapshot = &m_snapshot;
    input.cArchivioPath = m_cArchivioPath;
    input.systemPath = Settaggi::cSystemPath;
    input.options = m_opzioni->options();
    input.options.allegati = ui->cxDBCheckBoxALLEGATI->isChecked();
    input.options.divisori = ui->cxDBCheckBoxDIVISORIO->isChecked();
    // The date is not among the controls connected in bindOptions, so it is read from its control
    // at the moment of printing.
    input.options.printDate = ui->cxDateEditDATASTAMPA->date();
    return input;
}

void TStampaRelazioneForm::cxButtonOKClick()
{
    // The dialog serves one run: OK stays disabled from here until accept closes it.
    ui->cxButtonOK->setEnabled(false);
    setUpdatesEnabled(false);
    m_outputPath.clear();
    bool printed = false;
    QString error;
    if (m_session.nFormatoStampa == 1) {
        FascicoloInput input = fascicoloInput();
        // The hourglass and the progress form end with this block, so both are gone before the
        // messages further down appear.
        WaitCursor wait;
        ProgressForm progress(QStringLiteral("Stampa relazione tecnica"), kFasiFascicolo);
        input.phase = [&progress] { progress.step(); };
        printed = senzaEccezioni(
            &error, [&] { return CreaFascicoloPDF(input, m_session, &m_outputPath, &error); });
    } else {
        printed = componi(&error);
    }
    setUpdatesEnabled(true);

    QString saveError;
    // The options are written back whether or not the run succeeded.
    if (!m_opzioni->save(&saveError))
        MostraErrore(saveError);
    if (!m_session.allegatiNonInseriti.isEmpty())
        MostraMessaggio(QStringLiteral("Allegati non inseriti: ")
            + m_session.allegatiNonInseriti.join(QStringLiteral(", ")));
    // Three outcomes: a PDF was made and is opened, an error is shown, or neither. The last is a
    // composition without attachments, where componi returns false and leaves the error empty.
    if (printed)
        ApriFileAssociato(m_outputPath);
    else if (!error.isEmpty())
        MostraErrore(error);
    accept();
}

bool TStampaRelazioneForm::componi(QString* error)
{
    const FascicoloInput fascicolo = fascicoloInput();
    WaitCursor wait;
    {
        // The inner block closes the progress form before the attachments are printed; that second
        // stage runs under the hourglass alone, as its input has no phase callback.
        ComposizioneInput input { fascicolo.snapshot, fascicolo.cArchivioPath, fascicolo.systemPath,
            fascicolo.options, {} };
        ProgressForm progress(QStringLiteral("Composizione relazione tecnica"), kFasiComposizione);
        input.phase = [&progress] { progress.step(); };
        // The document is opened (or its failure shown) by the composition itself.
        if (!senzaEccezioni(
                error, [&] { return ComponiRelazioneTX(input, m_session, &m_documentPath, error); }))
            return false;
    }
    // False without an error text: the document is done and there is no PDF for cxButtonOKClick to
    // open.
    if (!fascicolo.options.allegati)
        return false;
    // The attachments the text refers to, as one PDF beside the document.
    return senzaEccezioni(
        error, [&] { return CreaFascicoloPDF(fascicolo, m_session, &m_outputPath, error); });
}

void StampaRelazione(
    QWidget* parent, const CaseSnapshot& snapshot, const QString& cArchivioPath, int nFormatoStampa)
{
    TStampaRelazioneForm form(parent, snapshot, cArchivioPath, nFormatoStampa);
    // FormShow has already shown its error, so the dialog is dropped silently.
    if (!form.FormShow())
        return;
    DialogSeam::instance().exec(form);
}
