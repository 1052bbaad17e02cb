/*
 * Routes modal dialogs through a replaceable process-wide instance; while g_seam is null,
 * instance() falls back to g_modal, which simply runs the dialog.
 */
#include "frame/DialogSeam.h"

#include <QDialog>

namespace {

class ModalDialogs final : public DialogSeam
{
public:
    int exec(QDialog& dialog) override { return dialog.exec(); }
};

ModalDialogs g_modal;
DialogSeam* g_seam = nullptr;

} // namespace

DialogSeam::~DialogSeam() = default;

DialogSeam& DialogSeam::instance() { return g_seam ? *g_seam : g_modal; }

DialogSeam* DialogSeam::setInstance(DialogSeam* seam)
{
    DialogSeam* previous = g_seam;
    g_seam = seam;
    return previous;
}
