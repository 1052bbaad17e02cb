/*
 * Turns the machine-wide web settings into a plain struct, derives network client options from
 * that struct, and opens configured pages in the browser. A caller reads the settings first and
 * hands the result, or one address from it, to the other two functions. No settings are cached
 * here, so each reading goes back to the store.
 */
#include "frame/core/ServizioWeb.h"

#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "platform/settings/SettingsStore.h"

#include <QFile>
#include <QUrl>

ImpostazioniWeb LeggiImpostazioniWeb()
{
    const settings::SettingsStore machine(settings::Scope::Machine, settings::Access::ReadOnly);
    const QString group = QStringLiteral("Web");
    ImpostazioniWeb web;
    // Empty text leaves the field untouched, so a blank ProductTitle keeps "Ardevo".
    const auto read = [&](const char* name, QString& value) {
        const QString text = machine.readString(group, QLatin1String(name));
        if (!text.isEmpty())
            value = text;
    };
    read("Host", web.host);
    read("ReleaseNotesUrl", web.releaseNotesUrl);
    read("ConditionsUrl", web.conditionsUrl);
    read("SupportEmail", web.supportEmail);
    if (web.supportEmail.isEmpty())
        web.supportEmail = machine.readString(QStringLiteral("Velmora"), QStringLiteral("EmailAssistenza"));
    read("PaidUpgradeText1", web.paidUpgradeText1);
    read("PaidUpgradeText2", web.paidUpgradeText2);
    read("ProductTitle", web.productTitle);
    web.caBundle = machine.readPath(group, QStringLiteral("CaBundle"));
    bool ok = false;
    // A failed conversion yields 0 and clears ok; "abc", "0" and "-5" therefore all keep 30.
    const int timeout = machine.readString(group, QStringLiteral("TimeoutSeconds")).toInt(&ok);
    if (ok && timeout > 0)
        web.timeoutSeconds = timeout;
    return web;
}

net::ClientOptions opzioniClient(const ImpostazioniWeb& web)
{
    net::ClientOptions options;
    if (!web.caBundle.isEmpty()) {
        QFile bundle(web.caBundle);
        if (bundle.open(QIODevice::ReadOnly))
            options.extraCaCertificates = QSslCertificate::fromData(bundle.readAll(), QSsl::Pem);
    }
    // 30 seconds become 30000 ms with a 5000 ms connection limit; 3 seconds give 3000 ms for both.
    options.transferTimeoutMs = web.timeoutSeconds * 1000;
    options.connectTimeoutMs = std::min(options.transferTimeoutMs, 5000);
    return options;
}

void ApriPaginaWeb(const QString& indirizzo)
{
    const QUrl url(indirizzo, QUrl::StrictMode);
    if (indirizzo.isEmpty() || !net::HttpsClient::isAcceptedUrl(url)) {
        MostraMessaggio(QStringLiteral("Indirizzo della pagina non impostato"));
        return;
    }
    if (!ShellOpenSeam::instance().openUrl(url))
        MostraErrore(QStringLiteral("Impossibile aprire la pagina ") + indirizzo);
}
