#pragma once

#include "case/ListPage.h"

/// The page of the deeds of provenance (`cxTabSheetATTI`): the list page of `ClientDataSetATTI`
/// whose detail follows the deed's type (`TIPOLOGIA`).
class DeedsPage : public ListPage
{
    Q_OBJECT

public:
    explicit DeedsPage(QWidget* parent = nullptr);

    /// A succession or a reunion of usufruct has no notary deed: the deed group
    /// `dxLayoutControlATTIGroupROGITO` gives way to the other-data item; the description can be
    /// typed only for the type "Altro".
    void showDeedType(const QString& type);

    QWidget* deedGroup() const { return m_deed; }
    QWidget* otherDataItem() const { return m_otherData; }
    QWidget* descriptionItem() const { return m_description; }

private:
    QWidget* m_deed = nullptr;
    QWidget* m_otherData = nullptr;
    QWidget* m_description = nullptr;
};
