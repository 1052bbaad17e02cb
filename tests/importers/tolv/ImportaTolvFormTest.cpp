/*
 * Drives the import dialog from start to end: a small file is written to a temporary folder,
 * MostraImportaTolv opens it, and a scripted function presses the buttons in place of a user. The
 * fixture owns the two data sets that receive the rows and hands them over through m_target, so
 * the tests can count what arrived. The cases cover a finished import, a cancelled one and a file
 * turned down before a dialog appears.
 */
#include "frame/core/PraticaVuota.h"
#include "frame/core/ValoreCatastale.h"
#include "importers/ImportaTolv.h"
#include "platform/dataset/DataPacketText.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Columns count from 1, hence the col - 1. Each text overwrites as many blanks as it is long, so
// the line keeps its 290 characters as long as the text ends within them.
QString fixedLine(const char* type, std::initializer_list<std::pair<int, QString>> cells)
{
    QString l(290, QLatin1Char(' '));
    l.replace(0, 2, QString::fromLatin1(type));
    for (const auto& [col, text] : cells)
        l.replace(col - 1, text.size(), text);
    return l;
}

class ImportaTolvForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DefinisciCampiSoggetti(m_soggetti);
        m_soggetti.createDataSet();
        DefinisciCampiImmobili(m_immobili);
        m_immobili.createDataSet();
        // The target holds plain pointers to members of the fixture. They are declared before it
        // and so outlive it.
        m_target.SOGGETTI = &m_soggetti;
        m_target.IMMOBILI = &m_immobili;
        m_target.tables = &m_tables;
        // Records the calls in order, so a test can check that the handlers are detached first and
        // attached again afterwards.
        m_target.propertyHandlers = [this](bool attached) { m_handlers << attached; };
    }

    QString write(const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // One subject and one property, the least that fills both lists. The caller's file name
        // decides the extension, while the content stays the same.
        const QStringList lines {
            fixedLine("04",
                { { 7, QStringLiteral("1") }, { 13, QStringLiteral("Rossi") },
                    { 123, QStringLiteral("0") } }),
            fixedLine("05",
                { { 13, QStringLiteral("ROMA") }, { 55, QStringLiteral("CF") }, { 81, QStringLiteral("12") },
                    { 215, QStringLiteral("00000001") }, { 223, QStringLiteral("00000001") },
                    { 251, QStringLiteral("  0") } }),
        };
        for (const QString& l : lines)
            f.write(dataset::toCp1252(l) + "\r\n");
        return path;
    }

    static QPushButton* button(QDialog& d, const char* name)
    {
        // Finds the button by its object name, so renaming a widget in the form breaks these
        // tests. An unknown name gives null, which the callers do not test for.
        return d.findChild<QPushButton*>(QLatin1String(name));
    }

    QTemporaryDir m_dir;
    dataset::DataSet m_soggetti;
    dataset::DataSet m_immobili;
    MethodsGenerali::InMemoryCadastralTables m_tables;
    SiblingImportTarget m_target;
    QList<bool> m_handlers;
    ScriptedMessageBoxes m_boxes;
};

} // namespace

TEST_F(ImportaTolvForm, nextTwiceImportsTheTickedRows)
{
    ScriptedDialogs dialogs([](QDialog& d) {
        EXPECT_FALSE(button(d, "cxButtonINDIETRO")->isEnabled());
        EXPECT_EQ(d.findChild<QTableView*>(QStringLiteral("cxGridSOGGETTI"))->model()->rowCount(), 1);
        // The first click only moves on to the next step, which enables the back button; the
        // second one finishes the import. Both happen within the same dialog, hence the single
        // dialog counted below.
        button(d, "cxButtonOK")->click();
        EXPECT_TRUE(button(d, "cxButtonINDIETRO")->isEnabled());
        button(d, "cxButtonOK")->click();
        return d.result();
    });
    MostraImportaTolv(m_target, write("eredi.TOLV"));
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(m_soggetti.recordCount(), 1);
    EXPECT_EQ(m_immobili.recordCount(), 1);
    // Exactly one detach followed by one attach. A missing second call would leave the handlers
    // off after the import.
    EXPECT_EQ(m_handlers, (QList<bool> { false, true }));
}

TEST_F(ImportaTolvForm, cancelChangesNothing)
{
    ScriptedDialogs dialogs([](QDialog& d) {
        // Cancelling after the first step shows that moving on has not yet written to the case.
        button(d, "cxButtonOK")->click();
        button(d, "cxButtonANNULLA")->click();
        return d.result();
    });
    MostraImportaTolv(m_target, write("eredi.TOLV"));
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(m_soggetti.recordCount(), 0);
    EXPECT_EQ(m_immobili.recordCount(), 0);
}

TEST_F(ImportaTolvForm, aLowerCaseExtensionIsRefusedWithoutTheDialog)
{
    ScriptedDialogs dialogs;
    MostraImportaTolv(m_target, write("eredi.tolv"));
    EXPECT_EQ(dialogs.count(), 0);
    ASSERT_EQ(m_boxes.texts().size(), 1);
    // Only the start of the message is compared, since a reason may follow it.
    EXPECT_TRUE(m_boxes.texts()[0].startsWith(
        QStringLiteral("Il file selezionato non contiene dati relativi a soggetti ed immobili")));
}
