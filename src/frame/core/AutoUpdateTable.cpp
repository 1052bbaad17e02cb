/*
 * Runs the start-up step of the automatic update check on its table file: load, read the first
 * row, plan, perform the check if due, write the row back. The planning itself is in
 * pianificaControlloAggiornamenti(). The file is saved after the check has returned, on each run
 * that gets past loading, even if nothing changed.
 */
#include "frame/core/AutoUpdateSchedule.h"
#include "frame/core/OpzioniValuta.h"
#include "frame/core/RoutineFile.h"
#include "platform/dataset/DataPacket.h"

namespace {

int fieldIndex(const dataset::DataPacket& packet, const QString& name)
{
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace

bool EseguiControlloAggiornamentoAutomatico(
    const QString& file, QDate today, const std::function<QString()>& check, QString* setup, QString* errore)
{
    dataset::DataPacket packet;
    QString reason;
    if (!dataset::loadPacketFile(file, packet, &reason)) {
        // For a file that does not exist the loader's reason is left out of the message.
        if (errore)
            *errore = messaggioTabellaSistema(file, EsisteFile(file) ? reason : QString());
        return false;
    }
    const int lastUpdate = fieldIndex(packet, QStringLiteral("LASTUPDATE"));
    const int frequency = fieldIndex(packet, QStringLiteral("FREQUENZA"));
    if (lastUpdate < 0 || frequency < 0) {
        if (errore)
            *errore = messaggioTabellaSistema(file, QStringLiteral("Campi LASTUPDATE o FREQUENZA mancanti"));
        return false;
    }
    // An empty table gets one row of null values, which the plan then fills with today and 30.
    if (packet.rows.isEmpty())
        packet.rows.append(QVariantList(packet.fields.size()));

    QVariantList& row = packet.rows.first();
    AutoUpdateRecord record;
    record.lastUpdate = row.at(lastUpdate).toDate();
    // toInt() would turn a null into 0, which means "Mai"; the test keeps an empty field apart
    // from a stored 0.
    if (row.at(frequency).isValid())
        record.frequenza = row.at(frequency).toInt();
    const AutoUpdatePlan plan = pianificaControlloAggiornamenti(record, today);
    if (plan.runCheck && check) {
        const QString downloaded = check();
        // Filled before the save, so it can hold a path even when the function returns false.
        if (setup)
            *setup = downloaded;
    }
    row[lastUpdate] = plan.record.lastUpdate;
    row[frequency] = plan.record.frequenza ? QVariant(*plan.record.frequenza) : QVariant();

    if (!dataset::savePacketFile(file, packet, dataset::PacketFormat::Binary, &reason)) {
        if (errore)
            *errore = QStringLiteral("Impossibile salvare la tabella di sistema ") + file
                + QStringLiteral("\r\n") + reason;
        return false;
    }
    return true;
}
