/*
 * Adds the photo of the current row to the photo list page. showPhoto loads the file and passes
 * the pixmap to a helper attached to the label, which keeps the picture at full size and fits it
 * to the label again after a resize. The photoFile property is set alongside, so the label also
 * tells which file it shows.
 */
#include "case/PhotoDocumentationPage.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

/// Shows a photo in a label at the label's size, scaled again whenever the label is resized.
class PhotoScaler final : public QObject
{
public:
    static PhotoScaler* of(QLabel* box)
    {
        auto* scaler = box->findChild<PhotoScaler*>(QString(), Qt::FindDirectChildrenOnly);
        return scaler ? scaler : new PhotoScaler(box);
    }

    void setPhoto(const QPixmap& photo)
    {
        m_photo = photo;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && event->type() == QEvent::Resize)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    explicit PhotoScaler(QLabel* box)
        : QObject(box)
        , m_box(box)
    {
        box->installEventFilter(this);
    }

    void apply()
    {
        if (m_photo.isNull()) {
            m_box->clear();
            return;
        }
        // Scaling starts from the stored photo, so repeated resizing does not degrade it: 1600 x
        // 1200 in a 400 x 400 area becomes 400 x 300. An area of 16 pixels or less in either
        // direction gets the photo unscaled.
        const QSize room = m_box->contentsRect().size();
        m_box->setPixmap(room.width() > 16 && room.height() > 16
                ? m_photo.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : m_photo);
    }

    QLabel* m_box;
    QPixmap m_photo;
};

} // namespace

PhotoDocumentationPage::PhotoDocumentationPage(QWidget* parent)
    : ListPage(*findListPageConfig(QStringLiteral("cxTabSheetDOCUMENTAZIONEFOTO")), parent)
{
    QVBoxLayout* layout = nullptr;
    QGroupBox* group = makeGroupBox(QStringLiteral("dxLayoutControlDOCFOTOGroupFOTO"),
        QStringLiteral("Fotografia"), {}, detailGroup(), &layout);
    m_photo = new QLabel(group);
    m_photo->setObjectName(QStringLiteral("cxImageDOCFOTO"));
    m_photo->setAlignment(Qt::AlignCenter);
    // An explicit minimum lets the layout shrink the label below the size of the pixmap it holds.
    m_photo->setMinimumSize(320, 240);
    m_photo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_photo->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_photo);
    detailLayout()->addWidget(group, 1);
}

void PhotoDocumentationPage::showPhoto(const QString& path)
{
    const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    m_photo->setProperty("photoFile", picture.isNull() ? QString() : path);
    PhotoScaler::of(m_photo)->setPhoto(picture);
}
