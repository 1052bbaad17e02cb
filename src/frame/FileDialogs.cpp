/*
 * Asks for file names through a replaceable process-wide instance, with the Qt dialogs used while
 * g_seam is null. Opening and saving share runDialog() and differ only in the accept mode, from
 * which the other settings follow.
 */
#include "frame/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace {

QtFileDialogs g_qtDialogs;
FileDialogSeam* g_seam = nullptr;

QString runDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    // Without a parent in the request the active window is used, so the dialog is modal to what
    // the user is working in.
    QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
    QFileDialog dialog(parent, request.caption, request.folder, request.filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Read-only applies to opening only; a save dialog must still be able to create folders.
    dialog.setOption(QFileDialog::ReadOnly, mode == QFileDialog::AcceptOpen);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

FileDialogSeam::~FileDialogSeam() = default;

FileDialogSeam& FileDialogSeam::instance() { return g_seam ? *g_seam : g_qtDialogs; }

FileDialogSeam* FileDialogSeam::setInstance(FileDialogSeam* seam)
{
    FileDialogSeam* previous = g_seam;
    g_seam = seam;
    return previous;
}

QString QtFileDialogs::getOpenFileName(const FileDialogRequest& request)
{
    return runDialog(request, QFileDialog::AcceptOpen);
}

QString QtFileDialogs::getSaveFileName(const FileDialogRequest& request)
{
    return runDialog(request, QFileDialog::AcceptSave);
}
