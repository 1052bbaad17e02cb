#include <QApplication>

#include "frame/Main.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Ardevo"));

    TMainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
