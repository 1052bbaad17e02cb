/*
 * Keeps one modeless progress window behind the global ProgressBarForm and drives it from
 * long-running code. MostraProgressBar replaces the earlier form, AggiornacxLabelSTEP writes a
 * phase and pushes it to the screen through repaintNow, and ChiudiProgressBar frees the form. The
 * global is a QPointer, so it also becomes null when the form is destroyed by other means.
 */
#include "ProgressBar.h"

#include "ui_ProgressBar.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

QPointer<TProgressBarForm> ProgressBarForm;

TProgressBarForm::TProgressBarForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TProgressBarForm>())
{
    ui->setupUi(this);
    setFixedSize(378, 130);

    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    ui->Image2->setPixmap(icon.pixmap(32, 32));

    QFont titleFont = ui->TitoloLabel->font();
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    ui->TitoloLabel->setFont(titleFont);
    ui->TitoloLabel->setText(QGuiApplication::applicationDisplayName());
}

TProgressBarForm::~TProgressBarForm() = default;

QLabel* TProgressBarForm::cxLabelSTEP() const { return ui->cxLabelSTEP; }

QLabel* TProgressBarForm::cxLabelWORK() const { return ui->cxLabelWORK; }

QProgressBar* TProgressBarForm::cxProgressBar1() const { return ui->cxProgressBar1; }

void TProgressBarForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred on the first show only; a later show keeps the position but still resets the labels
    // and the bar.
    if (!m_centred) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        m_centred = true;
    }
    FormShow();
}

void TProgressBarForm::FormShow()
{
    ui->cxLabelWORK->clear();
    ui->cxLabelSTEP->clear();
    ui->cxProgressBar1->setValue(0);
    ui->cxProgressBar1->setVisible(true);
}

void TProgressBarForm::AggiornacxLabelSTEP(int& nStep, int nSteps)
{
    if (nStep > nSteps)
        return;
    ui->cxLabelSTEP->setText(QStringLiteral("Fase %1 di %2").arg(nStep).arg(nSteps));
    // The maximum goes first because QProgressBar ignores a value outside its range.
    ui->cxProgressBar1->setMaximum(nSteps);
    ui->cxProgressBar1->setValue(nStep);
    repaintNow();
    ++nStep;
}

void TProgressBarForm::repaintNow()
{
    if (!isVisible())
        return;
    repaint();
    // User input stays queued, so no click is handled in the middle of a run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MostraProgressBar()
{
    delete ProgressBarForm.data();
    ProgressBarForm = new TProgressBarForm();
    // Showing runs FormShow, which clears both labels: write the work text after this call.
    ProgressBarForm->show();
    ProgressBarForm->repaintNow();
}

void ChiudiProgressBar()
{
    delete ProgressBarForm.data();
    ProgressBarForm = nullptr;
}
