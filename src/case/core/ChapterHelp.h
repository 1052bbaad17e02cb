#pragma once

#include <QString>

/// \file
/// The texts of the help buttons of the chapter pages (deeds, cadastral documents, urban
/// planning, certifications and the four analyses).
namespace chapterhelp {

/// The help text of the chapter whose help button is named \a helpButton ("cxButtonATTI"), its
/// lines separated by CR LF; empty for a name without one.
QString helpText(const QString& helpButton);

} // namespace chapterhelp
