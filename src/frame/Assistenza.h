#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

class QNetworkReply;
class QTimer;

namespace Ui {
class TAssistenzaForm;
}
namespace net {
class HttpsClient;
}

/// The wizard "Creazione ticket di assistenza tecnica": connection, sign-in, description and
/// attachment pages, over the ticket routines of frame/core/Assistenza.h.
class TAssistenzaForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAssistenzaForm(QWidget* parent = nullptr);
    ~TAssistenzaForm() override;

    QString cEmail;
    qint64 nCodiceTessaro = 0;

    Ui::TAssistenzaForm* ui() const { return m_ui.get(); }

    /// Sends the sign-in request with the typed values; the wizard moves on when it is accepted.
    void LoginAssistenza();
    /// Makes the archive of the listed files (when any) and posts the ticket; the wizard closes
    /// when the service accepted it.
    void InviaTicket();
    /// Appends rows for \a files (existing regular files only).
    void aggiungiFile(const QStringList& files);
    /// The listed paths, in order.
    QStringList elencoFile() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void mostraPagina(QWidget* page);
    void btnAvantiClick();
    void btnIndietroClick();
    void btnInviaClick();
    void btnAggiungiClick();
    void btnEliminaClick();
    void aggiornaElenco();
    void ticketInviato(QNetworkReply* reply, const QString& archivio);
    void riabilita();

    std::unique_ptr<Ui::TAssistenzaForm> m_ui;
    net::HttpsClient* m_client = nullptr;
    QTimer* m_timer = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_host;
    QString m_titolo;
    QString m_email;
};

/// Shows the ticket wizard modally. Without a usable private work path it tells the user and
/// does not open.
void MostraAssistenza(QWidget* parent = nullptr);
