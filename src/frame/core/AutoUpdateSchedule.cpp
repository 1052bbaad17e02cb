/*
 * Decides from the stored date and interval whether the update check is due, and returns the
 * record to store, without touching files.
 */
#include "frame/core/AutoUpdateSchedule.h"

AutoUpdatePlan pianificaControlloAggiornamenti(AutoUpdateRecord record, QDate today)
{
    AutoUpdatePlan plan;
    if (record.lastUpdate.isNull()) {
        record.lastUpdate = today;
        if (!record.frequenza)
            record.frequenza = 30;
    }
    const int frequency = record.frequenza.value_or(0);
    // A first run only starts the interval, since zero days have passed. With 30, a check on 1
    // January makes the next one due on 31 January.
    if (frequency > 0 && record.lastUpdate.daysTo(today) >= frequency) {
        plan.runCheck = true;
        record.lastUpdate = today;
    }
    plan.record = record;
    return plan;
}
