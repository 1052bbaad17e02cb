/*
 * Asks for a line of text through a process-wide instance that can be swapped: InputBox() forwards
 * to the installed seam, or to the QInputDialog one while g_seam is null.
 */
#include "frame/InputBox.h"

#include <QApplication>
#include <QInputDialog>

namespace {

class QtInputBox final : public InputBoxSeam
{
public:
    std::optional<QString> getText(
        const QString& caption, const QString& prompt, const QString& initial, QWidget* parent) override
    {
        QInputDialog dialog(parent ? parent : QApplication::activeWindow());
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(initial);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Annulla"));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // OK on an empty line returns an empty string, which callers can tell from the nullopt of
        // a cancel.
        return dialog.textValue();
    }
};

QtInputBox g_qtInputBox;
InputBoxSeam* g_seam = nullptr;

} // namespace

InputBoxSeam::~InputBoxSeam() = default;

InputBoxSeam& InputBoxSeam::instance() { return g_seam ? *g_seam : g_qtInputBox; }

// A null return means the default was active; passing it back later restores the default.
InputBoxSeam* InputBoxSeam::setInstance(InputBoxSeam* seam)
{
    InputBoxSeam* previous = g_seam;
    g_seam = seam;
    return previous;
}

std::optional<QString> InputBox(
    const QString& caption, const QString& prompt, const QString& initial, QWidget* parent)
{
    return InputBoxSeam::instance().getText(caption, prompt, initial, parent);
}
