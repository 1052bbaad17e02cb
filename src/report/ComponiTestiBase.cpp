/*
 * Asks for a print date and, where the base text calls for it, the subjects, then composes an RTF
 * letter and opens it, or hands a form to the target's callback. Rules derived from the file name
 * in the constructor decide whether the subject list shows and whether one row at a time may be
 * checked. FormShow() has to run before the dialog is executed, because it loads the letterhead
 * and fills the list that the print button reads later.
 */
#include "ComponiTestiBase.h"

#include "frame/DialogSeam.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/Settaggi.h"
#include "frame/core/WaitCursor.h"
#include "ui_ComponiTestiBase.h"

#include <QDir>
#include <QListWidgetItem>
#include <QSignalBlocker>

namespace {

// Each row carries its subject's id under this role, so selezionati() gets ids back without
// parsing the row text.
constexpr int kIdUnicoRole = Qt::UserRole;

} // namespace

TComponiTestiBaseForm::TComponiTestiBaseForm(QWidget* parent, const BaseTextTarget& target)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TComponiTestiBaseForm>())
    , m_target(target)
    , m_regole(lettere::regoleTestoBase(target.cFileName))
{
    ui->setupUi(this);
    connect(ui->cxButtonSTAMPA, &QPushButton::clicked, this, [this] { cxButtonSTAMPAClick(); });
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cxCheckListBoxSOGGETTI, &QListWidget::itemChanged, this,
        [this](QListWidgetItem* item) { cxCheckListBoxSOGGETTIClickCheck(item); });
}

TComponiTestiBaseForm::~TComponiTestiBaseForm() = default;

void TComponiTestiBaseForm::FormShow()
{
    // Read before the early return below, since a letter without a subject group takes the
    // letterhead too.
    m_intestazione = lettere::intestazioneStudio(Settaggi::cSystemPath);
    ui->cxDateEditDATASTAMPA->setDate(Oggi());
    ui->dxLayoutControlTESTIBASEGroupSOGGETTI->setVisible(m_regole.gruppoVisibile);
    if (!m_regole.gruppoVisibile)
        return;
    ui->dxLayoutControlTESTIBASEGroupSOGGETTI->setTitle(m_regole.didascalia);
    CaricaSoggetti();
}

void TComponiTestiBaseForm::CaricaSoggetti()
{
    // Without the blocker, checking a row here would run the click handler, which under the
    // one-subject rule unchecks the rows loaded before it.
    const QSignalBlocker blocker(ui->cxCheckListBoxSOGGETTI);
    ui->cxCheckListBoxSOGGETTI->clear();
    for (const lettere::VoceSoggetto& voce : lettere::CaricaSoggetti(m_target.snapshot, m_regole.tipo)) {
        auto* item = new QListWidgetItem(voce.testo, ui->cxCheckListBoxSOGGETTI);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(voce.selezionato ? Qt::Checked : Qt::Unchecked);
        item->setData(kIdUnicoRole, voce.idUnico);
    }
    if (ui->cxCheckListBoxSOGGETTI->count() == 0) {
        ui->cxButtonSTAMPA->setEnabled(false);
        MostraMessaggio(
            QStringLiteral("Per procedere con la composizione è necessario inserire almeno un soggetto"));
    }
}

// Ids come in row order, on which componiModulo() relies when it takes the first one.
QList<qint64> TComponiTestiBaseForm::selezionati() const
{
    QList<qint64> ids;
    for (int i = 0; i < ui->cxCheckListBoxSOGGETTI->count(); ++i) {
        const QListWidgetItem* item = ui->cxCheckListBoxSOGGETTI->item(i);
        if (item->checkState() == Qt::Checked)
            ids << item->data(kIdUnicoRole).toLongLong();
    }
    return ids;
}

bool TComponiTestiBaseForm::SoggettiSelezionati() const { return !selezionati().isEmpty(); }

// Under the one-subject rule, checking B while A is checked unchecks A. Unchecking a row is let
// through and may leave none checked, which cxButtonSTAMPAClick() catches.
void TComponiTestiBaseForm::cxCheckListBoxSOGGETTIClickCheck(QListWidgetItem* item)
{
    if (!m_regole.unSoggetto || !item || item->checkState() != Qt::Checked)
        return;
    const QSignalBlocker blocker(ui->cxCheckListBoxSOGGETTI);
    for (int i = 0; i < ui->cxCheckListBoxSOGGETTI->count(); ++i) {
        QListWidgetItem* other = ui->cxCheckListBoxSOGGETTI->item(i);
        if (other != item)
            other->setCheckState(Qt::Unchecked);
    }
}

void TComponiTestiBaseForm::cxButtonSTAMPAClick()
{
    if (m_regole.gruppoVisibile && !SoggettiSelezionati()) {
        MostraMessaggio(QStringLiteral("Per proseguire è necessario selezionare almeno un soggetto"));
        return;
    }
    // Disabled before composing, so a second click cannot start another run.
    ui->cxButtonSTAMPA->setEnabled(false);
    if (lettere::isLetteraRtf(m_target.cFileName))
        componiLettera();
    else
        componiModulo();
    accept();
}

void TComponiTestiBaseForm::componiLettera()
{
    lettere::DatiComposizione dati;
    dati.snapshot = &m_target.snapshot;
    dati.intestazione = m_intestazione;
    dati.tipo = m_regole.tipo;
    dati.selezionati = m_regole.gruppoVisibile ? selezionati() : QList<qint64>();
    dati.soggettoCorrente = m_target.idSoggettoCorrente;
    dati.dataStampa = ui->cxDateEditDATASTAMPA->date();
    QString error;
    bool ok = false;
    {
        const WaitCursor wait;
        ok = lettere::ComponiTestoRTF(m_target.cFileName, m_target.cArchivioPath, dati, &m_cLettera, &error);
    }
    if (!ok) {
        // Keeps cFileName() empty after a failure, even if the composer had already set the path.
        m_cLettera.clear();
        MostraErrore(error);
        return;
    }
    ApriFileAssociato(m_cLettera);
}

void TComponiTestiBaseForm::componiModulo()
{
    // The callback is optional; without it the user gets a message and the caller still closes the
    // dialog.
    if (!m_target.componiModulo) {
        MostraFunzioneNonDisponibile();
        return;
    }
    const QList<qint64> ids = selezionati();
    QString error;
    bool ok = false;
    {
        const WaitCursor wait;
        // With rows 7 and 12 checked the callback receives 7; with none it receives -1.
        ok = m_target.componiModulo(ids.value(0, -1), ui->cxDateEditDATASTAMPA->date(), &error);
    }
    if (!ok && !error.isEmpty())
        MostraErrore(error);
}

void MostraComponiTestiBase(const BaseTextTarget& target)
{
    if (!lettere::isNellaCartellaTesti(target.cFileName, Settaggi::cTestiPath)) {
        MostraErrore(QStringLiteral("Il testo base %1 non si trova nella cartella dei testi base %2.")
                         .arg(QDir::toNativeSeparators(target.cFileName),
                             QDir::toNativeSeparators(Settaggi::cTestiPath)));
        return;
    }
    TComponiTestiBaseForm form(target.parent, target);
    // Runs before exec(), so the warning about an empty subject list appears ahead of the dialog
    // itself.
    form.FormShow();
    DialogSeam::instance().exec(form);
}
