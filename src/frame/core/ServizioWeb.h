#pragma once

#include "platform/net/HttpsClient.h"

#include <QString>

/// The maker's web service as the machine settings describe it: the `[Web]` group of the
/// machine-wide file.
///
/// \code
/// [Web]
/// Host=assistenza.example.it        ; name or name:port, always reached over https
/// ReleaseNotesUrl=https://...       ; "Novità" of the update check
/// ConditionsUrl=https://...         ; conditions of the data-processing appointment
/// SupportEmail=assistenza@...       ; the mail fallback of a ticket (else [Velmora] EmailAssistenza)
/// PaidUpgradeText1=...              ; the two lines shown for a paid upgrade
/// PaidUpgradeText2=...
/// ProductTitle=Ardevo               ; the program's title in the ticket and the mail subject
/// CaBundle=/path/ca.pem             ; optional extra trust anchors (PEM)
/// TimeoutSeconds=30                 ; a transfer without data for this long fails
/// \endcode
struct ImpostazioniWeb
{
    QString host;
    QString releaseNotesUrl;
    QString conditionsUrl;
    QString supportEmail;
    QString paidUpgradeText1;
    QString paidUpgradeText2;
    QString productTitle = QStringLiteral("Ardevo");
    QString caBundle;
    int timeoutSeconds = 30;
};

/// Reads the `[Web]` group of the machine settings (missing values keep the defaults above; a
/// time-out that is not a positive number is 30 seconds).
ImpostazioniWeb LeggiImpostazioniWeb();

/// The client options of \a web: the CA bundle's certificates (none when it cannot be read),
/// the transfer time-out, and a connection time-out of at most 5 seconds.
net::ClientOptions opzioniClient(const ImpostazioniWeb& web);

/// The program's version and year as the web service knows them.
inline const QString kVersioneProgramma = QStringLiteral("1.01b");
inline const QString kAnnoProgramma = QStringLiteral("2020");
/// The product number of the program at the web service.
inline const QString kCodiceProdotto = QStringLiteral("31");

/// Opens the web page \a indirizzo (a setting) in the browser through the shell-open seam;
/// "Indirizzo della pagina non impostato" when it is empty or not an https address, an error box
/// when nothing could open it.
void ApriPaginaWeb(const QString& indirizzo);
