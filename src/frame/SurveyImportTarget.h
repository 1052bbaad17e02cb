#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace dataset {
class DataSet;
}
namespace MethodsGenerali {
class CadastralTables;
}

/// The case a survey is imported into, as the case window describes it to the survey importer:
/// its property list, the reference tables it looks values up in, its work folder and the case
/// window's part in the insertion. The importer knows nothing else of the case window.
struct SurveyImportTarget
{
    /// The case's `ClientDataSetIMMOBILI`; null: the survey is only read, no dialog is shown.
    dataset::DataSet* IMMOBILI = nullptr;
    /// The municipalities (COMUNE, PROVINCIA): the main window's `ClientDataSetCOMUNI`.
    const dataset::DataSet* COMUNI = nullptr;
    /// The main window's `ClientDataSetQUALITATERRENI` (DESCVOLTURA, DESCRIZIONE).
    const dataset::DataSet* QUALITATERRENI = nullptr;
    /// The multiplier and usufruct tables of the cadastral value; null: "OK" reads them from the
    /// system folder `cSystemPath` (MULTI.CDS, and USU.CDS when a ticked row needs it).
    const MethodsGenerali::CadastralTables* tables = nullptr;
    /// Called with false just before the insertion and with true right after it, also when it
    /// failed: the case window detaches its property-list handlers (after-scroll) and layout
    /// updates, and binds them again. May be empty.
    std::function<void(bool attached)> propertyHandlers;
    /// The case's work folder `cArchivioPath`, where an imported survey PDF is kept.
    QString caseFolder;
    /// Called when a file was added to the work folder (the case counts as changed). May be empty.
    std::function<void()> workFolderChanged;
    /// Parent of the dialog and of its message boxes.
    QWidget* parent = nullptr;
};
