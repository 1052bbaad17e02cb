/*
 * Checks the print and the XLS export of the property list from the main window's commands down to
 * the files they leave in Settaggi::cTempPath. One case with two properties serves both: the PDF
 * is read back with pdftotext and the workbook with readXlsCells(). The print comes first and ends
 * the pending edit, so the export then works on posted rows.
 */
#include "CompositionFixture.h"
#include "case/Pratica.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "support/XlsReadBack.h"

#include <QAction>
#include <QDir>
#include <QProcess>

namespace {

// With post false the new row stays in its insert state, as when the user is still typing in it.
void appendProperty(dataset::DataSet* immobili, const QString& comune, const QString& ubicazione, bool post)
{
    immobili->append();
    immobili->fieldByName(QStringLiteral("COMUNE"))->setValue(comune);
    immobili->fieldByName(QStringLiteral("UBICAZIONE"))->setValue(ubicazione);
    if (post)
        immobili->post();
}

// The main window's two property-list commands reach the case window's actions, which hand the
// properties, the one being edited included, to the list.
TEST_F(Composition, ThePropertyListCommandsPrintAndExportTheCasesProperties)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    dataset::DataSet* immobili = pratica->ClientDataSetIMMOBILI;
    appendProperty(immobili, QStringLiteral("COMO"), QStringLiteral("Via Roma 1"), true);
    appendProperty(immobili, QStringLiteral("LECCO"), QStringLiteral("Via Lago 2"), false);

    program().azione(QStringLiteral("btnStampaBrogliaccioImmobili"))->trigger();
    const QString pdf = QDir(Settaggi::cTempPath).filePath(QStringLiteral("BROGLIACCIO IMMOBILI.PDF"));
    ASSERT_EQ(m_shell.opened(), QStringList { pdf }) << m_boxes.texts().join(QLatin1Char('|')).toStdString();
    // The second property was left unposted, so Browse shows that the command posted it before
    // listing.
    EXPECT_EQ(immobili->state(), dataset::DataSetState::Browse);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QLatin1String("Via Roma 1"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("Via Lago 2"))) << printed.toStdString();

    program().azione(QStringLiteral("btnEsportaBrogliaccioImmobiliXLS"))->trigger();
    const QString xls = QDir(Settaggi::cTempPath).filePath(QStringLiteral("Brogliaccio Immobili.XLS"));
    // m_shell keeps adding to its list, so the PDF is still the first entry and the workbook is
    // the second.
    ASSERT_EQ(m_shell.opened().size(), 2);
    EXPECT_EQ(m_shell.opened().last(), xls);
    const QMap<QString, QJsonObject> cells = readXlsCells(xls);
    // Each property stands under the heading of its COMUNE: the first address is at "4,5", the
    // heading for LECCO at "6,0" and the second address at "9,5".
    EXPECT_EQ(cells[QStringLiteral("4,5")][QStringLiteral("value")].toString(), QStringLiteral("Via Roma 1"));
    EXPECT_EQ(
        cells[QStringLiteral("6,0")][QStringLiteral("value")].toString(), QStringLiteral("COMUNE DI LECCO"));
    EXPECT_EQ(cells[QStringLiteral("9,5")][QStringLiteral("value")].toString(), QStringLiteral("Via Lago 2"));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

} // namespace
