/*
 * Modal dialogs run through one replaceable process-wide pointer; while it is null, the built-in
 * runner is used.
 */
#include "frame/ModalDialog.h"

#include <QDialog>

namespace {

class QtModalDialog final : public ModalDialogSeam
{
public:
    int exec(QDialog& dialog) override { return dialog.exec(); }
};

QtModalDialog g_qtDialog;
ModalDialogSeam* g_seam = nullptr;

} // namespace

ModalDialogSeam::~ModalDialogSeam() = default;

ModalDialogSeam& ModalDialogSeam::instance() { return g_seam ? *g_seam : g_qtDialog; }

ModalDialogSeam* ModalDialogSeam::setInstance(ModalDialogSeam* seam)
{
    // May be null; passing it back to setInstance() later restores exactly the earlier state.
    ModalDialogSeam* previous = g_seam;
    g_seam = seam;
    return previous;
}

int EseguiModale(QDialog& dialog) { return ModalDialogSeam::instance().exec(dialog); }
