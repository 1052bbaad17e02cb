#pragma once

#include "frame/core/CaseSnapshot.h"

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

/// What the base-text composition works on: a copy of the case's rows, taken after their
/// pending edits were posted, the case's work folder, where the letter is written, and the
/// base text chosen in the main window's menu.
struct BaseTextTarget
{
    QWidget* parent = nullptr; ///< the window the dialog belongs to
    CaseSnapshot snapshot;
    QString cArchivioPath;
    QString cFileName; ///< the base text's full path
    qint64 idSoggettoCorrente = -1; ///< IDUNICO of the subject the case window stands on; -1 none
    /// Fills the PDF form cFileName for the subject \a idSoggetto on \a dataStampa, writes and
    /// opens it; false with the Italian reason in \a error. Null while forms are not available.
    std::function<bool(qint64 idSoggetto, const QDate& dataStampa, QString* error)> componiModulo;
};
