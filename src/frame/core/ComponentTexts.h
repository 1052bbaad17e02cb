#pragma once

#include <QString>

/// Texts that the program's grids, editors and dialogs show on their own (the empty-grid hint,
/// the delete question, the date editor's buttons, ...). They start with the library's English
/// defaults; the main window gives them their Italian texts when it is first shown, and the
/// widgets read them from here.
struct ComponentTexts
{
    QString noDataToDisplay = QStringLiteral("<No data to display>");
    QString deleteRecordQuestion = QStringLiteral("Delete record?");
    QString valueOutOfBounds = QStringLiteral("Value out of bounds");
    QString dateToday = QStringLiteral("Today");
    QString invalidDate = QStringLiteral("Invalid Date");
    QString dateClear = QStringLiteral("Clear");
    QString dialogCancel = QStringLiteral("&Cancel");
};

/// The texts in use.
ComponentTexts& testiComponenti();

/// Replaces the seven texts with the Italian ones.
void ImpostaTestiItalianiComponenti();
