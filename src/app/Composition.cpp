/*
 * Connects the main window and the case windows to the dialogs, importers and reports by filling
 * two structs of callbacks, one for each kind of window. Entries whose arguments already fit are
 * plain function addresses, and the others are lambdas that reorder, fix or add arguments.
 * createMainWindow brings it together: it installs the picture dialogs, builds the window, then
 * gives it the case window factory with the case callbacks, and last its own services. Several of
 * those services hold a bare pointer to the main window, so they must not be called after it is
 * destroyed.
 */
#include "app/Composition.h"

#include "case/Pratica.h"
#include "case/SmallDialogs.h"
#include "case/Superfici.h"
#include "case/TabellaProfessionisti.h"
#include "case/TabellaRiferimento.h"
#include "frame/BaseTextTarget.h"
#include "frame/Main.h"
#include "frame/ReportTarget.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/Settaggi.h"
#include "importers/CopyDatidaDocKR6.h"
#include "importers/ExtractImagesFromPDF.h"
#include "importers/ImportCAD.h"
#include "importers/ImportaKR1.h"
#include "importers/ImportaKR3.h"
#include "importers/ImportaSoggettiVisure.h"
#include "importers/ImportaTolv.h"
#include "importers/ImportaVisure.h"
#include "report/ComponiTestiBase.h"
#include "report/ModificaTestiBase.h"
#include "report/SelezioneTestoBase.h"
#include "report/StampaRelazione.h"
#include "report/core/DelegaPlanimetrie.h"
#include "report/core/StampaBrogliaccioImmobili.h"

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

// The lambdas assigned here capture nothing, so the returned context can be copied freely and does
// not depend on any window.
CaseContext caseEntryPoints()
{
    CaseContext context;
    context.importSurveyPdf = &importSurveyPdfIntoCase;
    context.importSiblingFile = &MostraImportaTolv;
    context.MostraCopyDatidaDocKR6 = &MostraCopyDatidaDocKR6;
    context.MostraImportaKR3 = &MostraImportaKR3;
    context.MostraImportaKR1 = &MostraImportaKR1;
    // The dialog takes the file name before the target, the reverse of this entry point, and its
    // last argument is fixed to false.
    context.importSurveyXml = [](const SurveyImportTarget& target, const QString& fileName) {
        return MostraImportaVisure(fileName, target, false);
    };
    context.printReport = [](const ReportTarget& target) {
        StampaRelazione(target.parent, target.snapshot, target.cArchivioPath, target.nFormatoStampa);
    };
    context.EseguiStampaBrogliaccioImmobili
        = [](const ReportTarget& t) { EseguiStampaBrogliaccioImmobili(t.snapshot, t.nFormatoStampa); };
    // A PDF base text is a form filled from the same copy of the case as the letters.
    context.composeBaseText = [](const BaseTextTarget& target) {
        // The target arrives as const, so the form callback is added to a copy and the caller's
        // object stays unchanged.
        BaseTextTarget withForms = target;
        // Snapshot and file name are captured by value, so the callback does not refer back to the
        // target and can be kept after this call returns.
        withForms.componiModulo = [snapshot = target.snapshot, file = target.cFileName](
                                      qint64 idSoggetto, const QDate& dataStampa, QString* error) {
            DelegaPlanimetrieInput input;
            // Points at the copy inside the closure, which is valid for as long as the callback
            // itself.
            input.snapshot = &snapshot;
            // Both folders are read when a form is composed, so a changed setting applies from the
            // next form on.
            input.cTestiPath = Settaggi::cTestiPath;
            input.cTempPath = Settaggi::cTempPath;
            input.cFileName = file;
            // A negative id means no subject: -1 becomes nullopt, while 0 is still passed on as an
            // id.
            return ComponiDelegaPlanimetrie(
                input, idSoggetto >= 0 ? std::optional<qint64>(idSoggetto) : std::nullopt, dataStampa, error);
        };
        MostraComponiTestiBase(withForms);
    };
    context.MostraTabellaZoneUrbanistiche = &MostraTabellaZoneUrbanistiche;
    context.MostraTabellaProfessionisti = [](QWidget* parent, dataset::DataSet* professionista) {
        MostraTabellaProfessionisti(parent, professionista);
    };
    context.MostraTabellaServitu = &MostraTabellaServitu;
    context.MostraTabellaAltraDocumentazione = &MostraTabellaAltraDocumentazione;
    context.MostraTabellaVincoli = &MostraTabellaVincoli;
    context.MostraImportaSoggettiVisure = &MostraImportaSoggettiVisure;
    return context;
}

void installDocumentPictures()
{
    // Only the address is handed over, so the object is static and outlives every window. Calling
    // this again installs the same object.
    static ProgramDocumentPictures pictures;
    DocumentPictureSeam::setInstance(&pictures);
}

CaseWindowFactory caseWindowFactory()
{
    // Each call creates a new window and hands it over as a bare pointer; nothing here deletes it.
    return [](const CaseContext& context) { return new TPraticaForm(context); };
}

MainServices mainServices(TMainForm* mainForm)
{
    // The reference-table dialogs, the base-text editor and the technicians table join here as
    // they are built.
    MainServices services;
    services.MostraTabellaCriteriSuperfici = [](const QString& scheme) {
        // The active window is looked up when the dialog is opened, not when the services are
        // built, and is null if no window of the program is active.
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
        // No dataset is passed here, unlike from a case window. askCompanion is taken from the
        // main window's case context at each call, so the context must have been set by then.
        MostraTabellaProfessionisti(mainForm, nullptr, mainForm->caseContext().askCompanion);
    };
    services.ImportaProfessionistiDaZeltStudioTecnico = &ImportaProfessionistiDaZeltStudioTecnico;
    services.MostraModificaTestiBase
        = [mainForm](const QString& file) { MostraModificaTestiBase(file, mainForm); };
    services.MostraSelezioneTestoBase = [mainForm] {
        // The inner callback lets the dialog have the main window run costruisciMenuFile; it holds
        // its own copy of the window pointer, not a reference to the outer lambda.
        return MostraSelezioneTestoBase([mainForm] { mainForm->costruisciMenuFile(); }, mainForm);
    };
    return services;
}

std::unique_ptr<TMainForm> createMainWindow(const QStringList& arguments)
{
    installDocumentPictures();
    auto mainForm = std::make_unique<TMainForm>(arguments);
    mainForm->setCaseWindowFactory(caseWindowFactory(), caseEntryPoints());
    // The services need the address of the finished window, so they come after its construction.
    // Returning the unique_ptr moves ownership but not the window, so the captured pointers stay
    // valid.
    mainForm->setServices(mainServices(mainForm.get()));
    return mainForm;
}

} // namespace composition
