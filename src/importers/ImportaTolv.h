#pragma once

#include "frame/SiblingImportTarget.h"
#include "importers/core/TolvInsert.h"

#include <QDialog>
#include <memory>

class TolvListModel;

namespace Ui {
class TImportaTolvForm;
}

/// The two-page dialog of a sibling program's document: the subjects read, then the properties,
/// each with a tick. "Avanti >>" on the second page appends the ticked rows to the case and
/// closes; "Annulla" closes and changes nothing.
class TImportaTolvForm : public QDialog
{
    Q_OBJECT

public:
    TImportaTolvForm(const SiblingImportTarget& target, TolvContent content);
    ~TImportaTolvForm() override;

    void cxButtonOKClick();
    void cxButtonINDIETROClick();
    void cxPageControlTOLVChange();

    const TolvContent& content() const { return m_content; }
    const TolvInsertResult& importResult() const { return m_result; }

private:
    void showDetails();

    std::unique_ptr<Ui::TImportaTolvForm> ui;
    SiblingImportTarget m_target;
    TolvContent m_content;
    TolvListModel* m_subjects = nullptr;
    TolvListModel* m_properties = nullptr;
    TolvInsertResult m_result;
};

/// Reads \a fileName by its extension and, when it held subjects or properties, shows the dialog
/// for \a target. A file that holds none, or whose extension is not ".TOLV" or ".TOLVX", gives
/// "Il file selezionato non contiene dati relativi a soggetti ed immobili"; a failed read gives
/// its message.
void MostraImportaTolv(const SiblingImportTarget& target, const QString& fileName);
