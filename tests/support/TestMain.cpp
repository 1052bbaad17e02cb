/*
 * Prepares a throwaway environment, then builds the application object, runs the GoogleTest suite
 * and returns its result, in that order because Qt reads the platform and folder variables from
 * the environment.
 */
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

// Every test executable runs with its own home, user and machine configuration folders, so that
// nothing a test writes reaches the developer's real settings.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QStandardPaths::setTestModeEnabled(true);
    auto home = std::make_unique<QTemporaryDir>();
    // Without a folder of its own the run stops before any test, with a status other than 0.
    if (!home->isValid())
        return 2;
    const QString root = home->path();
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("xdg"));
    QDir(root).mkpath(QStringLiteral("data"));
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", (root + QStringLiteral("/xdg")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Ardevo"));
    // Code that formats through a default-constructed QLocale gets Italian conventions, such as
    // the decimal comma, on any machine.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    home.reset();
    return rc;
}
