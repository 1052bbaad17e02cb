#include "frame/Main.h"

#include "app/Composition.h"
#include "frame/RoutineMessaggi.h"
#include "frame/core/FolderSettings.h"
#include "frame/core/ItalianLanguage.h"
#include "report/ProgressBar.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    // Before anything else may change it: the directory relative arguments refer to.
    const QString startDirectory = QDir::currentPath();

    QApplication app(argc, argv);
    Q_INIT_RESOURCE(Ardevo);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Ardevo"));
    QApplication::setDesktopFileName(QStringLiteral("ardevo"));
    // No application display name: the window system would append it to every window title,
    // which already begins with the program's name ("Ardevo - [Villa]").

    // The program speaks Italian whatever the system's language; numbers and dates follow the
    // Italian conventions.
    setUpItalianLanguage();
    InizializzaFormatSettings();
    installaMessaggiQt();

    QStringList arguments;
    const QStringList raw = QApplication::arguments();
    for (qsizetype i = 1; i < raw.size(); ++i)
        arguments << percorsoAssolutoArgomento(raw.at(i), startDirectory);

    const std::unique_ptr<TMainForm> mainWindow = composition::createMainWindow(arguments);
    TMainForm& mainForm = *mainWindow;
    // The progress form hosts the word-processing control; it stays unseen until a composition
    // replaces it with a fresh one.
    ProgressBarForm = new TProgressBarForm();
    ProgressBarForm->setAttribute(Qt::WA_DeleteOnClose, false);
    // The technicians table form (TTabellaProfessionistiForm) is created here once it exists.
    mainForm.show();
    if (mainForm.applicazioneTerminata()) {
        delete ProgressBarForm.data();
        return 1;
    }
    const int result = QApplication::exec();
    delete ProgressBarForm.data();
    return result;
}
