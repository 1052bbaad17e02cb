#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TPraticaForm;

/// The importers the case window calls but cannot link (they link the case window). The program
/// installs them at start-up; an entry left empty makes its action show that it is not
/// available yet.
struct CaseImportHooks
{
    /// Imports the survey PDF \a fileName into the case and keeps the file with it; \a lSilent
    /// drops the closing message. True when the survey held data.
    std::function<bool(TPraticaForm& pratica, const QString& fileName, bool lSilent)> importSurveyPdf;
    /// Files dropped on the property list: each survey PDF among them is imported silently.
    std::function<void(TPraticaForm& pratica, const QStringList& fileNames)> importDroppedSurveys;
};

/// Installs \a hooks for every case window (an empty struct takes them away again).
void setCaseImportHooks(CaseImportHooks hooks);
const CaseImportHooks& caseImportHooks();
