#pragma once

#include <QColor>
#include <QMainWindow>
#include <QStringList>

#include <memory>

class QLabel;
class QMdiArea;
namespace dataset {
class DataSet;
}
class QProgressBar;
class QSplashScreen;
class QTimer;

/// The one main window of the program: the MDI frame of the case windows, with its status bar
/// (hint, version, progress bar `cxProgressBar1`, keyboard state), the recent documents and the
/// reference datasets that the case windows and dialogs share.
///
/// Creating it runs the start-up steps that read the settings (FormCreate); its first show runs
/// the steps that load the tables (FormShow). When a step finds the program cannot run (the
/// program key is missing, a required table cannot be read), the window hides itself and ends
/// the application once its event loop runs (applicazioneTerminata()).
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    /// \a argomenti: the command-line arguments after the program name, relative paths already
    /// made absolute against the start directory.
    explicit TMainForm(const QStringList& argomenti = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    QProgressBar* cxProgressBar1() const { return m_progressBar; }
    QSplashScreen* splash() const { return m_splash.get(); }
    QTimer* TimerOpen() const { return m_timerOpen; }
    /// The status bar panel with the program's version.
    QLabel* pannelloVersione() const { return m_versionLabel; }

    /// True once a start-up step has decided that the program ends.
    bool applicazioneTerminata() const { return m_terminata; }
    /// The initial folder of the open dialog `OpenDialogMAIN` (`cDataPath` when it exists).
    QString cartellaInizialeApri() const { return m_cartellaInizialeApri; }
    /// The help file, `cBinPath` + "/HELP.CHM".
    QString fileAiuto() const { return m_fileAiuto; }

    /// Number of open case windows.
    int nMdiChilds = 0;
    /// The recent documents, most recent first (at most five are kept by the open command);
    /// written back to the user's settings when the window is destroyed.
    QStringList btnMRUItem;
    /// The command-line document, set when `TimerOpen` fires and cleared by the open command.
    QString cFileNameParametro;

    /// The reference tables shared by the case windows and dialogs, loaded when the window is
    /// first shown and never saved: the municipalities (twice, the second copy for lookup combo
    /// boxes), indexed on COMUNE; the cadastral offices on CITTA; the land qualities on
    /// "DESCRIZIONE;IDUNICO". Owned by the window.
    dataset::DataSet* ClientDataSetCOMUNI = nullptr;
    dataset::DataSet* ClientDataSetCOMUNIFORLOOKUP = nullptr;
    dataset::DataSet* ClientDataSetUFFICI = nullptr;
    dataset::DataSet* ClientDataSetQUALITATERRENI = nullptr;

    /// Tree-list styles coloured by the skin (invalid: the widget's default).
    QColor cxStyleTREELIST;
    QColor cxStyleTREELISTODD;
    QColor cxStyleTREELISTEVEN;

signals:
    /// `TimerOpen` found the command-line document: the open command takes it from
    /// cFileNameParametro.
    void documentoDaAprire(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void TimerOpenTimer();
    void terminaApplicazione();
    bool CaricaTabelleRiferimento(QString* errore);

    QStringList m_argomenti;
    QMdiArea* m_mdiArea = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_hintLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_keysLabel = nullptr;
    QTimer* m_timerOpen = nullptr;
    std::unique_ptr<QSplashScreen> m_splash;
    QString m_cartellaInizialeApri;
    QString m_fileAiuto;
    bool m_programKeyFound = false;
    bool m_shown = false;
    bool m_terminata = false;
};

/// The main window while it exists (null before and after).
extern TMainForm* MainForm;
