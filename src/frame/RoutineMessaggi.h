#pragma once

#include "frame/core/RoutineMessaggi.h"

#include <memory>

class QMessageBox;
class QWidget;

/// The message boxes shown as QMessageBox dialogs with the Italian captions and buttons
/// ("&Si", "&No", "OK", "Annulla"), the icon of their kind and the default button focused.
class QtMessageBoxSeam final : public MessageBoxSeam
{
public:
    int show(const MessageBoxRequest& request) override;

    /// The dialog for \a request, not yet shown (kept apart so that it can be checked headless).
    static std::unique_ptr<QMessageBox> creaDialogo(
        const MessageBoxRequest& request, QWidget* parent = nullptr);
    /// The modal result of \a box after exec(): the pressed button's, or mrCancel when it was
    /// closed without one.
    static int risultato(const QMessageBox& box);
};

/// Makes QMessageBox dialogs the program's message boxes (called once by the main routine).
void installaMessaggiQt();
