/*
 * Rewrites the line breaks of long texts for display in list grids and views.
 */
#include "case/core/ListDisplayTexts.h"

namespace listtexts {

QString singleLine(const QString& text)
{
    QString s = text;
    // The pair goes first, so that CR LF gives one blank, not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

QString withViewLineEnds(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

} // namespace listtexts
