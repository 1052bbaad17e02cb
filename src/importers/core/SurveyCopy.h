#pragma once

#include <QString>

/**
 * Keeps an imported survey PDF with the case: copies \a cFileName into the work folder
 * \a cArchivioPath as "VISURA.PDF", or as the first free "VISURA (n).PDF" when that name is taken.
 * An existing file is never replaced: the copy is created only where no file of that name exists
 * (also when another one appears meanwhile, the copy then fails).
 *
 * Returns the path of the copy; empty, with the reason in \a error, when the survey could not be
 * read or the copy not written (a partial copy is removed).
 */
QString copySurveyIntoCase(const QString& cFileName, const QString& cArchivioPath, QString* error = nullptr);
