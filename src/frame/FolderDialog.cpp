/*
 * Asks for a folder through a replaceable process-wide instance. ScegliCartella() looks the
 * instance up at each call, so one installed with setInstance() takes effect from the next
 * request.
 */
#include "frame/FolderDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace {

class QtFolderDialog final : public FolderDialogSeam
{
public:
    QString getExistingDirectory(const QString& caption, const QString& folder, QWidget* parent) override
    {
        // A null parent is replaced by the active window, which keeps the dialog above it.
        return QFileDialog::getExistingDirectory(
            parent ? parent : QApplication::activeWindow(), caption, folder);
    }
};

QtFolderDialog g_qtDialog;
FolderDialogSeam* g_seam = nullptr;

} // namespace

FolderDialogSeam::~FolderDialogSeam() = default;

FolderDialogSeam& FolderDialogSeam::instance() { return g_seam ? *g_seam : g_qtDialog; }

FolderDialogSeam* FolderDialogSeam::setInstance(FolderDialogSeam* seam)
{
    FolderDialogSeam* previous = g_seam;
    g_seam = seam;
    return previous;
}

QString ScegliCartella(const QString& caption, const QString& folder, QWidget* parent)
{
    return FolderDialogSeam::instance().getExistingDirectory(caption, folder, parent);
}
