#pragma once

/// Makes the program speak Italian whatever the system's language: the default locale becomes
/// Italian (Italy), so numbers and dates shown by Qt follow the Italian conventions, and Qt's own
/// texts (file dialogs, standard buttons, context menus of the editors) are translated from
/// Qt's Italian catalogue "qtbase_it.qm" in QLibraryInfo::TranslationsPath (Debian package
/// qt6-translations-l10n).
///
/// Call it once the application object exists; calling it again changes nothing. Returns false
/// when Qt's catalogue could not be loaded (the locale is set all the same, and Qt's texts stay
/// English).
bool setUpItalianLanguage();
