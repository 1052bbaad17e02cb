#pragma once

#include "frame/FileDialogs.h"
#include "frame/InputBox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// Replaces the file dialogs for the life of the object: every dialog is recorded and answered
/// with the next scripted path of its kind; an empty path, or a script that has run out, is a
/// cancelled dialog. Link frame to use it.
///
/// \code
/// ScriptedFileDialogs dialogs;
/// dialogs.answerSave("/tmp/Villa.KR6");
/// ...
/// ASSERT_EQ(dialogs.saves().size(), 1);
/// \endcode
class ScriptedFileDialogs final : public FileDialogSeam
{
public:
    ScriptedFileDialogs() { m_previous = FileDialogSeam::setInstance(this); }
    ~ScriptedFileDialogs() override { FileDialogSeam::setInstance(m_previous); }
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void answerOpen(const QString& path) { m_openAnswers << path; }
    void answerSave(const QString& path) { m_saveAnswers << path; }

    QString getOpenFileName(const FileDialogRequest& request) override
    {
        m_opens << request;
        return m_openAnswers.isEmpty() ? QString() : m_openAnswers.takeFirst();
    }
    QString getSaveFileName(const FileDialogRequest& request) override
    {
        m_saves << request;
        return m_saveAnswers.isEmpty() ? QString() : m_saveAnswers.takeFirst();
    }

    const QList<FileDialogRequest>& opens() const { return m_opens; }
    const QList<FileDialogRequest>& saves() const { return m_saves; }

private:
    FileDialogSeam* m_previous = nullptr;
    QStringList m_openAnswers;
    QStringList m_saveAnswers;
    QList<FileDialogRequest> m_opens;
    QList<FileDialogRequest> m_saves;
};

/// Replaces the input box for the life of the object: each box is recorded (caption, prompt) and
/// answered with the next scripted text, or cancelled (std::nullopt, also when the script has run
/// out). Link frame to use it.
class ScriptedInputBox final : public InputBoxSeam
{
public:
    struct Shown
    {
        QString caption;
        QString prompt;
    };

    ScriptedInputBox() { m_previous = InputBoxSeam::setInstance(this); }
    ~ScriptedInputBox() override { InputBoxSeam::setInstance(m_previous); }
    ScriptedInputBox(const ScriptedInputBox&) = delete;
    ScriptedInputBox& operator=(const ScriptedInputBox&) = delete;

    void answer(std::optional<QString> text) { m_answers << text; }

    std::optional<QString> getText(
        const QString& caption, const QString& prompt, const QString&, QWidget*) override
    {
        m_shown << Shown { caption, prompt };
        return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
    }

    const QList<Shown>& shown() const { return m_shown; }

private:
    InputBoxSeam* m_previous = nullptr;
    QList<std::optional<QString>> m_answers;
    QList<Shown> m_shown;
};
