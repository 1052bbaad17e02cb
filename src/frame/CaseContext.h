#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class CaseWindow;
class QProgressBar;
class QWidget;
struct BaseTextTarget;
struct ReportTarget;
struct SurveyImportTarget;
struct SiblingImportTarget;
struct CaseDocumentImportTarget;

namespace dataset {
class DataSet;
}

/**
 * Everything a case window may use that lives outside it, handed to it when it is created.
 *
 * The main window fills in what it owns (the reference datasets and the subject clipboard, valid
 * while it lives); the program's composition root (src/app) fills in the entry points of the
 * other subsystems (importers, dialogs, reports) that the case window calls but does not link.
 * The case window never looks for any of them elsewhere.
 *
 * Each entry point is a plain function. One left empty means its subsystem is not part of the
 * program: the case window then shows that the function is not available, as for an action whose
 * work is not built yet. Wiring a new importer, dialog or report is one member here, set in
 * src/app, and the case window's call of it; the entry point takes a neutral description of what
 * it works on (a target struct in src/frame), never the case window's class.
 */
struct CaseContext
{
    /// \name Shared by the main window (not owned; null without a main window)
    ///@{
    /// The municipalities (by COMUNE), and the second copy of them for the lookup combo boxes.
    dataset::DataSet* COMUNI = nullptr;
    dataset::DataSet* COMUNIFORLOOKUP = nullptr;
    /// The cadastral offices (by CITTA).
    dataset::DataSet* UFFICI = nullptr;
    /// The land qualities (by "DESCRIZIONE;IDUNICO").
    dataset::DataSet* QUALITATERRENI = nullptr;
    /// The subject clipboard `ClientDataSetSOGGETTICOPIA`, shared by every case window.
    dataset::DataSet* SOGGETTICOPIA = nullptr;
    /// The progress bar `cxProgressBar1` of the main window's status bar, hidden when idle.
    QProgressBar* progressBar = nullptr;
    /// Asks the companion program for the subjects (\a technician false) or for the technician;
    /// false with \a error (Italian) when no request could be sent.
    std::function<bool(bool technician, QString* error)> askCompanion;
    ///@}

    /// \name Entry points of the other subsystems
    ///@{
    /// Imports the survey \a fileName (PDF) into \a target through the survey dialog and, when it
    /// held rows, keeps the PDF in the target's work folder; \a silent drops the closing message.
    /// True when the survey held data.
    std::function<bool(const SurveyImportTarget& target, const QString& fileName, bool silent)>
        importSurveyPdf;
    /// Reads the sibling program's document \a fileName (".TOLV" or ".TOLVX") and, through its
    /// dialog, appends the ticked subjects and properties to \a target.
    std::function<void(const SiblingImportTarget& target, const QString& fileName)> importSiblingFile;
    /// Copies chosen sections of another case document, picked in its dialog, into \a target.
    std::function<void(const CaseDocumentImportTarget& target)> MostraCopyDatidaDocKR6;
    /// Imports one property of the valuation sibling's document \a fileName (".KR3") into
    /// \a target, the property and the sections picked in its dialog.
    std::function<void(const CaseDocumentImportTarget& target, const QString& fileName)> MostraImportaKR3;
    /// Imports a document of the transfer sibling (".KR1"), picked in its dialog, into \a target.
    std::function<void(const CaseDocumentImportTarget& target)> MostraImportaKR1;
    /// Imports the XML survey \a fileName into \a target through the survey dialog; the file is
    /// not kept with the case. True when the survey held data.
    std::function<bool(const SurveyImportTarget& target, const QString& fileName)> importSurveyXml;
    /// Runs the report dialog on \a target: the report of the case, printed or composed.
    std::function<void(const ReportTarget& target)> printReport;
    /// Makes the property list of \a target's IMMOBILI in its format (1 PDF, 2 spreadsheet) and
    /// opens it.
    std::function<void(const ReportTarget& target)> EseguiStampaBrogliaccioImmobili;
    /// Runs the base-text composition dialog on \a target: a letter (or a form) of the case.
    std::function<void(const BaseTextTarget& target)> composeBaseText;
    /// The technicians table for picking: the chosen technician is copied into \a professionista
    /// (the case's PROFESSIONISTA).
    std::function<void(QWidget* parent, dataset::DataSet* professionista)> MostraTabellaProfessionisti;
    /// The zones of municipality \a idComune (its AUTOINC), \a comune shown, positioned on zone
    /// \a idZona (-1 for none): the chosen zone as IDUNICO "§" ZONA, empty when cancelled.
    std::function<QString(QWidget* parent, qint64 idComune, const QString& comune, qint64 idZona)>
        MostraTabellaZoneUrbanistiche;
    /// The ready-made easements, other documents and constraints: the ticked ones are appended to
    /// \a caseList (the case's SERVITU, ALTRO or VINCOLI list).
    std::function<void(QWidget* parent, dataset::DataSet* caseList)> MostraTabellaServitu;
    std::function<void(QWidget* parent, dataset::DataSet* caseList)> MostraTabellaAltraDocumentazione;
    std::function<void(QWidget* parent, dataset::DataSet* caseList)> MostraTabellaVincoli;
    /// The persons named in the survey PDF \a fileName, through the survey-subjects dialog: the
    /// ticked ones are appended to \a subjects (a list with the fields of the case's SOGGETTI).
    /// Returns how many were appended.
    std::function<int(const QString& fileName, dataset::DataSet* subjects, QWidget* parent)>
        MostraImportaSoggettiVisure;
    ///@}
};

/// Makes a case window for the main window's open command, with \a context filled in.
using CaseWindowFactory = std::function<CaseWindow*(const CaseContext& context)>;
