/*
 * Looks up three detail widgets once by object name, then shows or enables them by the type text
 * it is given; a widget that is not found stays null and is skipped.
 */
#include "case/DeedsPage.h"

#include "frame/UpdatesPause.h"

DeedsPage::DeedsPage(QWidget* parent)
    : ListPage(*findListPageConfig(QStringLiteral("cxTabSheetATTI")), parent)
{
    // The page's configuration names these three.
    m_deed = findChild<QWidget*>(QStringLiteral("dxLayoutControlATTIGroupROGITO"));
    m_otherData = findChild<QWidget*>(QStringLiteral("dxLayoutControlATTIItemNOTE"));
    m_description = findChild<QWidget*>(QStringLiteral("dxLayoutControlATTIItemDESCRIZIONE"));
}

void DeedsPage::showDeedType(const QString& type)
{
    UpdatesPause pause(this);
    // The test names the two exceptions, so an empty or unknown type also shows the deed group.
    const bool deed = type != QLatin1String("Dichiarazione di successione")
        && type != QLatin1String("Riunione di usufrutto");
    if (m_deed)
        m_deed->setVisible(deed);
    if (m_otherData)
        m_otherData->setVisible(!deed);
    if (m_description)
        m_description->setEnabled(type == QLatin1String("Altro"));
}
