/*
 * Checks that setUpItalianLanguage turns Qt's own texts and the default locale Italian, and that a
 * repeated call adds no second translator. Both tests read process-wide state:
 * QCoreApplication::translate, the default QLocale and the QTranslator children of the application
 * object. The fixture deletes those translators and restores the locale after each test, so the
 * tests can run in either order.
 */
#include "frame/core/ItalianLanguage.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The default locale and Qt's translation catalogue are process-wide: each test puts them back.
class ItalianLanguage : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Destroying a QTranslator also removes it from the application, so the next test starts
        // from the English source texts again.
        qDeleteAll(
            QCoreApplication::instance()->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly));
        QLocale::setDefault(m_saved);
    }

    static int translators()
    {
        return int(QCoreApplication::instance()
                       ->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly)
                       .size());
    }

private:
    // A default-constructed QLocale copies the current default, so this holds the locale from
    // before the test body changes it.
    QLocale m_saved;
};

TEST_F(ItalianLanguage, QtTextsAndTheLocaleBecomeItalian)
{
    // Proves that the text is still English here, so the Italian one below can only come from the
    // call under test.
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    ASSERT_TRUE(setUpItalianLanguage());
    // Standard buttons, file dialogs and the editors' context menus.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Cerca in:"));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Incolla"));
    // Dates and numbers that Qt writes with the default locale.
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 27), QStringLiteral("dddd d MMMM yyyy")),
        QStringLiteral("domenica 27 dicembre 2026"));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
}

TEST_F(ItalianLanguage, ASecondCallInstallsNothingMore)
{
    ASSERT_TRUE(setUpItalianLanguage());
    const int installed = translators();
    EXPECT_EQ(installed, 1);
    EXPECT_TRUE(setUpItalianLanguage());
    EXPECT_EQ(translators(), installed);
}

} // namespace
