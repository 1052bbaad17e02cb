#pragma once

#include <QString>

class QWidget;

/// The one way to ask the user for a folder. The instance is process-wide; a test puts a
/// scripted instance in place (tests/support/ScriptedFolderDialog.h).
class FolderDialogSeam
{
public:
    virtual ~FolderDialogSeam();
    /// An existing folder, starting at \a folder; empty when cancelled.
    virtual QString getExistingDirectory(const QString& caption, const QString& folder, QWidget* parent) = 0;

    /// The current instance: QFileDialog until another is installed.
    static FolderDialogSeam& instance();
    /// Installs \a seam (not owned; nullptr puts QFileDialog back); returns the previous one.
    static FolderDialogSeam* setInstance(FolderDialogSeam* seam);
};

/// The folder dialog through the seam.
QString ScegliCartella(const QString& caption, const QString& folder, QWidget* parent = nullptr);
