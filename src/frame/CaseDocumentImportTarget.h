#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QProgressBar;
class QWidget;

namespace dataset {
class DataSet;
}

/// The case that another document of the program (".KR6") or a sibling program's document
/// (".KR3", ".KR1") is copied into, as the case window describes it to the importer.
struct CaseDocumentImportTarget
{
    /// The case's datasets by the base name of their file ("DATI", "SOGGETTI", "IMMOBILI",
    /// "ATTI", ...). A section whose dataset is missing is left alone.
    QHash<QString, dataset::DataSet*> dataSets;
    /// The case's work folder `cArchivioPath`: attachment files, SUPERFICI.XML and
    /// REGOLARIZZAZIONI.XML are written there at once.
    QString caseFolder;
    /// The case's own document `cNomeFilePraticaKR`, which cannot be chosen as the source.
    QString caseDocument;
    /// Runs the case window's rules of the general data once (leased property, case-level
    /// quotas, analysis states), after the importer changed them with the rules detached.
    std::function<void()> fieldRules;
    /// Called with false before properties are appended and with true afterwards, also after a
    /// failure (the case window's property handlers and layout updates). May be empty.
    std::function<void(bool attached)> propertyHandlers;
    /// Called when files of the work folder were added or removed (the case counts as changed).
    std::function<void()> workFolderChanged;
    /// The main window's progress bar `cxProgressBar1`; may be null.
    QProgressBar* progressBar = nullptr;
    /// Parent of the dialog and of its message boxes.
    QWidget* parent = nullptr;
};
