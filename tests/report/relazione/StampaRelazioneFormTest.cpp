/*
 * Drives the print options dialog as a user would: opens it on a stored options table, ticks
 * boxes, clicks OK or Cancel, then looks at what reached the disk. The clock is fixed, and opened
 * files and message boxes are recorded, so file names, errors and the opening of the PDF can be
 * checked without a desktop. FormShow() loads the options and must succeed before the widgets are
 * used. Each test compares the options file with its earlier state or reads back the fields it
 * changed, where saving is at stake.
 */
#include "RelazioneFixture.h"
#include "platform/dataset/DataPacket.h"
#include "report/ProgressBar.h"
#include "report/StampaRelazione.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

class StampaRelazioneFormTest : public RelazioneFixture
{
protected:
    // Gives the raw file, so that any rewrite shows up even when the values are equal. A file that
    // cannot be opened gives an empty array.
    QByteArray optionsBytes() const
    {
        QFile f(optionsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
    // value; child() below does the same.
    dataset::DataPacket optionsPacket() const
    {
        dataset::DataPacket packet;
        EXPECT_TRUE(dataset::loadPacketFile(optionsPath(), packet));
        return packet;
    }

    // Looks a control up by its object name, so renaming a widget in the form makes these tests
    // fail with that name in the message.
    template <typename T> T* child(const TStampaRelazioneForm& form, const char* name)
    {
        T* widget = form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // This date is both the day shown in the dialog and the start of the PDF name, "2026.12.27.".
    FixedClock m_clock { QDate(2026, 12, 27) };
    RecordingShellOpen m_shell;
    ScriptedMessageBoxes m_boxes;
};

// Takes the two ways the table can be unusable, first absent and then unreadable. In both the
// dialog must refuse to open and explain why.
TEST_F(StampaRelazioneFormTest, MissingOrDamagedOptionsTableKeepsTheDialogClosed)
{
    ASSERT_TRUE(QFile::remove(optionsPath()));
    TStampaRelazioneForm missing(nullptr, m_snapshot, m_case.path(), 1);
    EXPECT_FALSE(missing.FormShow());
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown().at(0).kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.shown().at(0).text.contains(QLatin1String("OPZIONI.CDS")));

    QFile damaged(optionsPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a table");
    damaged.close();
    TStampaRelazioneForm unreadable(nullptr, m_snapshot, m_case.path(), 1);
    EXPECT_FALSE(unreadable.FormShow());
    // The recorder is shared by both forms, so the second error brings the count to two.
    EXPECT_EQ(m_boxes.shown().size(), 2);
    EXPECT_FALSE(QFile::exists(m_case.filePath(QStringLiteral("2026.12.27. Relazione tecnica.PDF"))));
    QFile again(optionsPath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Saving defaults over a damaged table would destroy what might still be recovered from it.
    EXPECT_EQ(again.readAll(), QByteArray("not a table")); // never written back
}

TEST_F(StampaRelazioneFormTest, ShowsTheStoredOptionsAndTodayAndCancelWritesNothing)
{
    const QByteArray before = optionsBytes();
    {
        TStampaRelazioneForm form(nullptr, m_snapshot, m_case.path(), 1);
        ASSERT_TRUE(form.FormShow());
        EXPECT_EQ(child<QDateEdit>(form, "cxDateEditDATASTAMPA")->date(), QDate(2026, 12, 27));
        // Setting ARDEVO_KEEP_FORM to a file name keeps a picture of the dialog; otherwise this
        // step is skipped.
        if (qEnvironmentVariableIsSet("ARDEVO_KEEP_FORM")) {
            form.show();
            form.grab().save(qEnvironmentVariable("ARDEVO_KEEP_FORM"));
        }
        auto* allegati = child<QCheckBox>(form, "cxDBCheckBoxALLEGATI");
        EXPECT_TRUE(allegati->isChecked());
        EXPECT_EQ(allegati->text(), QStringLiteral("Inserisci allegati nella relazione"));
        EXPECT_TRUE(child<QCheckBox>(form, "cxDBCheckBoxSTAMPAFIRMAFSPZ")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "cxDBCheckBoxDIVISORIO")->isChecked()); // null shows unticked
        EXPECT_TRUE(child<QCheckBox>(form, "cxDBCheckBoxDIVISORIO")->isEnabled());
        // The two options about attachments make sense only with attachments included, so clearing
        // this box must disable both.
        allegati->setChecked(false);
        EXPECT_FALSE(child<QCheckBox>(form, "cxDBCheckBoxDIVISORIO")->isEnabled());
        EXPECT_FALSE(child<QCheckBox>(form, "cxDBCheckBoxSTAMPAFIRMAFSPZALLEGATI")->isEnabled());
        child<QPushButton>(form, "cxButtonANNULLA")->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(optionsBytes(), before);
    EXPECT_TRUE(m_shell.opened().isEmpty());
}

TEST_F(StampaRelazioneFormTest, OkPrintsOpensThePdfAndSavesEveryFieldAndRecord)
{
    // Taken before the form exists, as the reference for the fields and records that must come
    // through unchanged.
    const dataset::DataPacket before = optionsPacket();
    TStampaRelazioneForm form(nullptr, m_snapshot, m_case.path(), 1);
    ASSERT_TRUE(form.FormShow());
    child<QCheckBox>(form, "cxDBCheckBoxDIVISORIO")->setChecked(true);
    child<QCheckBox>(form, "cxDBCheckBoxSTAMPAFIRMAFSPZ")->setChecked(false);
    child<QPushButton>(form, "cxButtonOK")->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    const QString pdf = m_case.filePath(QStringLiteral("2026.12.27. Relazione tecnica.PDF"));
    EXPECT_EQ(form.outputPath(), pdf);
    EXPECT_EQ(m_shell.opened(), QStringList { pdf });
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join(QLatin1Char('|')).toStdString();
    // The progress window and the wait cursor last just as long as the run; both must be gone once
    // the click returns.
    EXPECT_TRUE(ProgressBarForm.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(pageText(pdf, 1).contains(QLatin1String("Geometra Luca Verdi"))); // signature box unticked

    dataset::DataPacket after = optionsPacket();
    ASSERT_EQ(after.fields, before.fields);
    // The dialog edits the first record. The second record, and columns the dialog doesn't handle,
    // must be written back as they were read.
    ASSERT_EQ(after.rows.size(), 2);
    EXPECT_EQ(after.rows.at(1), before.rows.at(1));
    EXPECT_EQ(after.rows.at(0).at(2), QVariant(true)); // FASCICOLODIVISORI
    EXPECT_EQ(after.rows.at(0).at(3), QVariant(false)); // STAMPAFIRMAFSPZ
    EXPECT_EQ(after.rows.at(0).at(6), before.rows.at(0).at(6)); // TIPOWP, unknown to the report
}

TEST_F(StampaRelazioneFormTest, FailedRunClosesProgressRestoresCursorAndStillSavesOptions)
{
    // The missing letterhead table makes the run fail after the dialog has opened normally, so the
    // error comes from the printing and not from FormShow().
    ASSERT_TRUE(QFile::remove(m_system.filePath(QStringLiteral("INTESTAZIONE.CDS"))));
    TStampaRelazioneForm form(nullptr, m_snapshot, m_case.path(), 1);
    ASSERT_TRUE(form.FormShow());
    child<QCheckBox>(form, "cxDBCheckBoxDIVISORIO")->setChecked(true);
    child<QPushButton>(form, "cxButtonOK")->click();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown().at(0).kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.shown().at(0).text.contains(QLatin1String("INTESTAZIONE.CDS")));
    EXPECT_TRUE(ProgressBarForm.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(m_shell.opened().isEmpty());
    // With no PDF made there is no path to report and nothing to open.
    EXPECT_TRUE(form.outputPath().isEmpty());
    // Column 2 is the divider option ticked above; the user's choices are kept even though the run
    // failed.
    EXPECT_EQ(optionsPacket().rows.at(0).at(2), QVariant(true));
}

TEST_F(StampaRelazioneFormTest, ComposeFormatOpensWithAttachmentsUnticked)
{
    // The last argument chooses the format: 2 composes the RTF report, while the other tests pass
    // 1.
    TStampaRelazioneForm form(nullptr, m_snapshot, m_case.path(), 2);
    ASSERT_TRUE(form.FormShow());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Composizione relazione tecnica"));
    auto* allegati = child<QCheckBox>(form, "cxDBCheckBoxALLEGATI");
    EXPECT_FALSE(allegati->isChecked());
    EXPECT_EQ(allegati->text(), QStringLiteral("Stampa allegati in formato PDF"));
    EXPECT_TRUE(
        form.findChild<QLabel*>(QStringLiteral("dxLayoutLabeledItemDESCRIZIONE"))
            ->text()
            .startsWith(QStringLiteral("Questa funzione crea il rapporto di due diligence in formato RTF.")));
    // Already set on opening, before a box is touched or OK is clicked.
    EXPECT_TRUE(form.session().lSoloAllegati);
}

} // namespace
