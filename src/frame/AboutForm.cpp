/*
 * Shows the about box from texts read beforehand and turns its two e-mail labels into links. The
 * constructor fills the labels and installs the dialog as their event filter; eventFilter() then
 * turns a click into a mail address to open. The dialog keeps its own copy of the texts, because
 * the addresses are needed again at each click.
 */
#include "frame/AboutForm.h"

#include "frame/ModalDialog.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "ui_About.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Only changes the look; the click is handled in eventFilter(). An empty address hides the label,
// so there is nothing to click.
void showAsLink(QLabel* label, const QString& address)
{
    label->setText(address);
    label->setVisible(!address.isEmpty());
    label->setCursor(Qt::PointingHandCursor);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    label->setPalette(palette);
}

} // namespace

TAboutForm::TAboutForm(const TestiAbout& testi, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TAboutForm>())
    , m_testi(testi)
{
    ui->setupUi(this);
    // A label without a buddy shows "&" as it is.
    ui->lblTitolo->setTextFormat(Qt::PlainText);
    ui->lblTitolo->setText(testi.titolo);
    QFont title = ui->lblTitolo->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    ui->lblTitolo->setFont(title);
    ui->lblVersione->setText(testi.versione);
    ui->lblIndirizzo->setText(testi.indirizzo);
    ui->lblContatti->setText(testi.contatti);
    for (QLabel* label : { ui->lblIndirizzo, ui->lblContatti, ui->lblVersione })
        label->setTextFormat(Qt::PlainText);
    showAsLink(ui->lblEmailInfo, testi.emailInfo);
    showAsLink(ui->lblEmailAssistenza, testi.emailAssistenza);
    ui->lblEmailInfo->installEventFilter(this);
    ui->lblEmailAssistenza->installEventFilter(this);
    setWindowTitle(didascaliaAbout(windowTitle()));
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because the header only forward-declares Ui::TAboutForm, and unique_ptr needs the
// complete type to delete it.
TAboutForm::~TAboutForm() = default;

// Acts when the left button is released over either link and returns true to consume that event.
// Everything else goes on to QDialog.
bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && (watched == ui->lblEmailInfo || watched == ui->lblEmailAssistenza)) {
        const QString address = watched == ui->lblEmailInfo ? m_testi.emailInfo : m_testi.emailAssistenza;
        const QUrl url = linkEmail(address);
        // An invalid link is never handed to the system, and both kinds of failure end in the same
        // message.
        if (!url.isValid() || !ShellOpenSeam::instance().openUrl(url))
            MostraErrore(messaggioGestoreEmail());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MostraAbout(QWidget* parent)
{
    TAboutForm form(LeggiTestiAbout(QApplication::applicationDisplayName()), parent);
    EseguiModale(form);
}
