/*
 * Sets the default locale before it looks for the application object, then installs one Qt
 * translator owned by that object.
 */
#include "frame/core/ItalianLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool setUpItalianLanguage()
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString name = QStringLiteral("ardevoQtItalian");
    // The object name marks an earlier successful call, so a second translator is not installed.
    if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleting it also removes the name, so a later call tries the load again.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
