/*
 * Switches the whole application between the style sheet and plain Fusion, and gives self-painting
 * widgets matching colours. Both parts read Settaggi::lUsaSkin at each call, so after the flag
 * changes ApplicaSkin() must run again for the style sheet to follow.
 */
#include "frame/Skin.h"

#include "frame/core/Settaggi.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QStyle>
#include <QStyleFactory>

QString foglioStileSkin()
{
    QFile file(QStringLiteral(":/ardevo/skin/VelBlue2015.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void ApplicaSkin()
{
    // The cast yields null without an application object or with one that has no widgets; there is
    // then nothing to style.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // Fusion is the base in both cases; setStyle() takes ownership of the style object.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // The empty string removes a sheet set by an earlier call.
    app->setStyleSheet(Settaggi::lUsaSkin ? foglioStileSkin() : QString());
}

QColor ColoreSkin(const QString& nomeSkin, const QString& elemento)
{
    if (!Settaggi::lUsaSkin || nomeSkin != kNomeSkin)
        return {};
    static const QHash<QString, QColor> kColours = {
        { QStringLiteral("ContentColor"), QColor(0xFF, 0xFF, 0xFF) },
        { QStringLiteral("ContentOddColor"), QColor(0xF2, 0xF7, 0xFD) },
        { QStringLiteral("ContentEvenColor"), QColor(0xFF, 0xFF, 0xFF) },
        { QStringLiteral("ContentTextColor"), QColor(0x1E, 0x2A, 0x3A) },
        { QStringLiteral("HeaderBackgroundColor"), QColor(0xDC, 0xE8, 0xF6) },
        { QStringLiteral("HeaderBackgroundTextColor"), QColor(0x1F, 0x3B, 0x63) },
        { QStringLiteral("SelectionColor"), QColor(0x2F, 0x6D, 0xB5) },
        { QStringLiteral("SelectionTextColor"), QColor(0xFF, 0xFF, 0xFF) },
        { QStringLiteral("FormColor"), QColor(0xE8, 0xF0, 0xFA) },
        { QStringLiteral("MdiColor"), QColor(0xC9, 0xD9, 0xEE) },
    };
    // An unknown name gives a default-constructed, invalid QColor; names are case-sensitive.
    return kColours.value(elemento);
}
