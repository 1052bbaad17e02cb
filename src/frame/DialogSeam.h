#pragma once

class QDialog;

/// Running a modal dialog of the program. The program runs QDialog::exec(); a test installs an
/// instance that works the dialog instead (tests/support/ScriptedDialogs.h) and records it.
class DialogSeam
{
public:
    virtual ~DialogSeam();
    /// Runs \a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int exec(QDialog& dialog) = 0;

    /// The current instance; QDialog::exec() until another is installed.
    static DialogSeam& instance();
    /// Installs \a seam (not owned; nullptr puts QDialog::exec() back); returns the previous one.
    static DialogSeam* setInstance(DialogSeam* seam);
};
