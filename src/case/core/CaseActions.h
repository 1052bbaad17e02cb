#pragma once

#include "frame/core/RoutineMessaggi.h"

#include <QKeySequence>
#include <QList>
#include <QString>

/// \file
/// The numbered actions of the case window (`ActionList1`), as data.
///
/// The main window reaches a case only through these numbers: it calls the case window's
/// Trafficator() with the action's number, its 1-based position in the list, and for one action
/// (27, compose a base text) a file name. The positions are therefore fixed; free positions hold
/// placeholder actions named "ActionLIBERA" + a number, which do nothing and only keep the
/// numbering.
namespace caseactions {

/// The number of actions; valid numbers are 1 to kNumeroAzioni.
inline constexpr int kNumeroAzioni = 54;

/// One action of the list.
struct CaseAction
{
    int number = 0; ///< the position, 1 to kNumeroAzioni
    QString name; ///< "ActionTaglia"
    /// The caption; an action without one of its own shows its name (placeholders and actions
    /// never shown in a menu), except number 18, which has none.
    QString caption;
    QKeySequence shortcut;
    QString hint; ///< the initial hint (Trafficator() replaces it by the file name)
    bool sentByMainWindow = false; ///< a command of the main window sends this number
    /// The action runs through an entry point of the window's CaseContext (printing, composing,
    /// importing, the companion program, the reference tables); a window built without it shows
    /// the notice of AzioneNonDisponibile().
    bool needsEntryPoint = false;
};

/// The kNumeroAzioni actions in their order (entry i is number i + 1).
const QList<CaseAction>& caseActions();

/// The action with \a number, or null outside 1 to kNumeroAzioni.
const CaseAction* caseAction(int number);

/// The number of the action named \a name, 0 when there is none.
int actionNumber(const QString& name);

/// True for a placeholder that keeps a free position ("ActionLIBERA…"): it does nothing.
bool isPlaceholder(const CaseAction& action);

/// The notice shown by an action whose subject is not part of the program yet.
using ::kTestoNonDisponibile;

/// Shows kTestoNonDisponibile in an information box (MostraMessaggio()).
void AzioneNonDisponibile();

} // namespace caseactions
