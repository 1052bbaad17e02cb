#pragma once

#include "case/CasePage.h"

#include <QPointer>
#include <memory>

class PageBinder;
class PageGrid;

namespace Ui {
class SubjectsPage;
}

/// The page "Committenti" (`cxTabSheetSOGGETTI`): the list of the case's subjects
/// `cxGridSOGGETTI` and the detail group of the current subject
/// (`dxLayoutControlSOGGETTIGroupDETTAGLIO`): its nature and roles, the sub-page control
/// `cxPageControlDETTAGLIOSOGGETTO` (page 0 natural person, page 1 legal person; the case window
/// switches it on `NATURA`), and the subject's attachment list `cxGridSOGALLEGATI` with the
/// documents-folder and scanner buttons.
class SubjectsPage : public CasePage
{
    Q_OBJECT

public:
    explicit SubjectsPage(QWidget* parent = nullptr);
    ~SubjectsPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;
    dataset::DataSet* listDataSet() const override;
    void updateDetailVisibility() override;

    PageBinder* binder() const { return m_binder; }
    PageGrid* grid() const;

private:
    std::unique_ptr<Ui::SubjectsPage> ui;
    PageBinder* m_binder = nullptr;
    QPointer<dataset::DataSet> m_list;
};
