#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

/// When the automatic update check runs, from the one record of "AUTOUPDATE.CDS":
/// `LASTUPDATE` (date of the last check) and `FREQUENZA` (days between checks: 0 "Mai",
/// 7, 30, 90).
struct AutoUpdateRecord
{
    QDate lastUpdate; ///< null when the field is empty
    std::optional<int> frequenza; ///< empty when the field is empty
    friend bool operator==(const AutoUpdateRecord&, const AutoUpdateRecord&) = default;
};

/// The outcome of one start-up step.
struct AutoUpdatePlan
{
    AutoUpdateRecord record; ///< the record to store
    bool runCheck = false; ///< the check is due today
};

/// An empty `LASTUPDATE` becomes \a today, and an empty `FREQUENZA` becomes 30 at the same time
/// (a stored 0, "Mai", stays 0). The check is due when `FREQUENZA` > 0 and at least that many
/// days have passed since `LASTUPDATE`; `LASTUPDATE` then becomes today, whatever the check finds.
AutoUpdatePlan pianificaControlloAggiornamenti(AutoUpdateRecord record, QDate today);

/// The start-up step on the file: loads \a file ("AUTOUPDATE.CDS"), plans with \a today, calls
/// \a check when the check is due (it returns the path of a downloaded setup, or empty), and
/// saves the table back as a binary packet, atomically. Returns false with an Italian message
/// naming the file in \a errore when the table cannot be read or written; \a setup receives
/// what \a check returned.
bool EseguiControlloAggiornamentoAutomatico(
    const QString& file, QDate today, const std::function<QString()>& check, QString* setup, QString* errore);
