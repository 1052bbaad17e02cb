#include "case/PhotoDocumentationPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "case/core/ListDisplayTexts.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

PhotoDocumentationPage::PhotoDocumentationPage(QWidget* parent)
    : ListPage(*findListPageSpec(QStringLiteral("cxTabSheetDOCUMENTAZIONEFOTO")), parent)
{
    QVBoxLayout* layout = nullptr;
    QGroupBox* group = makeGroupBox(QStringLiteral("dxLayoutControlDOCFOTOGroupFOTO"), QStringLiteral("Fotografia"), {}, detailGroup(), &layout);
    m_photo = new QLabel(group);
    m_photo->setObjectName(QStringLiteral("cxImageDOCFOTO"));
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setMinimumSize(320, 240);
    m_photo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_photo->setFrameShape(QFrame::StyledPanel);
    m_photo->setAcceptDrops(true);
    layout->addWidget(m_photo);
    detailLayout()->addWidget(group, 1);
}

void PhotoDocumentationPage::showPhoto(const QString& caseFolder)
{
    m_pixmap = {};
    dataset::DataSet* list = listDataSet();
    if (list && list->isActive() && list->recordCount() > 0) {
        const QString path = findPhotoFile(caseFolder, list->fieldByName(QStringLiteral("IDUNICO"))->asInteger());
        if (!path.isEmpty())
            m_pixmap.load(path);
    }
    scalePhoto();
}

void PhotoDocumentationPage::resizeEvent(QResizeEvent* event)
{
    ListPage::resizeEvent(event);
    scalePhoto();
}

void PhotoDocumentationPage::scalePhoto()
{
    if (m_pixmap.isNull()) {
        m_photo->clear();
        return;
    }
    m_photo->setPixmap(m_pixmap.scaled(m_photo->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
