/*
 * Reads yes/no options from the first record of the system table OPZIONI.CDS. The skin option
 * falls back to true when the table or field is missing, while the currency loader reports a
 * failed load and otherwise writes the shared settings. Settaggi::cSystemPath must therefore be
 * set before the currency loader runs.
 */
#include "frame/core/OpzioniValuta.h"

#include "frame/core/RoutineFile.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataPacket.h"

#include <QFileInfo>

namespace {

int fieldIndex(const dataset::DataPacket& packet, const QString& name)
{
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool firstRecordFlag(const dataset::DataPacket& packet, const QString& name)
{
    const int index = fieldIndex(packet, name);
    // A missing field and a table without records both count as false.
    if (index < 0 || packet.rows.isEmpty())
        return false;
    return packet.rows.first().at(index).toBool();
}

} // namespace

QString messaggioTabellaSistema(const QString& file, const QString& motivo)
{
    QString text = QStringLiteral("Impossibile caricare la tabella di sistema ") + file;
    if (!motivo.isEmpty())
        text += QStringLiteral("\r\n") + motivo;
    return text;
}

bool LeggiUsaSkin(const QString& systemPath)
{
    const QString file = systemPath + QStringLiteral("/OPZIONI.CDS");
    if (!EsisteFile(file))
        return true;
    dataset::DataPacket packet;
    if (!dataset::loadPacketFile(file, packet))
        return true;
    // Tested separately because the helper below would turn a missing field into false, whereas
    // the default here is true.
    if (fieldIndex(packet, QStringLiteral("USESKIN")) < 0)
        return true;
    return firstRecordFlag(packet, QStringLiteral("USESKIN"));
}

bool CaricaOpzioniValuta(QString* errore)
{
    const QString file = Settaggi::cSystemPath + QStringLiteral("/OPZIONI.CDS");
    dataset::DataPacket packet;
    QString reason;
    if (!dataset::loadPacketFile(file, packet, &reason)) {
        // For a file that does not exist the message goes without a reason; the loader's reason is
        // added when the file is there but cannot be loaded.
        if (errore)
            *errore = messaggioTabellaSistema(file, EsisteFile(file) ? reason : QString());
        return false;
    }
    // Reached only after a successful load, so a failure leaves both settings as they were.
    Settaggi::FormatSettings.CurrencyString = firstRecordFlag(packet, QStringLiteral("STAMPAEUROESTESO"))
        ? QStringLiteral("Euro")
        : QStringLiteral("€");
    Settaggi::lArrotondaEuro = firstRecordFlag(packet, QStringLiteral("ARRIMMEURO"));
    return true;
}
