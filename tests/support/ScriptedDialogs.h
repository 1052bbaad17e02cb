#pragma once

#include "frame/DialogSeam.h"

#include <QDialog>
#include <functional>

/// Works every modal dialog the program runs with a function of the test instead of showing it,
/// for the life of the object, and counts them. Link frame to use it.
///
///     ScriptedDialogs dialogs([](QDialog& d) { d.findChild<QPushButton*>("cxButtonOK")->click(); return
///     d.result(); });
class ScriptedDialogs final : public DialogSeam
{
public:
    using Work = std::function<int(QDialog& dialog)>;

    explicit ScriptedDialogs(Work work = {})
        : m_work(std::move(work))
    {
        m_previous = DialogSeam::setInstance(this);
    }
    ~ScriptedDialogs() override { DialogSeam::setInstance(m_previous); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    /// Without a function a dialog is rejected at once.
    int exec(QDialog& dialog) override
    {
        ++m_count;
        return m_work ? m_work(dialog) : QDialog::Rejected;
    }
    void setWork(Work work) { m_work = std::move(work); }
    int count() const { return m_count; }

private:
    Work m_work;
    int m_count = 0;
    DialogSeam* m_previous = nullptr;
};
