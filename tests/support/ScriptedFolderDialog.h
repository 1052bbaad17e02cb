#pragma once

#include "frame/FolderDialog.h"

#include <QStringList>

/// Replaces the folder dialog for the life of the object: every dialog's initial folder is
/// recorded and answered with the next scripted folder; an empty one, or a script that has run
/// out, is a cancelled dialog. Link frame to use it.
class ScriptedFolderDialog final : public FolderDialogSeam
{
public:
    ScriptedFolderDialog() { m_previous = FolderDialogSeam::setInstance(this); }
    ~ScriptedFolderDialog() override { FolderDialogSeam::setInstance(m_previous); }
    ScriptedFolderDialog(const ScriptedFolderDialog&) = delete;
    ScriptedFolderDialog& operator=(const ScriptedFolderDialog&) = delete;

    void answer(const QString& folder) { m_answers << folder; }

    QString getExistingDirectory(const QString&, const QString& folder, QWidget*) override
    {
        m_shown << folder;
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    }

    /// The initial folders of the dialogs shown so far.
    const QStringList& shown() const { return m_shown; }

private:
    FolderDialogSeam* m_previous = nullptr;
    QStringList m_answers;
    QStringList m_shown;
};
