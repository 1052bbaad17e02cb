#pragma once

#include <QString>

class SnapshotRow;

/// Reads the one record of the studio letterhead "INTESTAZIONE.CDS" (name found ignoring case)
/// of \a systemPath into \a intestazione. False, with the Italian reason in \a error and
/// \a intestazione unchanged, when the table is missing or cannot be read.
bool LeggiIntestazioneStudio(const QString& systemPath, SnapshotRow& intestazione, QString* error);
