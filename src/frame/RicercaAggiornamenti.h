#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <memory>

namespace Ui {
class TAutoUpdateForm;
}
namespace autoupdate {
struct RisultatoControllo;
class UpdateCheck;
class UpdateDownload;
}
namespace net {
class HttpsClient;
}

/// The dialog "Auto aggiornamento": welcome, check, download and done pages, over the update
/// check of frame/core/AutoUpdate.h. Its outcome, cResult, is empty, "NOUPDATE", "ANNULLAOP" or
/// the path of a downloaded setup package whose signature verified.
class TAutoUpdateForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAutoUpdateForm(bool automatico, QWidget* parent = nullptr);
    ~TAutoUpdateForm() override;

    bool lAuto = false;
    QString cResult;
    QString cLink;
    QString cVersioneSito;
    QString cFileName;
    bool lDownloadInCorso = false;

    Ui::TAutoUpdateForm* ui() const { return m_ui.get(); }

    /// The cancel button's logic, also for Esc and the window's close box.
    void reject() override;

private:
    void btnAvantiClick();
    void btnAnnullaClick();
    void btnNovitaClick();
    void avviaControllo();
    void controlloTerminato(const autoupdate::RisultatoControllo& result);
    void avviaDownload();
    void downloadProgress(qint64 received, qint64 total);
    void downloadTerminato(bool ok, bool rejected, const QString& error);
    void chiudi(const QString& result);

    std::unique_ptr<Ui::TAutoUpdateForm> m_ui;
    net::HttpsClient* m_client = nullptr;
    autoupdate::UpdateCheck* m_check = nullptr;
    autoupdate::UpdateDownload* m_download = nullptr;
    QString m_releaseNotes;
    qint64 m_dimensione = -1;
    bool m_cursoreAttesa = false;
    QElapsedTimer dTime;
};

/// Shows the update dialog modally (\a automatico: opened by the start-up check) and returns
/// its cResult.
QString RicercaAggiornamenti(bool automatico, QWidget* parent = nullptr);

/// The caller's part of an update: when \a risultato is the absolute path of an existing file,
/// hands it to the desktop (the package installer) through the shell-open seam. True only when
/// the desktop took it, so that the program may end; otherwise the user is told where the
/// verified package is. False without a message for any other result.
bool AvviaSetupScaricato(const QString& risultato);
