#pragma once

#include "frame/core/CaseSnapshot.h"

#include <QString>

class QWidget;

/// What the report dialog prints: a copy of the case's rows, taken after their pending edits
/// were posted, and the case's work folder, where the report is written.
struct ReportTarget
{
    QWidget* parent = nullptr; ///< the window the dialog belongs to
    CaseSnapshot snapshot;
    QString cArchivioPath;
    int nFormatoStampa = 1; ///< 1 print (PDF), 2 compose
};
