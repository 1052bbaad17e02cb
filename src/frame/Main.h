#pragma once

#include <QMainWindow>

class QMdiArea;
class QProgressBar;

/// The one main window of the program: an MDI area for the case windows, a status bar with its
/// progress bar.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    QProgressBar* cxProgressBar1() const { return m_progressBar; }

private:
    QMdiArea* m_mdiArea = nullptr;
    QProgressBar* m_progressBar = nullptr;
};
