#include "app/Composition.h"

#include "case/Pratica.h"
#include "case/SmallDialogs.h"
#include "case/Superfici.h"
#include "case/TabellaProfessionisti.h"
#include "case/TabellaRiferimento.h"
#include "frame/Main.h"
#include "frame/ReportTarget.h"
#include "frame/core/RoutineImmagini.h"
#include "importers/CopyDatidaDocKR6.h"
#include "importers/ExtractImagesFromPDF.h"
#include "importers/ImportCAD.h"
#include "importers/ImportaKR1.h"
#include "importers/ImportaKR3.h"
#include "importers/ImportaTolv.h"
#include "importers/ImportaVisure.h"
#include "report/StampaRelazione.h"

#include <QApplication>

namespace {

// The picture intake's dialogs for documents and drawings.
class ProgramDocumentPictures final : public DocumentPictureSeam
{
public:
    bool fromPdf(const QString& file, dataset::Field* field) override
    {
        return MostraExtractImagesFromPDF(field, file);
    }
    bool fromDxf(const QString& file, dataset::Field* field) override { return MostraImportCAD(field, file); }
};

} // namespace

namespace composition {

CaseContext caseEntryPoints()
{
    CaseContext context;
    context.importSurveyPdf = &importSurveyPdfIntoCase;
    context.importSiblingFile = &MostraImportaTolv;
    context.MostraCopyDatidaDocKR6 = &MostraCopyDatidaDocKR6;
    context.MostraImportaKR3 = &MostraImportaKR3;
    context.MostraImportaKR1 = &MostraImportaKR1;
    context.importSurveyXml = [](const SurveyImportTarget& target, const QString& fileName) {
        return MostraImportaVisure(fileName, target, false);
    };
    context.printReport = [](const ReportTarget& target) {
        StampaRelazione(target.parent, target.snapshot, target.cArchivioPath, target.nFormatoStampa);
    };
    context.MostraTabellaZoneUrbanistiche = &MostraTabellaZoneUrbanistiche;
    context.MostraTabellaProfessionisti = [](QWidget* parent, dataset::DataSet* professionista) {
        MostraTabellaProfessionisti(parent, professionista);
    };
    context.MostraTabellaServitu = &MostraTabellaServitu;
    context.MostraTabellaAltraDocumentazione = &MostraTabellaAltraDocumentazione;
    context.MostraTabellaVincoli = &MostraTabellaVincoli;
    return context;
}

void installDocumentPictures()
{
    static ProgramDocumentPictures pictures;
    DocumentPictureSeam::setInstance(&pictures);
}

CaseWindowFactory caseWindowFactory()
{
    return [](const CaseContext& context) { return new TPraticaForm(context); };
}

MainServices mainServices(TMainForm* mainForm)
{
    // The reference-table dialogs, the base-text editor and the technicians table join here as
    // they are built.
    MainServices services;
    services.MostraTabellaCriteriSuperfici = [](const QString& scheme) {
        SuperficiDialogsSeam::instance().MostraTabellaCriteriSuperfici(
            nullptr, false, scheme, QApplication::activeWindow());
    };
    services.MostraViewImg = [](const QImage& picture, QWidget* parent) { MostraViewImg(picture, parent); };
    services.MostraTabellaServitu = [] { MostraTabellaServitu(QApplication::activeWindow()); };
    services.MostraTabellaAltraDocumentazione
        = [] { MostraTabellaAltraDocumentazione(QApplication::activeWindow()); };
    services.MostraTabellaVincoli = [] { MostraTabellaVincoli(QApplication::activeWindow()); };
    services.MostraTabellaComuni = [mainForm] {
        MostraTabellaComuni(mainForm, mainForm->ClientDataSetCOMUNI, mainForm->ClientDataSetCOMUNIFORLOOKUP);
    };
    services.MostraTabellaProfessionisti = [mainForm] {
        MostraTabellaProfessionisti(mainForm, nullptr, mainForm->caseContext().askCompanion);
    };
    services.ImportaProfessionistiDaZeltStudioTecnico = &ImportaProfessionistiDaZeltStudioTecnico;
    return services;
}

std::unique_ptr<TMainForm> createMainWindow(const QStringList& arguments)
{
    installDocumentPictures();
    auto mainForm = std::make_unique<TMainForm>(arguments);
    mainForm->setCaseWindowFactory(caseWindowFactory(), caseEntryPoints());
    mainForm->setServices(mainServices(mainForm.get()));
    return mainForm;
}

} // namespace composition
