#pragma once

#include <QString>

class QWidget;

/// The update check. For now it finds nothing: no update is offered and nothing is downloaded.
/// Returns the path of a downloaded setup program, or an empty text.
QString RicercaAggiornamenti(bool automatico, QWidget* parent = nullptr);

/// False while the check finds nothing by construction: the manual command then says that the
/// function is not available instead of doing nothing.
inline constexpr bool kRicercaAggiornamentiDisponibile = false;
