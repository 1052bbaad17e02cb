#pragma once

#include <QString>

/// Global settings of the program: the folders read at start-up and the flags derived from the
/// options. Strings start empty and flags false; the main window fills them at start-up.
namespace Settaggi {
extern QString cBinPath;
extern QString cTempPath;
extern QString cTestiPath;
extern QString cDataPath;
extern QString cSystemPath;
extern QString cCommonPath;
extern QString cDocumentiPath;
extern bool lAmministratore;
extern bool lUsaSkin;
extern QString cFileInUso;
extern bool lArrotondaEuro;
}
