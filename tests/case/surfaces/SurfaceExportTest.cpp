/*
 * Exports a small surface table to a spreadsheet and reads the cells back to check text, numbers,
 * formats and footer sums. The fixture fills three rows through SurfaceRows, the last with an
 * unfinished formula, so valid and failing values pass through the same export. The second test
 * covers the choice of file name: a target in use elsewhere is left alone and a numbered name is
 * taken instead.
 */
#include "case/core/SurfaceExport.h"

#include "SurfaceFixture.h"
#include "case/core/SurfaceRows.h"
#include "platform/dataset/DataSet.h"
#include "support/XlsReadBack.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using dataset::DataSet;

namespace {

class SurfaceExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        makeSurfaceDataSet(superfici);
        rows = std::make_unique<surfaces::SurfaceRows>(superfici);
        // The formulas give 10 * 100,05 = 1000,50 and 2,55 * 3 = 7,65; "3*" cannot be evaluated.
        add(QStringLiteral("Vani principali"), QStringLiteral("10*100,05"), 100);
        add(QStringLiteral("Balcone\r\nlato sud"), QStringLiteral("2,55*3"), 30);
        add(QStringLiteral("Cantina"), QStringLiteral("3*"), 25);
    }

    void add(const QString& descrizione, const QString& formula, double coefficiente)
    {
        rows->appendi();
        superfici.edit();
        superfici.fieldByName(QStringLiteral("DESCRIZIONE"))->setAsString(descrizione);
        superfici.fieldByName(QStringLiteral("COEFFICIENTE"))->setAsDouble(coefficiente);
        // setText takes the formula as typed, whereas setAsDouble would accept only a finished
        // number.
        superfici.fieldByName(QStringLiteral("SUPLORDA"))->setText(formula);
        superfici.post();
    }

    QTemporaryDir folder;
    DataSet superfici;
    std::unique_ptr<surfaces::SurfaceRows> rows;
};

TEST_F(SurfaceExport, VisibleColumnsNumbersAndSumsReadBack)
{
    QString error;
    const QString file
        = surfaces::exportSurfaces(superfici, surfaces::visibleSurfaceColumns(), folder.path(), &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("CALCOLO SUPERFICI.XLS"));

    const QMap<QString, QJsonObject> cells = readXlsCells(file);
    // A cell that is not in the file yields an empty object, so its value is undefined and its
    // type an empty string. The checks that a type is not "number" therefore also pass for an
    // absent cell.
    const auto value
        = [&](const char* at) { return cells.value(QString::fromLatin1(at))[QStringLiteral("value")]; };
    const auto type = [&](const char* at) {
        return cells.value(QString::fromLatin1(at))[QStringLiteral("type")].toString();
    };
    const auto format = [&](const char* at) {
        return cells.value(QString::fromLatin1(at))[QStringLiteral("format")].toString();
    };

    EXPECT_EQ(value("0,0").toString(), QStringLiteral("Descrizione"));
    EXPECT_EQ(value("0,1").toString(), QStringLiteral("Superficie lorda"));
    EXPECT_EQ(value("0,2").toString(), QStringLiteral("Percentuale"));
    EXPECT_EQ(value("0,3").toString(), QStringLiteral("Superficie commerciale"));
    // Just the four visible columns are written, with nothing to their right.
    EXPECT_FALSE(cells.contains(QStringLiteral("0,4")));

    EXPECT_EQ(value("1,0").toString(), QStringLiteral("Vani principali"));
    EXPECT_EQ(type("1,1"), QStringLiteral("number"));
    EXPECT_EQ(format("1,1"), QStringLiteral("#,##0.00"));
    EXPECT_DOUBLE_EQ(value("1,1").toDouble(), 1000.5);
    EXPECT_DOUBLE_EQ(value("1,2").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(value("1,3").toDouble(), 1000.5);

    // The line break in the description becomes a space.
    EXPECT_EQ(value("2,0").toString(), QStringLiteral("Balcone lato sud"));
    EXPECT_DOUBLE_EQ(value("2,1").toDouble(), 7.65);
    EXPECT_DOUBLE_EQ(value("2,3").toDouble(), 2.3); // 7,65 × 30 % = 2,295 → 2,30

    // The failed formula is exported as its error text. The percentage is still a number, but
    // there is no commercial area to write.
    EXPECT_EQ(value("3,1").toString(), QStringLiteral("Errore: 3*"));
    EXPECT_DOUBLE_EQ(value("3,2").toDouble(), 25.0);
    EXPECT_NE(type("3,3"), QStringLiteral("number"));

    // Footer: the sums under their columns.
    EXPECT_EQ(type("4,1"), QStringLiteral("number"));
    EXPECT_EQ(format("4,1"), QStringLiteral("#,##0.00"));
    // 1000,50 + 7,65 = 1008,15; the failed row adds nothing.
    EXPECT_DOUBLE_EQ(value("4,1").toDouble(), 1008.15);
    // The sum uses the rounded areas: 1000,50 + 2,30 = 1002,80, where the unrounded 2,295 would
    // give 1002,795.
    EXPECT_DOUBLE_EQ(value("4,3").toDouble(), 1002.8);
    // Percentages are not summed, so their column has no footer number.
    EXPECT_NE(type("4,2"), QStringLiteral("number"));
}

TEST_F(SurfaceExport, FileHeldByAnotherProgramIsNotReplaced)
{
    const QString base = folder.filePath(QStringLiteral("CALCOLO SUPERFICI"));
    QFile old(base + QStringLiteral(".XLS"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("held");
    old.close();

    // Not held: replaced.
    EXPECT_EQ(surfaces::exportFileName(base, QStringLiteral("XLS")), base + QStringLiteral(".XLS"));

    // Held by an office program (its lock file beside it) and, the second one, by a write lock.
    QFile lock(folder.filePath(QStringLiteral(".~lock.CALCOLO SUPERFICI.XLS#")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    QFile second(base + QStringLiteral(" (1).XLS"));
    ASSERT_TRUE(second.open(QIODevice::ReadWrite));
    second.write("held too");
    second.flush();
    // Zeroing matters: a length of 0 locks to the end of the file, and open file description locks
    // require the pid field to be 0.
    struct flock writeLock = {};
    writeLock.l_type = F_WRLCK;
    writeLock.l_whence = SEEK_SET;
    // This kind of lock belongs to the open file and not to the process, so the export running in
    // this same process still meets it. An ordinary F_SETLK lock would not conflict here. The file
    // has to stay open until the export is done, because closing it releases the lock.
    ASSERT_EQ(::fcntl(second.handle(), F_OFD_SETLK, &writeLock), 0);

    QString error;
    const QString file
        = surfaces::exportSurfaces(superfici, surfaces::visibleSurfaceColumns(), folder.path(), &error);
    // The plain name and " (1)" are both held, so the next free number is 2.
    EXPECT_EQ(file, base + QStringLiteral(" (2).XLS"));
    QFile held(base + QStringLiteral(".XLS"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(held.readAll(), QByteArray("held"));
    EXPECT_EQ(readXlsCells(file).value(QStringLiteral("1,0"))[QStringLiteral("value")].toString(),
        QStringLiteral("Vani principali"));
}

} // namespace
