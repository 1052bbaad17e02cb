// The case window's side of the exchange with the companion studio-management program.

#include "case/Pratica.h"
#include "case/core/CaseControlNames.h"
#include "case/core/CompanionExchange.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/RoutineVarie.h"
#include "frame/core/WaitCursor.h"
#include "platform/companion/CompanionLink.h"

namespace cc = casecontrols;

// Asks the companion for the technician (true) or the clients (false). The matching navigation
// item is opened first, so the page changes even when the request then goes no further. If
// utilityStopped() gives false, the method ends without a message of its own.
void TPraticaForm::RichiestaZeltStudioTecnico(bool technician)
{
    dxNavBar1LinkClick(QLatin1String(technician ? cc::dxNavBar1ItemTECNICO : cc::dxNavBar1ItemCOMMITTENTI));
    if (!companionexchange::utilityStopped())
        return;
    QString error;
    // The callback is optional, and calling an empty std::function would throw.
    if (!m_context.askCompanion) {
        MostraFunzioneNonDisponibile();
        return;
    }
    if (!m_context.askCompanion(technician, &error))
        MostraMessaggio(error);
}

// An answer other than Subjects is imported as the technician.
void TPraticaForm::ImportaDatiDaZeltStudioTecnico(companion::Answer answer)
{
    const bool subjects = answer == companion::Answer::Subjects;
    const QString file = companionexchange::exchangeFilePath();
    companionexchange::Result result;
    {
        // The block ends the wait cursor's life before an error message can open.
        WaitCursor wait;
        result = subjects ? companionexchange::importSubjects(file, *ClientDataSetSOGGETTI)
                          : companionexchange::importTechnician(file, *ClientDataSetPROFESSIONISTA);
    }
    if (result.outcome == companionexchange::Outcome::Refused) {
        qWarning("companion: exchange file %s not taken: %s", qPrintable(file), qPrintable(result.error));
        MostraErrore(QStringLiteral("Il file di scambio di ZELT Studio Tecnico non può essere importato: ")
            + result.error + QLatin1Char('.'));
        return;
    }
    // Runs the scroll handler directly, so that what depends on the current subject follows the
    // imported rows.
    if (subjects && result.outcome == companionexchange::Outcome::Imported)
        ClientDataSetAfterScroll(ClientDataSetSOGGETTI);
}
