#include "case/PhotoDocumentationPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

PhotoDocumentationPage::PhotoDocumentationPage(QWidget* parent)
    : ListPage(*findListPageConfig(QStringLiteral("cxTabSheetDOCUMENTAZIONEFOTO")), parent)
{
    QVBoxLayout* layout = nullptr;
    QGroupBox* group = makeGroupBox(QStringLiteral("dxLayoutControlDOCFOTOGroupFOTO"), QStringLiteral("Fotografia"), {}, detailGroup(), &layout);
    m_photo = new QLabel(group);
    m_photo->setObjectName(QStringLiteral("cxImageDOCFOTO"));
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setMinimumSize(320, 240);
    m_photo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_photo->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_photo);
    detailLayout()->addWidget(group, 1);
}
