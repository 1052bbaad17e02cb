#pragma once

#include "case/GridDetailPage.h"

#include <memory>

class QComboBox;
class QPushButton;
class QStackedWidget;

namespace Ui {
class SubjectsPage;
}

/// The page "Committenti" (`cxTabSheetSOGGETTI`): the list of the case's subjects
/// `cxGridSOGGETTI` and the detail group of the current subject
/// (`dxLayoutControlSOGGETTIGroupDETTAGLIO`): its nature and roles, the sub-page control
/// `cxPageControlDETTAGLIOSOGGETTO` (page 0 natural person, page 1 legal person; showNature()
/// switches it as `NATURA` says), and the subject's attachment list `cxGridSOGALLEGATI` with the
/// documents-folder and scanner buttons.
class SubjectsPage : public GridDetailPage
{
    Q_OBJECT

public:
    explicit SubjectsPage(QWidget* parent = nullptr);
    ~SubjectsPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;
    QWidget* detailDropTarget() const override;
    QList<PageCommand> commands() const override;

    /// Shows the sub-page of a legal person (`NATURA` "PERSONA GIURIDICA") or of a natural one.
    void showNature(bool legalPerson);

    QWidget* layoutControl() const;
    /// The nature box `cxDBComboBoxNATURA`.
    QComboBox* natureBox() const;
    QStackedWidget* detailSubPages() const;
    /// The attachment group's buttons: the documents folder and the scanner.
    QPushButton* folderButton() const;
    QPushButton* scannerButton() const;

private:
    std::unique_ptr<Ui::SubjectsPage> ui;
};
