#pragma once

#include "frame/ModalDialog.h"

#include <QDialog>
#include <QStringList>
#include <functional>

/// Replaces the running of modal dialogs for the life of the object: every dialog is shown,
/// recorded by its caption and handed to the scripted action, which may work it as a user would
/// and must close it; without an action, or when the action left it open, it is rejected (as
/// its close box would). Link frame to use it.
///
/// \code
/// ScriptedModalDialogs dialogs;
/// dialogs.onNext([](QDialog& dialog) { dialog.findChild<QPushButton*>("btnChiudi")->click(); });
/// action("btnImpostazioni")->trigger();
/// EXPECT_EQ(dialogs.captions(), QStringList { "Impostazioni generali" });
/// \endcode
class ScriptedModalDialogs final : public ModalDialogSeam
{
public:
    using Action = std::function<void(QDialog&)>;

    ScriptedModalDialogs() { m_previous = ModalDialogSeam::setInstance(this); }
    ~ScriptedModalDialogs() override { ModalDialogSeam::setInstance(m_previous); }
    ScriptedModalDialogs(const ScriptedModalDialogs&) = delete;
    ScriptedModalDialogs& operator=(const ScriptedModalDialogs&) = delete;

    /// The action for the next dialog.
    void onNext(Action action) { m_actions << std::move(action); }

    int exec(QDialog& dialog) override
    {
        m_captions << dialog.windowTitle();
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (!m_actions.isEmpty())
            m_actions.takeFirst()(dialog);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }

    /// The captions of the dialogs run so far, as they were when each was run.
    const QStringList& captions() const { return m_captions; }

private:
    ModalDialogSeam* m_previous = nullptr;
    QList<Action> m_actions;
    QStringList m_captions;
};
