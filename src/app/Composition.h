#pragma once

#include "frame/CaseContext.h"
#include "frame/MainServices.h"

#include <QStringList>
#include <memory>

class TMainForm;

/// The program's object graph: which subsystem provides each entry point that another one calls.
/// This is the one place that knows every subsystem; the subsystems only know what they are
/// handed (CaseContext, MainServices).
namespace composition {

/// The entry points a case window may call (importers, dialogs, reports). The main window adds
/// its reference datasets and subject clipboard when it creates a window.
CaseContext caseEntryPoints();
/// Makes the full case window TPraticaForm.
CaseWindowFactory caseWindowFactory();
/// Hands the picture intake the dialogs that take pictures out of PDF files and DXF drawings.
void installDocumentPictures();
/// The dialogs of other subsystems that the main window's commands open.
MainServices mainServices(TMainForm* mainForm);

/// The main window with \a arguments (see TMainForm), wired: its case windows are the full ones
/// with caseEntryPoints(), its services mainServices().
std::unique_ptr<TMainForm> createMainWindow(const QStringList& arguments);

} // namespace composition
