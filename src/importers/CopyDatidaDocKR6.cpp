/*
 * Connects the dialog's controls to the shared CopyModesForm code and supplies the call that
 * copies from an unpacked document folder. The base class wires only the cancel button, so the
 * click on OK is connected here.
 */
#include "importers/CopyDatidaDocKR6.h"

#include "frame/DialogSeam.h"
#include "frame/core/Settaggi.h"
#include "ui_CopyDatidaDocKR6.h"

TCopyDatidaDocKR6Form::TCopyDatidaDocKR6Form(const CaseDocumentImportTarget& target)
    : CopyModesForm(target)
    , ui(std::make_unique<Ui::TCopyDatidaDocKR6Form>())
{
    ui->setupUi(this);
    attachDocumentPath(ui->cxButtonEditPATHDOCUMENTO, ui->cxButtonEditPATHDOCUMENTOButton,
        Settaggi::cDataPath, QStringLiteral("Documenti Ardevo (*.KR6 *.kr6)"), QStringLiteral("KR6"));
    attachButtons(ui->cxButtonOK, ui->cxButtonANNULLA);
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TCopyDatidaDocKR6Form::cxButtonOKClick);
}

TCopyDatidaDocKR6Form::~TCopyDatidaDocKR6Form() = default;

void TCopyDatidaDocKR6Form::cxButtonOKClick()
{
    // The modes are read once before copying, so the check pass and the copying pass work with the
    // same choices.
    const casecopy::Modes chosen = modes();
    copyFromDocument(
        [&chosen](const QString& folder, casecopy::Destination& destination, casecopy::Pass pass) {
            return casecopy::CopiaDatidaDocKR6(folder, chosen, destination, pass);
        },
        18);
}

void MostraCopyDatidaDocKR6(const CaseDocumentImportTarget& target)
{
    TCopyDatidaDocKR6Form form(target);
    DialogSeam::instance().exec(form);
}
