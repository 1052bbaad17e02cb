/*
 * Collects the about box's texts from fixed strings and the machine settings, and builds its
 * caption and e-mail links.
 */
#include "frame/core/About.h"

#include "frame/core/RoutineVarie.h"
#include "platform/settings/SettingsStore.h"

TestiAbout LeggiTestiAbout(const QString& titolo)
{
    // Read-only access is enough, as these values are only displayed.
    const settings::SettingsStore machine(settings::Scope::Machine, settings::Access::ReadOnly);
    const QString key = QStringLiteral("Velmora");
    TestiAbout texts;
    texts.titolo = titolo;
    texts.versione = QStringLiteral("versione 1.01b");
    texts.indirizzo = machine.readString(key, QStringLiteral("Indirizzo"));
    texts.contatti = machine.readString(key, QStringLiteral("Contatti"));
    texts.emailInfo = machine.readString(key, QStringLiteral("EmailInfo"));
    texts.emailAssistenza = machine.readString(key, QStringLiteral("EmailAssistenza"));
    return texts;
}

QString didascaliaAbout(const QString& didascalia)
{
    return didascalia + QStringLiteral(" [Build ") + LeggiVersioneProgramma() + QStringLiteral("]");
}

QUrl linkEmail(const QString& indirizzo)
{
    // An address of blanks alone counts as empty and gives the invalid URL.
    const QString address = indirizzo.trimmed();
    if (address.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Setting the path, instead of parsing a whole string, keeps a "?" in the address from
    // starting a query.
    url.setPath(address);
    return url;
}

QString messaggioGestoreEmail() { return QStringLiteral("Impossibile avviare il gestore e-mail"); }
