#pragma once

#include <QByteArray>
#include <QFrame>
#include <QImage>

/// Shows the picture of a picture field (the report's cover picture, the technician's
/// signature), fitted into the box with its proportions kept; an empty field shows "Nessuna
/// immagine". The box never writes the field: the picture commands of the case window do. It takes
/// the focus, so that those commands can tell that they act on the picture.
///
/// The field holds a Windows bitmap or a JPEG image; a bitmap stored by the Windows program may
/// be preceded by an 8-byte graphic header, which is skipped.
class PagePictureBox : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QByteArray picture READ picture WRITE setPicture USER true)

public:
    explicit PagePictureBox(QWidget* parent = nullptr);
    ~PagePictureBox() override;

    QByteArray picture() const { return m_data; }
    void setPicture(const QByteArray& data);
    /// The decoded picture, null when the field is empty or unreadable.
    QImage image() const { return m_image; }

    /// Decodes the bytes of a picture field.
    static QImage decode(const QByteArray& data);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray m_data;
    QImage m_image;
};
