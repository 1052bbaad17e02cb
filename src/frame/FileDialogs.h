#pragma once

#include <QString>

class QWidget;

/// What a file dialog is asked to show.
struct FileDialogRequest
{
    QString caption; ///< window title; empty for the toolkit's own
    QString folder; ///< initial folder
    QString fileName; ///< proposed file name, empty for none
    QString filter; ///< Qt filter text, "Documenti Ardevo (*.KR6 *.kr6)"
    QString defaultSuffix; ///< appended to a typed name without extension ("KR6")
    QWidget* parent = nullptr;

    friend bool operator==(const FileDialogRequest& a, const FileDialogRequest& b)
    {
        return a.caption == b.caption && a.folder == b.folder && a.fileName == b.fileName
            && a.filter == b.filter && a.defaultSuffix == b.defaultSuffix;
    }
};

/// The one way to ask the user for a file. The instance is process-wide; a test puts a scripted
/// instance in place (tests/support/ScriptedFileDialogs.h).
class FileDialogSeam
{
public:
    virtual ~FileDialogSeam();
    /// An existing file to open; empty when cancelled.
    virtual QString getOpenFileName(const FileDialogRequest& request) = 0;
    /// The name to save under (the dialog asks before an existing file is replaced); empty when
    /// cancelled.
    virtual QString getSaveFileName(const FileDialogRequest& request) = 0;

    /// The current instance: the Qt dialogs until another is installed.
    static FileDialogSeam& instance();
    /// Installs \a seam (not owned; nullptr puts the Qt dialogs back); returns the previous one.
    static FileDialogSeam* setInstance(FileDialogSeam* seam);
};

/// QFileDialog, modal, with the request's folder, name, filter and default suffix. The open
/// dialog accepts only an existing file.
class QtFileDialogs final : public FileDialogSeam
{
public:
    QString getOpenFileName(const FileDialogRequest& request) override;
    QString getSaveFileName(const FileDialogRequest& request) override;
};
