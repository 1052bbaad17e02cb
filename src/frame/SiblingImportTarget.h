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

/// The case a sibling program's document is imported into, as the case window describes it to
/// the importer: its subject and property lists and the case window's part in the insertion.
struct SiblingImportTarget
{
    /// The case's `ClientDataSetSOGGETTI`.
    dataset::DataSet* SOGGETTI = nullptr;
    /// The case's `ClientDataSetIMMOBILI`.
    dataset::DataSet* IMMOBILI = nullptr;
    /// The multiplier and usufruct tables of the cadastral value; null: they are read from the
    /// system folder `cSystemPath`.
    const MethodsGenerali::CadastralTables* tables = nullptr;
    /// Called with false just before the insertion and with true right after it, also when it
    /// failed (the case window's property handlers and layout updates). May be empty.
    std::function<void(bool attached)> propertyHandlers;
    /// Parent of the dialog and of its message boxes.
    QWidget* parent = nullptr;
};
