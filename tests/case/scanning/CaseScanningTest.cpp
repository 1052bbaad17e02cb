/*
 * Tests scanning from the command down to the finished PDF, with SANE's test backend standing in
 * for a scanner. ScanCommand picks a device and opens a ScanWindow, which collects pages in a
 * session folder; finishing or closing the window turns them into a numbered PDF in the case
 * folder and emits saved. Scanning runs asynchronously, so the tests wait on signals, and they
 * inspect the PDFs with the external programs pdfinfo and pdfimages. The last test uses the page
 * store alone, without a scanner.
 */
#include "case/CaseScanning.h"

#include "ScanFixture.h"
#include "case/ScanWindow.h"
#include "case/Scanner.h"
#include "case/core/ScanAssembly.h"
#include "platform/scanner/Scanner.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

class CaseScanning : public SaneTestBackend
{
protected:
    /// A scan command writing to caseFolder() with the deed prefix and id 7.
    std::unique_ptr<ScanCommand> command()
    {
        const QString folder = caseFolder();
        // The folder is captured by value, because the command calls this function after command()
        // has returned.
        return std::make_unique<ScanCommand>(
            workPath(),
            [folder] {
                return ScanDestination { folder, QStringLiteral("$ATT$"), 7, 90 };
            },
            &m_window);
    }
    /// Scans one page in \a window and waits for it.
    static void scanOnePage(ScanWindow* window)
    {
        // The spy is connected before the scan starts, so the end signal is recorded. A failed
        // ASSERT leaves just this helper and not the calling test, which is why callers check the
        // page count themselves.
        QSignalSpy ended(window, &ScanWindow::scanEnded);
        window->scanPages();
        ASSERT_TRUE(ended.wait(30000));
    }

    // Parent widget for the command; as a fixture member it outlives the command each test holds
    // locally.
    QWidget m_window;
};

TEST_F(CaseScanning, threePagesBecomeOneA4PdfOfTheCurrentRecord)
{
    ScriptedMessageBoxes boxes;
    auto scan = command();
    QSignalSpy saved(scan.get(), &ScanCommand::saved);
    scan->start();
    ScanWindow* window = scan->scanWindow();
    ASSERT_NE(window, nullptr);
    // Copied now, since finish() removes the folder and the path is needed afterwards to check
    // that it is gone.
    const QString sessionFolder = window->pages().folder();
    EXPECT_TRUE(sessionFolder.startsWith(workPath()));
    // Scanned pages are open to their owner alone. Qt reports the rights of the current user
    // beside those of the owner, hence six flags for three rights.
    EXPECT_EQ(QFileInfo(sessionFolder).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
            | QFile::ExeUser);

    for (int i = 0; i < 3; ++i)
        scanOnePage(window);
    EXPECT_EQ(window->pages().pageCount(), 3);
    window->finish();
    ASSERT_EQ(saved.size(), 1);
    const QString pdf = saved[0][0].toString();
    // The record id 7 is padded to three digits after the prefix, followed by the document's own
    // number, also in three digits.
    EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("$ATT$007-PAG001.PDF"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(sessionFolder));

    const QString info = run(QStringLiteral("pdfinfo"), { pdf });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // A4 is 210 × 297 mm, or 595.276 × 841.89 points at 72 to the inch; the PDF page has this size
    // although the scanned area is smaller.
    EXPECT_TRUE(info.contains(QStringLiteral("595.276 x 841.89 pts (A4)"))) << info.toStdString();
    // The backend's 80 × 100 mm at 50 dpi: 157 × 196 pixels, kept as JPEG in colour.
    const QString images = run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
    EXPECT_EQ(
        images.count(QRegularExpression(QStringLiteral("image\\s+157\\s+196\\s+rgb\\s+3\\s+8\\s+jpeg"))), 3)
        << images.toStdString();

    // A second scan of the same record takes the next number.
    scan->start();
    // No page is scanned this time, yet finishing still gives a document.
    scan->scanWindow()->finish();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(QFileInfo(saved[1][0].toString()).fileName(), QStringLiteral("$ATT$007-PAG002.PDF"));
}

TEST_F(CaseScanning, documentFeederGivesEveryPageInOnePress)
{
    ScriptedMessageBoxes boxes;
    auto scan = command();
    QSignalSpy saved(scan.get(), &ScanCommand::saved);
    scan->start();
    ScanWindow* window = scan->scanWindow();
    ASSERT_NE(window, nullptr);
    // The list of sources arrives after the window has opened, so the choice below has to wait for
    // it.
    QSignalSpy known(window, &ScanWindow::sourcesKnown);
    ASSERT_TRUE(known.wait(10000));
    window->sourceCombo()->setCurrentText(QStringLiteral("Automatic Document Feeder"));
    // A combo box that is not editable ignores a text missing from its list; this check shows that
    // the feeder was really offered and chosen.
    ASSERT_EQ(window->sourceCombo()->currentText(), QStringLiteral("Automatic Document Feeder"));
    scanOnePage(window);
    // The test backend's feeder holds ten sheets, then reports it is empty.
    EXPECT_EQ(window->pages().pageCount(), 10);
    // Running out of sheets is the normal end of a feeder scan and must not be shown as an error.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    window->finish();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), { saved[0][0].toString() })
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+10\\n"))));
}

TEST_F(CaseScanning, severalScannersAskWhichAndCancellingStopsThere)
{
    // Overrides the single device that SetUp configured, as the question appears when there is a
    // choice.
    useTestBackend(QStringLiteral("number_of_devices 2\n"));
    QStringList offered;
    // Plays the user: notes the entries on offer, then cancels. Any other kind of dialog would
    // leave the list empty and fail the count below.
    ScriptedDialogs dialogs([&offered](QDialog& dialog) {
        auto* form = qobject_cast<TScannerForm*>(&dialog);
        for (int i = 0; form && i < form->combo()->count(); ++i)
            offered << form->combo()->itemText(i);
        dialog.reject();
        return int(QDialog::Rejected);
    });
    ScriptedMessageBoxes boxes;
    auto scan = command();
    scan->start();
    EXPECT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered[0].endsWith(QStringLiteral("(test:0)"))) << offered[0].toStdString();
    // Cancelling the choice opens no window and raises no message.
    EXPECT_EQ(scan->scanWindow(), nullptr);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CaseScanning, noScannerSaysSoAndDoesNothingElse)
{
    // Empties dll.conf, so SANE loads no backend and finds no device.
    useNoBackend();
    ScriptedMessageBoxes boxes;
    auto scan = command();
    scan->start();
    EXPECT_EQ(
        boxes.texts(), QStringList { QStringLiteral("Impossibile continuare. Nessuno scanner installato.") });
    EXPECT_EQ(scan->scanWindow(), nullptr);
    EXPECT_TRUE(QDir(caseFolder()).isEmpty());
}

TEST_F(CaseScanning, cancelDropsThePageBeingReadAndCleansUp)
{
    // 600 dpi read one byte at a time: millions of reads, time enough to cancel.
    useTestBackend(
        QStringLiteral("number_of_devices 1\nresolution 600.0\nread-limit true\nread-limit-size 1\n"));
    ScriptedMessageBoxes boxes;
    auto scan = command();
    QSignalSpy saved(scan.get(), &ScanCommand::saved);
    scan->start();
    ScanWindow* window = scan->scanWindow();
    ASSERT_NE(window, nullptr);
    // Kept as a copy, because the folder must be gone once the window has closed.
    const QString sessionFolder = window->pages().folder();
    QSignalSpy ended(window, &ScanWindow::scanEnded);
    window->scanPages();
    // scanPages returns while the page is still being read, which leaves room to cancel.
    EXPECT_TRUE(window->isScanning());
    QTest::qWait(200);
    // Guards the test itself: had the page been complete after 200 ms, cancelling would prove
    // nothing.
    ASSERT_TRUE(ended.isEmpty()) << "the page was read before it could be cancelled";
    window->cancelScan();
    // The cancel takes effect asynchronously too; the page count is reliable once scanEnded has
    // arrived.
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(window->pages().pageCount(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Closing with no page keeps the one empty page a document always has.
    window->close();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), { saved[0][0].toString() })
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    EXPECT_FALSE(QFileInfo::exists(sessionFolder));
}

} // namespace

namespace {

// Checks that the page store uses its prepared pictures just for the quality they were made at,
// and that it deletes its folder when destroyed. Sizes of the resulting PDFs serve as the measure,
// since they depend strongly on the JPEG quality.
TEST(ScanPageStore, pagesPreparedAtAnotherQualityAreCompressedAgain)
{
    QTemporaryDir work;
    QString folder;
    QString low, high, prepared;
    {
        scanning::ScanPageStore store(work.filePath(QStringLiteral("Temp")));
        folder = store.folder();
        QImage page(400, 300, QImage::Format_RGB888);
        for (int y = 0; y < page.height(); ++y) {
            // Green is the product of both coordinates, so it changes quickly across the page, for
            // instance 20 × 15 = 300 gives 44. Such detail makes low and high quality differ
            // clearly in size.
            for (int x = 0; x < page.width(); ++x)
                page.setPixel(x, y, qRgb(x % 256, (x * y) % 256, y % 256));
        }
        ASSERT_TRUE(store.addPage(page));
        ASSERT_TRUE(store.addPage(page.mirrored()));
        // Prepares at quality 10, so the first assembly below asks for the prepared quality and
        // the second, at 95, for another.
        store.prepare(10);
        low = work.filePath(QStringLiteral("low.pdf"));
        high = work.filePath(QStringLiteral("high.pdf"));
        prepared = work.filePath(QStringLiteral("prepared.pdf"));
        QString error;
        ASSERT_TRUE(store.assemble(10, prepared, &error)) << error.toStdString();
        ASSERT_TRUE(store.assemble(95, high, &error)) << error.toStdString();
        // The reference file is built from the stored pages directly, bypassing the prepared
        // pictures. It has to happen inside this block, while the page files still exist.
        ASSERT_TRUE(scanning::assembleScan(store.pagePaths(), 10, low, &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder));
    }
    // The store's destructor has run by now; the three PDFs survive because they lie in the work
    // folder, outside the store's own.
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The same quality gives the same pictures whether prepared or not; another quality others.
    EXPECT_LT(qAbs(QFileInfo(prepared).size() - QFileInfo(low).size()), 64);
    // Had the pictures prepared at 10 been reused for 95, both files would be about the same size.
    EXPECT_GT(QFileInfo(high).size(), 2 * QFileInfo(low).size());
}

} // namespace
