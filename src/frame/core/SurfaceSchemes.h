#pragma once

#include <QString>

/// The surface schemes of the system folder: one table per scheme in `cSystemPath` +
/// "/SCHEMISUPERFICI", named by the scheme with the extension ".CDS"; a new scheme starts as a
/// copy of the template "EMPTY" of the same folder.
namespace surfaceschemes {

/// `cSystemPath` + "/SCHEMISUPERFICI".
QString folder();
/// The template, folder() + "/EMPTY".
QString templatePath();

/// True when \a name can be a scheme's file name as it stands: not blank, no "/", "\" or NUL,
/// not beginning with "." and short enough for a file name with ".CDS". Anything else could
/// reach outside the schemes folder or hide the file.
bool isAcceptableName(const QString& name);

/// The information text shown for a name that isAcceptableName() refuses.
QString refusedNameMessage();

/// folder() + "/" + \a name + ".CDS" (the name trimmed of blanks).
QString schemePath(const QString& name);

/// Writes a copy of the template over \a target: beside it first, then renamed onto it, so that
/// a failed copy leaves \a target as it was. False with an Italian message in \a error.
bool copyTemplate(const QString& target, QString* error = nullptr);

} // namespace surfaceschemes
