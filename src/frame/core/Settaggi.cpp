/*
 * Gives the program-wide settings their single definition; the header's extern declarations refer
 * to these objects.
 */
#include "Settaggi.h"

namespace Settaggi {
QString cBinPath;
QString cTempPath;
QString cTestiPath;
QString cDataPath;
QString cSystemPath;
QString cCommonPath;
QString cDocumentiPath;
bool lAmministratore = false;
bool lUsaSkin = false;
QString cFileInUso;
bool lArrotondaEuro = false;
TFormatSettings FormatSettings;
}
