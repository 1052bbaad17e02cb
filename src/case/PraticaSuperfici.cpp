/*
 * Opens the surface calculation for the case and stores the total it gives back in the SUPERFICIE
 * field. The dialog gets a local copy of the total and links to the case data, so a refused dialog
 * leaves the field alone here.
 */
#include "case/Pratica.h"
#include "case/Superfici.h"
#include "frame/core/RoutineDataset.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"

void TPraticaForm::cxDBButtonEditSUPERFICIEPropertiesButtonClick()
{
    if (!ClientDataSetDATI->isActive())
        return;
    try {
        Routine::RegistraModifiche(*ClientDataSetDATI);
        dataset::Field* superficie = ClientDataSetDATI->fieldByName(QStringLiteral("SUPERFICIE"));
        double nTotale = superficie->asDouble();
        SurfaceCaseLinks links;
        links.cArchivioPath = cArchivioPath;
        links.ClientDataSetDATI = ClientDataSetDATI;
        links.segnaModificata = [this] { lPraticaModificata = true; };
        if (!SuperficiDialogsSeam::instance().MostraSuperfici(links, nTotale, this))
            return;
        // An unchanged total causes no edit or post.
        if (nTotale != superficie->asDouble()) {
            ClientDataSetDATI->edit();
            superficie->setAsDouble(nTotale);
            ClientDataSetDATI->post();
        }
    } catch (const dataset::DataSetError& e) {
        // Leaves edit mode before the message is shown.
        ClientDataSetDATI->cancel();
        MostraErrore(e.message());
    }
}
