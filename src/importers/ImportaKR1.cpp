/*
 * Runs the dialog that copies a KR1 document into the case: the path field, the buttons and the
 * copy run come from CopyModesForm, and this form contributes the call of casecopy::ImportaKR1.
 */
#include "importers/ImportaKR1.h"

#include "frame/DialogSeam.h"
#include "frame/core/Settaggi.h"
#include "importers/core/SiblingDocuments.h"
#include "ui_ImportaKR1.h"

TImportaKR1Form::TImportaKR1Form(const CaseDocumentImportTarget& target)
    : CopyModesForm(target)
    , ui(std::make_unique<Ui::TImportaKR1Form>())
{
    ui->setupUi(this);
    // The sibling keeps its documents in the user's documents folder unless told otherwise.
    attachDocumentPath(ui->cxButtonEditPATHDOCUMENTO, ui->cxButtonEditPATHDOCUMENTOButton,
        Settaggi::cDocumentiPath, QStringLiteral("Documenti Lunaro (*.KR1 *.kr1)"), QStringLiteral("KR1"));
    attachButtons(ui->cxButtonOK, ui->cxButtonANNULLA);
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TImportaKR1Form::cxButtonOKClick);
}

TImportaKR1Form::~TImportaKR1Form() = default;

void TImportaKR1Form::cxButtonOKClick()
{
    // Read once before the copy starts, so that the lambda works with the same choices whichever
    // pass it is called for.
    const casecopy::Modes chosen = modes();
    copyFromDocument(
        [&chosen](const QString& folder, casecopy::Destination& destination, casecopy::Pass pass) {
            return casecopy::ImportaKR1(folder, chosen, destination, pass);
        },
        17);
}

void MostraImportaKR1(const CaseDocumentImportTarget& target)
{
    TImportaKR1Form form(target);
    DialogSeam::instance().exec(form);
}
