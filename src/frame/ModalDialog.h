#pragma once

class QDialog;

/// Running a dialog modally. The program's own dialogs are run through this seam, so that a
/// test can drive a dialog that a command opens (tests/support/ScriptedModalDialogs.h) instead
/// of blocking in its event loop.
class ModalDialogSeam
{
public:
    virtual ~ModalDialogSeam();
    /// Runs \a dialog until it is closed; its result (QDialog::Accepted, Rejected).
    virtual int exec(QDialog& dialog) = 0;

    /// The current instance: QDialog::exec() until another is installed.
    static ModalDialogSeam& instance();
    /// Installs \a seam (not owned; nullptr puts QDialog::exec() back); returns the previous one.
    static ModalDialogSeam* setInstance(ModalDialogSeam* seam);
};

/// Runs \a dialog modally through the seam.
int EseguiModale(QDialog& dialog);
