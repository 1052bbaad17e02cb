#pragma once

#include "importers/CopyModesForm.h"
#include "importers/core/SiblingDocuments.h"

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class TImportaKR3Form;
}

/// The import of one property of the valuation sibling's document: the subjects' combo, the
/// tree of lots and properties `cxTreeListIMMOBILI`, the analysis combos, "OK" (enabled while a
/// property, not a lot, is focused) and "Annulla".
class TImportaKR3Form : public CopyModesForm
{
    Q_OBJECT

public:
    /// \a sourceFolder holds the unpacked document whose tree is \a tree.
    TImportaKR3Form(
        const CaseDocumentImportTarget& target, const casecopy::Kr3Tree& tree, QString sourceFolder);
    ~TImportaKR3Form() override;
    void cxTreeListIMMOBILIFocusedNodeChanged(QTreeWidgetItem* focused);
    void cxButtonOKClick();
    /// The IDUNICO of the focused property, 0 when a lot or nothing is focused.
    qint64 chosenProperty() const;
    QTreeWidget* tree() const;

private:
    std::unique_ptr<Ui::TImportaKR3Form> ui;
    QString m_sourceFolder;
};

/// Unpacks the valuation document \a fileName into a work folder of its own and, when it holds
/// properties, shows the dialog for \a target; otherwise "Impossibile importare dati dal file
/// selezionato". The folder is removed however the dialog ends.
void MostraImportaKR3(const CaseDocumentImportTarget& target, const QString& fileName);
