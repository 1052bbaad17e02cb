/*
 * Tests how files become attachments, photographs, cover pictures or register documents of a case,
 * and how they are deleted again. The fixture joins a temporary case, a separate folder of source
 * files and a CaseFileCommands object working on the case's data sets and folder. Each command may
 * change a record, a file or both, so the tests usually check the data set, the folder listing and
 * the message boxes together. Two parameterised suites cover file name collisions and the rule for
 * what the register shows.
 */
#include "case/core/CaseAttachments.h"

#include "case/core/AttachmentFiles.h"
#include "case/recordediting/CaseFixture.h"
#include "platform/dataset/Field.h"
#include "platform/picture/Picture.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"
#include "support/TestExif.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testpictures;
using caseattachments::CaseFileCommands;
using caseattachments::DropPlace;
using recordediting::CaseList;

namespace {

const QString kAtti = QStringLiteral("cxTabSheetATTI");
const QString kIpo = QStringLiteral("cxTabSheetIPOCATASTALE");
const QString kFoto = QStringLiteral("cxTabSheetDOCUMENTAZIONEFOTO");
const QString kSoggetti = QStringLiteral("cxTabSheetSOGGETTI");

/// A case, a folder of files to attach from, scripted boxes and a photo fitter that records.
class AttachmentsTest : public ::testing::Test
{
protected:
    // The commands keep working on tc's data sets and folder, so tc has to be declared before
    // commands in the class.
    AttachmentsTest()
        : commands(tc.d, tc.path())
    {
        // The fitter notes the file name and reports success without touching the file, so tests
        // can still compare a photograph's bytes with its source.
        commands.setPhotoFitter([this](const QString& path, QString*) {
            fitted << QFileInfo(path).fileName();
            return true;
        });
    }

    /// A file to drop or choose, outside the case folder.
    QString source(const QString& name, const QByteArray& bytes) const
    {
        const QString path = QDir(outside.path()).filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QString jpeg(const QString& name) const { return source(name, encode(makeImage(64, 48), "jpeg")); }

    // Appends a row through the real editor and returns its IDUNICO, the number used in attachment
    // file names. The new row stays current, and the commands that follow act on it.
    qint64 appendRow(CaseList list)
    {
        recordediting::CaseRecordEditor editor(tc.d, tc.path());
        EXPECT_TRUE(editor.appendi(list, 0));
        return recordediting::listDataSet(tc.d, list)->fieldByName(QStringLiteral("IDUNICO"))->asLargeInt();
    }
    // Reads the current record only, so the caller has to position the data set first.
    static bool printsAttachments(dataset::DataSet* set)
    {
        return set->fieldByName(QStringLiteral("STAMPAALLEGATI"))->asBoolean();
    }

    TestCase tc;
    QTemporaryDir outside;
    ScriptedMessageBoxes boxes;
    // Photographs without a date of their own get this day, which keeps the expected value fixed.
    FixedClock clock { QDate(2026, 3, 8) };
    CaseFileCommands commands;
    QStringList fitted;
};

// --- Drops -------------------------------------------------------------------------------------

TEST_F(AttachmentsTest, FilesDroppedOnTheDeedListEachMakeADeed)
{
    const QStringList drop { source(QStringLiteral("rogito.pdf"), "%PDF-1.4 deed"),
        jpeg(QStringLiteral("pianta.jpg")), source(QStringLiteral("lettera.docx"), "word") };
    const caseattachments::Outcome outcome = commands.drop(kAtti, DropPlace::RecordList, drop);
    EXPECT_TRUE(outcome.folderChanged);

    dataset::DataSet* atti = tc.d.ATTI;
    ASSERT_EQ(atti->recordCount(), 2); // the word-processor document is ignored
    atti->first();
    EXPECT_EQ(atti->fieldByName(QStringLiteral("TIPOLOGIA"))->asString(), QStringLiteral("rogito"));
    EXPECT_TRUE(printsAttachments(atti));
    // The expected name is built from the page's prefix, the record's number and the source name,
    // so record 1 with rogito.pdf gives $ATT$001-rogito.pdf.
    const QString first = attachments::attachmentFileName(QStringLiteral("$ATT$"),
        atti->fieldByName(QStringLiteral("IDUNICO"))->asLargeInt(), QStringLiteral("rogito.pdf"));
    EXPECT_EQ(readFile(tc.file(first)), QByteArray("%PDF-1.4 deed"));
    atti->next();
    EXPECT_EQ(atti->fieldByName(QStringLiteral("TIPOLOGIA"))->asString(), QStringLiteral("pianta"));
    const qint64 second = atti->fieldByName(QStringLiteral("IDUNICO"))->asLargeInt();
    // The PDF is copied under its own name, while the picture is converted and gets the extension
    // .PDF in capitals.
    EXPECT_EQ(tc.attachmentNames(),
        (QStringList { first,
            attachments::attachmentFileName(
                QStringLiteral("$ATT$"), second, QStringLiteral("pianta.PDF")) }));
    EXPECT_EQ(outcome.added.size(), 2);
}

TEST_F(AttachmentsTest, APictureDroppedOnARecordsAttachmentsBecomesAPdf)
{
    const qint64 id = appendRow(CaseList::IpoCatastale);
    commands.drop(kIpo, DropPlace::Detail, { jpeg(QStringLiteral("pianta.jpg")) });
    const QString pdf
        = attachments::attachmentFileName(QStringLiteral("$IPO$"), id, QStringLiteral("pianta.PDF"));
    EXPECT_EQ(tc.attachmentNames(), QStringList { pdf });
    EXPECT_TRUE(readFile(tc.file(pdf)).startsWith("%PDF"));
    EXPECT_TRUE(printsAttachments(tc.d.IPOCATASTALE));
    // A drop on the detail area attaches to the current record; only a drop on the record list
    // makes new ones.
    EXPECT_EQ(tc.d.IPOCATASTALE->recordCount(), 1);
}

TEST_F(AttachmentsTest, OtherFilesGoOnlyIntoTheRegister)
{
    appendRow(CaseList::Atti);
    const QString doc = source(QStringLiteral("relazione.docx"), "word");
    // A deed exists here, so the refusal is due to the kind of file and not to a missing record.
    EXPECT_FALSE(commands.drop(kAtti, DropPlace::Detail, { doc }).folderChanged);
    EXPECT_TRUE(tc.attachmentNames().isEmpty());

    EXPECT_TRUE(
        commands.drop(caseattachments::kRegisterTabSheet, DropPlace::RecordList, { doc }).folderChanged);
    // In the register the document keeps its plain name, with no prefix or record number.
    EXPECT_EQ(
        caseattachments::registerFiles(tc.path()), QStringList { tc.file(QStringLiteral("relazione.docx")) });
}

TEST_F(AttachmentsTest, PhotosDroppedOnThePhotoListAskOnceAndMakeARowEach)
{
    // One answer is scripted for two photographs, because the question covers the whole drop.
    boxes.answer(mrYes);
    const QByteArray dated = testexif::withExif(encode(makeImage(64, 48), "jpeg"), "2021:07:14 09:30:00", "");
    const QStringList drop { source(QStringLiteral("facciata.jpg"), dated),
        source(QStringLiteral("cortile.png"), encode(makeImage(40, 40), "png")) };
    commands.drop(kFoto, DropPlace::RecordList, drop);

    EXPECT_EQ(boxes.texts(), QStringList { caseattachments::kDomandaAdattaFotoTrascinate });
    EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::Yes);
    dataset::DataSet* foto = tc.d.DOCFOTO;
    ASSERT_EQ(foto->recordCount(), 2);
    foto->first();
    EXPECT_EQ(foto->fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("facciata"));
    // The date comes from the picture's EXIF data, here 14 July 2021. The PNG below has none and
    // gets the clock's 8 March 2026.
    EXPECT_EQ(foto->fieldByName(QStringLiteral("DATA"))->asDate(), QDate(2021, 7, 14));
    const QString firstPhoto
        = attachments::photoFileName(foto->fieldByName(QStringLiteral("IDUNICO"))->asLargeInt());
    // A JPEG is stored byte for byte, whereas the PNG is converted, as its kind shows below.
    EXPECT_EQ(readFile(tc.file(firstPhoto)), dated);
    foto->next();
    EXPECT_EQ(foto->fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("cortile"));
    EXPECT_EQ(foto->fieldByName(QStringLiteral("DATA"))->asDate(), QDate(2026, 3, 8));
    const QString secondPhoto
        = attachments::photoFileName(foto->fieldByName(QStringLiteral("IDUNICO"))->asLargeInt());
    EXPECT_EQ(picture::kindOf(readFile(tc.file(secondPhoto))), picture::PictureKind::Jpeg);
    EXPECT_EQ(tc.attachmentNames(), (QStringList { firstPhoto, secondPhoto }));
    // The fitter is given the stored copies in the case folder, not the files that were dropped.
    EXPECT_EQ(fitted, (QStringList { firstPhoto, secondPhoto }));
}

TEST_F(AttachmentsTest, ANewPictureReplacesTheRowsPhotographWhateverItsSpelling)
{
    const qint64 id = appendRow(CaseList::DocFoto);
    // The old photograph has a lower-case extension, so on a case-sensitive file system it would
    // survive beside the new .JPG if names were matched exactly.
    const QString old = attachments::photoFileName(id).replace(QLatin1String(".JPG"), QLatin1String(".jpg"));
    ASSERT_TRUE(writeFile(tc.file(old), encode(makeImage(10, 10), "jpeg")));
    boxes.answer(mrNo);
    commands.drop(
        kFoto, DropPlace::Detail, { source(QStringLiteral("nuova.PNG"), encode(makeImage(30, 20), "png")) });
    EXPECT_EQ(tc.attachmentNames(), QStringList { attachments::photoFileName(id) });
    // The old picture was 10 by 10, so a size of 30 by 20 proves that the content was replaced and
    // not just the name.
    EXPECT_EQ(
        picture::Picture::fromFile(tc.file(attachments::photoFileName(id))).image().size(), QSize(30, 20));
    EXPECT_TRUE(fitted.isEmpty());
    EXPECT_EQ(tc.d.DOCFOTO->recordCount(), 1);
}

TEST_F(AttachmentsTest, NothingIsTakenWithoutARecord)
{
    // The two refusals differ: the subjects list takes no dropped files at all, and the photo
    // detail has no row to attach to.
    EXPECT_FALSE(
        commands.drop(kSoggetti, DropPlace::RecordList, { jpeg(QStringLiteral("a.jpg")) }).folderChanged);
    EXPECT_FALSE(commands.drop(kFoto, DropPlace::Detail, { jpeg(QStringLiteral("b.jpg")) }).folderChanged);
    EXPECT_TRUE(tc.attachmentNames().isEmpty());
    EXPECT_EQ(tc.d.SOGGETTI->recordCount(), 0);
}

TEST_F(AttachmentsTest, ADamagedPictureIsRefusedAndLeavesNoRecord)
{
    // Keeping only the first 400 bytes leaves a file that starts like a JPEG but cannot be
    // decoded.
    const QString broken = source(QStringLiteral("rotta.jpg"), encode(makeImage(300, 200), "jpeg").left(400));
    commands.drop(kAtti, DropPlace::RecordList, { broken });
    EXPECT_EQ(tc.d.ATTI->recordCount(), 0);
    // A PDF is no photograph: the fitting question, then the refusal.
    boxes.answer(mrNo);
    commands.drop(kFoto, DropPlace::RecordList, { source(QStringLiteral("atto.pdf"), "%PDF-1.4") });
    EXPECT_EQ(tc.d.DOCFOTO->recordCount(), 0);
    // The three boxes are the refusal of the broken picture, the fitting question and the refusal
    // of the PDF, so index 2 is the last one.
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown()[2].kind, MessageKind::Error);
    boxes.clear();

    appendRow(CaseList::Atti);
    const caseattachments::Outcome outcome
        = commands.appendiAllegato(*caseattachments::ownerPageOf(kAtti), broken);
    EXPECT_FALSE(outcome.folderChanged);
    EXPECT_TRUE(tc.attachmentNames().isEmpty());
    // The print flag stays off on an existing deed, so a failed conversion leaves its record as it
    // was.
    EXPECT_FALSE(printsAttachments(tc.d.ATTI));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
}

// --- Names already taken -----------------------------------------------------------------------

struct CollisionCase
{
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    QStringList present; ///< in the case folder before
    const char* attached;
    const char* expected; ///< the new file
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const CollisionCase& c, std::ostream* os) { *os << c.name; }

// A free name is used as it is; otherwise (1), (2) and so on goes before the extension until one
// is free. The comparison ignores case and uses the final name: pianta.png becomes pianta.PDF,
// which is taken, as is pianta (1).pdf, so it ends as pianta (2).PDF. Files of another record have
// another number and never collide.
const CollisionCase kCollisions[] = {
    { "free", {}, "rogito.pdf", "$ATT$001-rogito.pdf" },
    { "same_pdf_again", { "$ATT$001-rogito.pdf" }, "rogito.pdf", "$ATT$001-rogito (1).pdf" },
    { "taken_in_another_case", { "$ATT$001-ROGITO.PDF" }, "rogito.pdf", "$ATT$001-rogito (1).pdf" },
    { "picture_whose_pdf_exists", { "$ATT$001-pianta.pdf" }, "pianta.jpg", "$ATT$001-pianta (1).PDF" },
    { "second_free_number", { "$ATT$001-pianta.PDF", "$ATT$001-pianta (1).pdf" }, "pianta.png",
        "$ATT$001-pianta (2).PDF" },
    { "other_record_does_not_count", { "$ATT$002-rogito.pdf" }, "rogito.pdf", "$ATT$001-rogito.pdf" },
};

// AttachmentsTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CollisionTest : public AttachmentsTest, public ::testing::WithParamInterface<CollisionCase>
{
};

TEST_P(CollisionTest, AnAttachmentNeverReplacesAFile)
{
    const CollisionCase& c = GetParam();
    // The names in the table contain 001, so the deed must get number 1.
    ASSERT_EQ(appendRow(CaseList::Atti), 1);
    for (const QString& name : c.present)
        ASSERT_TRUE(writeFile(tc.file(name), "already here"));
    const QString file = QString::fromLatin1(c.attached);
    // A picture is converted to PDF and has to be decodable, so picture cases get real image data,
    // while any bytes will do for a PDF.
    const QString chosen = file.endsWith(QLatin1String(".pdf"))
        ? source(file, "%PDF new")
        : source(file, encode(makeImage(20, 20), file.endsWith(QLatin1String(".png")) ? "png" : "jpeg"));
    const caseattachments::Outcome outcome
        = commands.appendiAllegato(*caseattachments::ownerPageOf(kAtti), chosen);
    ASSERT_EQ(outcome.added, QStringList { tc.file(QString::fromLatin1(c.expected)) });
    QStringList expected = c.present;
    expected << QString::fromLatin1(c.expected);
    // The listing is compared in sorted order, and the new file can fall before or after those
    // already there.
    expected.sort();
    EXPECT_EQ(tc.attachmentNames(), expected);
    for (const QString& name : c.present)
        EXPECT_EQ(readFile(tc.file(name)), QByteArray("already here"));
}

INSTANTIATE_TEST_SUITE_P(Names, CollisionTest, ::testing::ValuesIn(kCollisions),
    [](const auto& info) { return std::string(info.param.name); });

// --- Append and delete commands ----------------------------------------------------------------

TEST_F(AttachmentsTest, AttachingToASubjectSetsNothingInTheRecord)
{
    recordediting::CaseRecordEditor(tc.d, tc.path()).appendi(CaseList::Soggetti, 0);
    // The count is taken after the append, which is itself a change, so that only the attachment
    // could raise it.
    const int changes = tc.d.SOGGETTI->changeCount();
    const caseattachments::Outcome outcome = commands.appendiAllegato(
        *caseattachments::ownerPageOf(kSoggetti), source(QStringLiteral("ci.pdf"), "%PDF"));
    EXPECT_TRUE(outcome.folderChanged);
    EXPECT_EQ(tc.d.SOGGETTI->changeCount(), changes);
}

TEST_F(AttachmentsTest, APhotographChosenForARowGetsItsDateAndTheQuestion)
{
    appendRow(CaseList::DocFoto);
    boxes.answer(mrYes);
    const QByteArray dated = testexif::withExif(encode(makeImage(64, 48), "jpeg"), "2019:02:01 10:00:00", "");
    commands.appendiFoto(source(QStringLiteral("tetto.jpeg"), dated));
    // Choosing a single photograph asks a different question from dropping photographs on the
    // page.
    EXPECT_EQ(boxes.texts(), QStringList { caseattachments::kDomandaAdattaFoto });
    EXPECT_EQ(tc.d.DOCFOTO->fieldByName(QStringLiteral("DATA"))->asDate(), QDate(2019, 2, 1));
    EXPECT_EQ(fitted.size(), 1);
}

TEST_F(AttachmentsTest, AWholePagePhotoIsNeverAskedAboutFitting)
{
    appendRow(CaseList::DocFoto);
    dataset::DataSet* foto = tc.d.DOCFOTO;
    foto->edit();
    // The flag is read from the current row, so it has to be posted before the photograph is
    // added. No answer is scripted because no box may appear.
    foto->fieldByName(QStringLiteral("PAGINAINTERA"))->setAsBoolean(true);
    foto->post();
    commands.appendiFoto(jpeg(QStringLiteral("pianta.jpg")));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(fitted.isEmpty());
}

TEST_F(AttachmentsTest, DeleteTakesOnlyFilesOfTheCaseFolder)
{
    const QString elsewhere = source(QStringLiteral("mio.pdf"), "%PDF");
    // The path lies outside the case folder, so the command must leave the file alone and report
    // no change.
    EXPECT_FALSE(commands.eliminaFile(elsewhere).folderChanged);
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    tc.touch(QStringLiteral("$ATT$001-rogito.pdf"));
    EXPECT_TRUE(commands.eliminaFile(tc.file(QStringLiteral("$ATT$001-rogito.pdf"))).folderChanged);
    EXPECT_TRUE(tc.attachmentNames().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(AttachmentsTest, DeletingThePhotographAsksAndKeepsTheRow)
{
    const qint64 id = appendRow(CaseList::DocFoto);
    tc.touch(attachments::photoFileName(id));
    // No answer is scripted, so the question falls back to its default button and the file stays.
    EXPECT_FALSE(commands.eliminaFoto().folderChanged); // No is the default
    EXPECT_EQ(tc.attachmentNames().size(), 1);
    boxes.answer(mrYes);
    EXPECT_TRUE(commands.eliminaFoto().folderChanged);
    EXPECT_TRUE(tc.attachmentNames().isEmpty());
    EXPECT_EQ(tc.d.DOCFOTO->recordCount(), 1);
    // Each of the two calls asks once, so the same text is expected twice.
    EXPECT_EQ(boxes.texts(), QStringList(2, caseattachments::kDomandaEliminaFoto));
}

TEST_F(AttachmentsTest, CoverPictureIsSetAndClearedAfterTheQuestion)
{
    dataset::DataSet* options = tc.d.OPZIONISTAMPA;
    // The cover is stored in a field of the print options record, so there has to be one to write
    // to.
    if (options->isEmpty()) {
        options->append();
        options->post();
    }
    EXPECT_FALSE(commands.eliminaFrontespizio());
    EXPECT_TRUE(boxes.shown().isEmpty()); // nothing to clear, nothing asked
    ASSERT_TRUE(commands.importaFrontespizio(
        source(QStringLiteral("copertina.bmp"), encode(makeImage(50, 30), "bmp"))));
    // The bitmap is stored as JPEG, whatever format was chosen.
    EXPECT_EQ(picture::kindOf(options->fieldByName(QStringLiteral("IMMAGINEFSPZ"))->asBytes()),
        picture::PictureKind::Jpeg);
    boxes.answer(mrYes);
    EXPECT_TRUE(commands.eliminaFrontespizio());
    EXPECT_TRUE(options->fieldByName(QStringLiteral("IMMAGINEFSPZ"))->isNull());
    EXPECT_EQ(boxes.texts(), QStringList { caseattachments::kDomandaEliminaFrontespizio });
}

// --- Register ----------------------------------------------------------------------------------

struct RegisterCase
{
    const char* name;
    const char* file;
    bool visible;
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

// Data files, attachments with a prefix, office lock files and names ending in a bare dot are
// hidden, and the lower-case rows show that case does not matter. LEGGIMI has no dot at all and
// stays visible, unlike nota. with its empty extension.
const RegisterCase kRegister[] = {
    { "report", "Relazione.PDF", true },
    { "dataset", "DATI.XML", false },
    { "dataset_lower_case", "dati.xml", false },
    { "attachment_of_a_deed", "$ATT$007-x.pdf", false },
    { "photograph", "$doc$001.jpg", false },
    { "bare_dot", "nota.", false },
    { "office_lock", ".~lock.Relazione.odt#", false },
    { "no_extension", "LEGGIMI", true },
};

class RegisterTest : public ::testing::TestWithParam<RegisterCase>
{
};

TEST_P(RegisterTest, ShowsTheCasesOwnDocuments)
{
    // The rule needs only the file name, so this suite uses no case folder and creates no files.
    EXPECT_EQ(
        caseattachments::FileVisibileInRegistro(QString::fromLatin1(GetParam().file)), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Files, RegisterTest, ::testing::ValuesIn(kRegister),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
