#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "frame/Main.h"
#include "frame/RoutineMessaggi.h"
#include "frame/core/FolderSettings.h"

int main(int argc, char* argv[])
{
    // Before anything else may change it: the directory relative arguments refer to.
    const QString startDirectory = QDir::currentPath();

    QApplication app(argc, argv);
    Q_INIT_RESOURCE(Ardevo);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Ardevo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ardevo"));
    QApplication::setDesktopFileName(QStringLiteral("ardevo"));

    // The program speaks Italian whatever the system's language; numbers and dates follow the
    // Italian conventions.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    InizializzaFormatSettings();
    installaMessaggiQt();

    QStringList arguments;
    const QStringList raw = QApplication::arguments();
    for (qsizetype i = 1; i < raw.size(); ++i)
        arguments << percorsoAssolutoArgomento(raw.at(i), startDirectory);

    // The progress form and the technicians table form are created here, after the main
    // window, once they exist.
    TMainForm mainForm(arguments);
    mainForm.show();
    if (mainForm.applicazioneTerminata())
        return 1;
    return QApplication::exec();
}
