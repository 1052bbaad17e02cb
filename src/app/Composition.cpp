#include "app/Composition.h"

#include "case/Pratica.h"
#include "frame/Main.h"
#include "importers/ImportaVisure.h"

namespace composition {

CaseContext caseEntryPoints()
{
    CaseContext context;
    context.importSurveyPdf = &importSurveyPdfIntoCase;
    return context;
}

CaseWindowFactory caseWindowFactory()
{
    return [](const CaseContext& context) { return new TPraticaForm(context); };
}

MainServices mainServices()
{
    // The reference-table dialogs, the base-text editor and the technicians table join here as
    // they are built.
    return {};
}

std::unique_ptr<TMainForm> createMainWindow(const QStringList& arguments)
{
    auto mainForm = std::make_unique<TMainForm>(arguments);
    mainForm->setCaseWindowFactory(caseWindowFactory(), caseEntryPoints());
    mainForm->setServices(mainServices());
    return mainForm;
}

} // namespace composition
