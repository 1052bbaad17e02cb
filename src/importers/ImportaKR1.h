#pragma once

#include "importers/CopyModesForm.h"

#include <memory>

namespace Ui {
class TImportaKR1Form;
}

/// The import of the transfer sibling's document: the document path, "Dettagli trasferimento"
/// (general data and subjects), the analysis combos, "OK" (enabled once a document other than the
/// case's own is chosen) and "Annulla". "OK" unpacks the document into a work folder of its own,
/// copies it into the case and removes the folder, also after a failure.
class TImportaKR1Form : public CopyModesForm
{
    Q_OBJECT

public:
    explicit TImportaKR1Form(const CaseDocumentImportTarget& target);
    ~TImportaKR1Form() override;
    void cxButtonOKClick();

private:
    std::unique_ptr<Ui::TImportaKR1Form> ui;
};

/// Shows the dialog for \a target, modally.
void MostraImportaKR1(const CaseDocumentImportTarget& target);
