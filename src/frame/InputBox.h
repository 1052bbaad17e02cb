#pragma once

#include <QString>
#include <optional>

class QWidget;

/// The one way to ask the user for a line of text (an input box with a caption and a prompt).
/// The instance is process-wide; a test puts a scripted instance in place
/// (tests/support/ScriptedFileDialogs.h).
class InputBoxSeam
{
public:
    virtual ~InputBoxSeam();
    /// The text confirmed with OK, or nothing when cancelled.
    virtual std::optional<QString> getText(
        const QString& caption, const QString& prompt, const QString& initial, QWidget* parent)
        = 0;

    /// The current instance: QInputDialog until another is installed.
    static InputBoxSeam& instance();
    /// Installs \a seam (not owned; nullptr puts QInputDialog back); returns the previous one.
    static InputBoxSeam* setInstance(InputBoxSeam* seam);
};

/// The input box through the seam.
std::optional<QString> InputBox(
    const QString& caption, const QString& prompt, const QString& initial = {}, QWidget* parent = nullptr);
