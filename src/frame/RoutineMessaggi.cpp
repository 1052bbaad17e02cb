/*
 * Turns a message request into a QMessageBox and the user's answer into a modal result.
 * creaDialogo() stores each button's number on the button as a dynamic property and risultato()
 * reads it back from the clicked one, so the value returned by exec() is not used. show() runs
 * these steps in order, after it has cleared visible splash screens.
 */
#include "frame/RoutineMessaggi.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSplashScreen>

namespace {

const char* const kResultProperty = "ardevoModalResult";

QString buttonText(MessageButton button)
{
    switch (button) {
    case MessageButton::Ok:
        return QStringLiteral("OK");
    case MessageButton::Cancel:
        return QStringLiteral("Annulla");
    case MessageButton::Yes:
        return QStringLiteral("&Si");
    case MessageButton::No:
        return QStringLiteral("&No");
    }
    // Reached only by a value without a case above; such a button would have an empty caption.
    return {};
}

QMessageBox::ButtonRole buttonRole(MessageButton button)
{
    switch (button) {
    case MessageButton::Ok:
        return QMessageBox::AcceptRole;
    case MessageButton::Cancel:
        return QMessageBox::RejectRole;
    case MessageButton::Yes:
        return QMessageBox::YesRole;
    case MessageButton::No:
        return QMessageBox::NoRole;
    }
    return QMessageBox::InvalidRole;
}

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageBoxSeam::creaDialogo(const MessageBoxRequest& request, QWidget* parent)
{
    // Without a parent the box attaches to the active window, which may itself be null.
    if (!parent)
        parent = QApplication::activeWindow();
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(request.caption);
    box->setText(request.text);
    // Keeps Qt from detecting rich text, so a message holding "<b>" shows those characters.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(iconOf(request.kind));
    QPushButton* escape = nullptr;
    for (MessageButton button : request.buttons) {
        QPushButton* pushButton = box->addButton(buttonText(button), buttonRole(button));
        // This number is what show() returns, beside mrCancel, so the MessageButton values and the
        // mr codes must stay in step.
        pushButton->setProperty(kResultProperty, static_cast<int>(button));
        if (button == request.defaultButton)
            box->setDefaultButton(pushButton);
        // Esc and the close box count as a click on the escape button: closing a box with a lone
        // "OK" gives the number of Ok, not mrCancel.
        if (button == MessageButton::Cancel || (request.buttons.size() == 1 && button == MessageButton::Ok))
            escape = pushButton;
    }
    // A Yes/No box gets No as its escape button from Qt; its caller only asks for Yes.
    if (escape)
        box->setEscapeButton(escape);
    return box;
}

int QtMessageBoxSeam::risultato(const QMessageBox& box)
{
    const QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return mrCancel;
    const QVariant result = clicked->property(kResultProperty);
    return result.isValid() ? result.toInt() : mrCancel;
}

int QtMessageBoxSeam::show(const MessageBoxRequest& request)
{
    if (request.beep)
        QApplication::beep();
    // A box must never sit behind the start-up splash, which stays on top.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* splash = qobject_cast<QSplashScreen*>(window); splash && splash->isVisible())
            splash->close();
    }
    auto box = creaDialogo(request);
    box->exec();
    return risultato(*box);
}

void installaMessaggiQt()
{
    // The static object lives until the program ends, so the registered pointer stays valid and a
    // second call registers the same object.
    static QtMessageBoxSeam seam;
    MessageBoxSeam::setInstance(&seam);
}
