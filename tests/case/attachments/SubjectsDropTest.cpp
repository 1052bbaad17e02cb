/*
 * Checks how subjects dragged over from the companion program reach a case. One part covers the
 * drag's text, which must split into a window number and a folder, and is driven by a table of
 * texts without touching the disk. The other part writes a table into a temporary folder, lets
 * importSubjects read it into the case's data set, and then compares both the returned result and
 * the rows. Added rows, a silent zero and a zero with an error text are kept apart as three
 * different outcomes.
 */
#include "case/core/SubjectsDrop.h"

#include "frame/core/CaseSchema.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/isamtable/TableWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dataset::DataSet;
using subjectsdrop::DragText;

namespace {

// --- The drag's text -------------------------------------------------------------------------

struct DragTextCase
{
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* name;
    const char* text;
    bool taken;
    // The defaults let a refused text leave out the last two members, which are compared only when
    // a drag was parsed.
    quint64 window = 0;
    const char* folder = "";
};

class SubjectsDragText : public ::testing::TestWithParam<DragTextCase>
{
};

// The assertion on has_value() ends the test on a mismatch, so past it an empty result can only
// belong to a text that is expected to be refused.
TEST_P(SubjectsDragText, onlyTwoLinesWithANumberFirstAreTaken)
{
    const DragTextCase& c = GetParam();
    const std::optional<DragText> drag = subjectsdrop::parseDragText(QString::fromUtf8(c.text));
    ASSERT_EQ(drag.has_value(), c.taken);
    if (drag) {
        EXPECT_EQ(drag->window, c.window);
        EXPECT_EQ(drag->folder, QString::fromUtf8(c.folder));
    }
}

// Empty lines do not count: "\r\n4711\r\n\r\n/home/anna/zelt\r\n" still has two lines, window 4711
// and the folder. Blanks inside the folder do not split it. The window is unsigned, so "-3" is
// refused like a word.
const DragTextCase kDragTexts[] = {
    { "crlf", "4711\r\n/home/anna/zelt", true, 4711, "/home/anna/zelt" },
    { "empty_lines_dropped", "\r\n4711\r\n\r\n/home/anna/zelt\r\n", true, 4711, "/home/anna/zelt" },
    { "lone_line_feeds", "4711\n/home/anna/zelt\n", true, 4711, "/home/anna/zelt" },
    { "folder_with_blanks", "12\r\n/home/anna/Studio Tecnico", true, 12, "/home/anna/Studio Tecnico" },
    { "one_line", "4711", false },
    { "three_lines", "4711\r\n/home/anna/zelt\r\nmore", false },
    { "handle_not_a_number", "finestra\r\n/home/anna/zelt", false },
    { "negative_handle", "-3\r\n/home/anna/zelt", false },
    { "empty", "", false },
};

INSTANTIATE_TEST_SUITE_P(Texts, SubjectsDragText, ::testing::ValuesIn(kDragTexts),
    [](const ::testing::TestParamInfo<DragTextCase>& info) { return std::string(info.param.name); });

// --- The subjects' table ---------------------------------------------------------------------

/// A case's SOGGETTI and a folder for the companion's table.
class DraggedSubjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The data set gets the case schema's own fields, so the import is tried against the
        // columns a real case has.
        soggetti.setFieldDefs(caseschema::findCaseFile(QStringLiteral("SOGGETTI.XML"))->fields);
        soggetti.createDataSet();
    }

    /// Writes ZELT_COPY_SOGGETTI (as \a fileName) with surname, nation, an auto-increment id and
    /// a birth date, one row per entry of \a rows.
    void writeTable(const std::vector<std::vector<QVariant>>& rows,
        const QString& fileName = QStringLiteral("ZELT_COPY_SOGGETTI.DAT"))
    {
        isamwriter::Table t;
        // Each row passed in must list its values in this column order. The id is given here, so
        // that a test can tell it from the number the case assigns.
        t.columns = { { "COGNOME-RAGSOC", 1, 60 }, { "NAZIONEDIRES", 1, 50 }, { "IDUNICO", 7430 },
            { "DDINAS", 2 }, { "FUORISCHEMA", 1, 10 } };
        t.rows = rows;
        QByteArray dat, blb;
        t.write(dat, blb);
        write(fileName, dat);
    }
    // The file is closed when f goes out of scope, so the bytes are on disk before a test starts
    // the import.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(QDir(folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString folder() const { return m_folder.path(); }
    QStringList column(const char* field)
    {
        // The walk leaves the data set at its end. A test that reads a single field afterwards has
        // to position the cursor again.
        QStringList out;
        for (soggetti.first(); !soggetti.eof(); soggetti.next())
            out << soggetti.fieldByName(QLatin1String(field))->asString();
        return out;
    }

    DataSet soggetti;

private:
    // Deletes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(DraggedSubjects, eachRowBecomesASubjectOfTheListsKind)
{
    writeTable(
        { { QStringLiteral("Rossi"), QStringLiteral("francese"), 90, QDate(1970, 5, 4), QStringLiteral("x") },
            { QStringLiteral("Bianchi"), QString(), 91, QVariant(), QVariant() } });
    const subjectsdrop::Result result = subjectsdrop::importSubjects(folder(), soggetti, 3);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.added, 2);
    ASSERT_EQ(soggetti.recordCount(), 2);
    EXPECT_EQ(column("TIPO"), (QStringList { "3", "3" }));
    soggetti.first();
    // Rossi is searched for by name, so the check does not depend on the order in which the data
    // set presents the two rows.
    while (soggetti.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString() != QLatin1String("Rossi"))
        soggetti.next();
    EXPECT_EQ(soggetti.fieldByName(QStringLiteral("DDINAS"))->asDate(), QDate(1970, 5, 4));
    // The case numbers its own subjects: the companion's id is not copied.
    EXPECT_LE(soggetti.fieldByName(QStringLiteral("IDUNICO"))->asInteger(), 2);
}

struct NationCase
{
    const char* name;
    const char* dragged; // null: the field is empty
    const char* kept;
};

// The parameter comes through WithParamInterface because DraggedSubjects already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class DraggedSubjectsNation : public DraggedSubjects, public ::testing::WithParamInterface<NationCase>
{
};

TEST_P(DraggedSubjectsNation, italyOrNothingBecomesItaliana)
{
    const NationCase& c = GetParam();
    // A null pointer turns into an invalid QVariant, which stands for a field without a value.
    writeTable({ { QStringLiteral("Rossi"), c.dragged ? QVariant(QString::fromUtf8(c.dragged)) : QVariant(),
        1, QVariant(), QVariant() } });
    ASSERT_EQ(subjectsdrop::importSubjects(folder(), soggetti, 1).added, 1);
    EXPECT_EQ(column("NAZIONEDIRES"), QStringList { QString::fromUtf8(c.kept) });
}

// Letter case does not matter for the replaced word: "ITALIA" and "Italia" both end as "italiana",
// while "svizzera" passes unchanged.
const NationCase kNations[] = {
    { "empty", nullptr, "italiana" },
    { "upper_case", "ITALIA", "italiana" },
    { "mixed_case", "Italia", "italiana" },
    { "another_nation", "svizzera", "svizzera" },
    { "italiana_already", "italiana", "italiana" },
};

INSTANTIATE_TEST_SUITE_P(Nations, DraggedSubjectsNation, ::testing::ValuesIn(kNations),
    [](const ::testing::TestParamInfo<NationCase>& info) { return std::string(info.param.name); });

TEST_F(DraggedSubjects, aTableNamedInAnotherCaseIsFound)
{
    writeTable({ { QStringLiteral("Rossi"), QVariant(), 1, QVariant(), QVariant() } },
        QStringLiteral("zelt_copy_soggetti.dat"));
    EXPECT_EQ(subjectsdrop::importSubjects(folder(), soggetti, 1).added, 1);
}

TEST_F(DraggedSubjects, aFolderWithoutTheTableAddsNothingAndSaysNothing)
{
    // The folder is not empty, but the file's name does not match; that is no error, so the user
    // gets no message.
    write(QStringLiteral("ALTRA.DAT"), QByteArray(600, '\0'));
    const subjectsdrop::Result result = subjectsdrop::importSubjects(folder(), soggetti, 1);
    EXPECT_EQ(result.added, 0);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_TRUE(soggetti.isEmpty());
}

TEST_F(DraggedSubjects, aDamagedTableAddsNothingAndSaysSo)
{
    writeTable({ { QStringLiteral("Rossi"), QVariant(), 1, QVariant(), QVariant() },
        { QStringLiteral("Verdi"), QVariant(), 2, QVariant(), QVariant() } });
    // The last row cut short: the header announces more rows than the file holds.
    QFile f(QDir(folder()).filePath(QStringLiteral("ZELT_COPY_SOGGETTI.DAT")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 10));
    f.close();
    const subjectsdrop::Result result = subjectsdrop::importSubjects(folder(), soggetti, 1);
    // Rossi's row is still whole, yet it is not added either: a damaged table is taken entirely or
    // not at all.
    EXPECT_EQ(result.added, 0);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(soggetti.isEmpty());
}

TEST_F(DraggedSubjects, aFolderThatIsNotAReadableDirectoryIsRefused)
{
    // The table itself is good, so each refusal below is due to the path alone. Even a link to
    // this very folder is turned down.
    writeTable({ { QStringLiteral("Rossi"), QVariant(), 1, QVariant(), QVariant() } });
    const QString link = folder() + QStringLiteral("-link");
    ASSERT_TRUE(QFile::link(folder(), link));
    const QString file = QDir(folder()).filePath(QStringLiteral("ZELT_COPY_SOGGETTI.DAT"));
    for (const QString& refused : { link, file, folder() + QStringLiteral("/mancante"), QString() }) {
        const subjectsdrop::Result result = subjectsdrop::importSubjects(refused, soggetti, 1);
        EXPECT_EQ(result.added, 0) << refused.toStdString();
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("La cartella dei soggetti trascinati")))
            << refused.toStdString() << ": " << result.error.toStdString();
    }
    // The link lies beside the temporary folder, not in it, so it would outlive the folder's own
    // cleanup. Removing it leaves its target alone.
    QFile::remove(link);
    EXPECT_TRUE(soggetti.isEmpty());
}

} // namespace
