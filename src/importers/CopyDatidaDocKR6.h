#pragma once

#include "importers/CopyModesForm.h"

#include <memory>

namespace Ui {
class TCopyDatidaDocKR6Form;
}

/// The copy from another case document: the document path, one combo per section of the case
/// ("Dati generali": purpose and subjects; "Analisi Due Diligence": the rest), "OK" and
/// "Annulla". "OK" unpacks the chosen document into a work folder of its own, copies the chosen
/// sections into the case and removes the folder again, also after a failure; the dialog closes.
/// The case's own document cannot be chosen ("OK" stays disabled).
class TCopyDatidaDocKR6Form : public CopyModesForm
{
    Q_OBJECT

public:
    explicit TCopyDatidaDocKR6Form(const CaseDocumentImportTarget& target);
    ~TCopyDatidaDocKR6Form() override;
    void cxButtonOKClick();

private:
    std::unique_ptr<Ui::TCopyDatidaDocKR6Form> ui;
};

/// Shows the dialog for \a target, modally.
void MostraCopyDatidaDocKR6(const CaseDocumentImportTarget& target);
