/*
 * Keeps a picture's bytes with the image decoded from them, and paints the image centred or a
 * short text when there is none. setPicture() decodes only when the bytes change, so a repaint
 * just scales and draws.
 */
#include "case/PagePictureBox.h"

#include <QPainter>

PagePictureBox::PagePictureBox(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 90);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

PagePictureBox::~PagePictureBox() = default;

QImage PagePictureBox::decode(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    if (data.startsWith("BM"))
        return QImage::fromData(data, "BMP");
    if (data.startsWith("\xFF\xD8"))
        return QImage::fromData(data, "JPEG");
    // Also accepts a bitmap that begins 8 bytes into the data: the first 8 bytes are dropped
    // before decoding.
    if (data.size() > 8 && data.mid(8, 2) == "BM")
        return QImage::fromData(data.mid(8), "BMP");
    // Qt detects the format from the content here; bytes it cannot read give a null image, which
    // paintEvent() shows as the text.
    return QImage::fromData(data);
}

void PagePictureBox::setPicture(const QByteArray& data)
{
    if (data == m_data)
        return;
    m_data = data;
    m_image = decode(data);
    update();
}

void PagePictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(4, 4, -4, -4);
    if (m_image.isNull()) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("Nessuna immagine"));
        return;
    }
    QSize size = m_image.size();
    // Only shrinks: in an area of 400 by 400, a picture of 800 by 600 becomes 400 by 300, while
    // one of 50 by 50 keeps its size.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(area.center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}
