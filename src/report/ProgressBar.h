#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;

namespace Ui {
class TProgressBarForm;
}

/// The small always-on-top window that long compositions show: the program's name, the phase
/// ("Fase 3 di 15"), a description of the work and a progress bar. Modeless; it repaints itself
/// at every phase because the composition does not return to the event loop in between.
class TProgressBarForm : public QWidget
{
    Q_OBJECT

public:
    explicit TProgressBarForm(QWidget* parent = nullptr);
    ~TProgressBarForm() override;

    /// Shows phase `nStep` of `nSteps` and advances `nStep` by one. When `nStep` is already
    /// past `nSteps` nothing changes, the counter included.
    void AggiornacxLabelSTEP(int& nStep, int nSteps);

    QLabel* cxLabelSTEP() const;
    /// The description of the work, written by the caller.
    QLabel* cxLabelWORK() const;
    QProgressBar* cxProgressBar1() const;

    /// Paints the form now and lets the window system map it, without handling user input.
    void repaintNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    std::unique_ptr<Ui::TProgressBarForm> ui;
    bool m_centred = false;
};

/// The progress form of the running composition, or null.
extern QPointer<TProgressBarForm> ProgressBarForm;

/// Creates a fresh progress form (replacing and freeing the previous one), stores it in
/// `ProgressBarForm` and shows it modeless.
void MostraProgressBar();

/// Frees the form held by `ProgressBarForm`, which becomes null.
void ChiudiProgressBar();
