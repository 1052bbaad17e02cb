#pragma once

#include <QColor>
#include <QString>

/// The program's skin: a Qt style sheet ("VelBlue2015", resources/skin/VelBlue2015.qss) with a
/// table of named colours for the widgets that paint themselves.

/// The name the skin is registered under.
inline const QString kNomeSkin = QStringLiteral("VelBlue2015");

/// Applies `lUsaSkin` to the application: the style sheet when it is set, the plain Fusion
/// look otherwise.
void ApplicaSkin();

/// The colour element \a elemento ("ContentColor", "ContentOddColor", "ContentEvenColor",
/// "HeaderBackgroundTextColor", ...) of the skin \a nomeSkin; an invalid colour (the widget's
/// default) when `lUsaSkin` is off, the skin is not ours or the element is unknown.
QColor ColoreSkin(const QString& nomeSkin, const QString& elemento);

/// The style sheet text of the skin (empty when the resource is missing).
QString foglioStileSkin();
