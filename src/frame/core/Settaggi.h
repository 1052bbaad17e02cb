#pragma once

#include <QChar>
#include <QString>

/// Global settings of the program: the folders read at start-up and the flags derived from the
/// options. Strings start empty and flags false; the main window fills them at start-up.
namespace Settaggi {
extern QString cBinPath; ///< program data folder (help file, installed defaults)
extern QString cTempPath; ///< private work path: one numbered folder per open case
extern QString cTestiPath; ///< base texts (".RTF" letters, ".PDF" forms)
extern QString cDataPath; ///< default folder of case documents
extern QString cSystemPath; ///< system tables (".CDS")
extern QString cCommonPath; ///< common folder of the maker's programs
extern QString cDocumentiPath; ///< the user's documents folder
extern bool lAmministratore; ///< the machine-wide settings may be written
extern bool lUsaSkin; ///< the program's style sheet is applied
extern QString cFileInUso; ///< "- name\r\n" lines of the files the last save left out
extern bool lArrotondaEuro; ///< cadastral values are rounded up to whole euros

/// The formats the program writes dates and amounts with (filled at start-up from the locale,
/// then the short date format and the currency string by the main window).
struct TFormatSettings
{
    QString ShortDateFormat;
    QString CurrencyString;
    QChar DecimalSeparator;
    QChar ThousandSeparator;
};
extern TFormatSettings FormatSettings;
}
