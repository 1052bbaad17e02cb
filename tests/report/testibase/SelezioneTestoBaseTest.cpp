/*
 * Drives the dialog for picking a base text against a folder holding two RTF files and a PDF. The
 * fixture writes the files first and builds the form after them. Each test then scripts the
 * answers to the boxes, triggers a handler and compares what is left: the list, the files on disk,
 * cResult() and the count of menu rebuilds. Answers have to be queued before the handler runs,
 * because the boxes open inside that call.
 */
#include "report/SelezioneTestoBase.h"

#include "BaseTextFixture.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedModalDialogs.h"

#include <QListWidget>
#include <QPushButton>

namespace {

class BaseTextSelection : public BaseTextFixture
{
protected:
    void SetUp() override
    {
        BaseTextFixture::SetUp();
        // The tests rely on this order: row 0 is a name the program protects, row 1 one it lets
        // the user delete. The two suffixes differ in case, and both files must be listed.
        write(testo(QStringLiteral("Informativa relativa al trattamento dei dati personali.RTF")),
            "{\\rtf1 informativa}");
        write(testo(QStringLiteral("Lettera al Comune.rtf")), "{\\rtf1 lettera}");
        write(testo(QStringLiteral("Modulo.pdf")), "%PDF-1.4");
        // Built after the files exist, since the tests read the list without any refresh. The
        // callback counts rebuilds, so a refused or failed action can be told from one that
        // changed the folder.
        form = std::make_unique<TSelezioneTestoBaseForm>(testi(), [this] { ++menusRebuilt; });
    }

    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < form->cxListBox1()->count(); ++i)
            out << form->cxListBox1()->item(i)->text();
        return out;
    }
    void selectRow(int row) { form->cxListBox1()->setCurrentRow(row); }
    // Reads the disk rather than the list, so the PDF counts too: three files against two listed
    // rows.
    QStringList files() const { return QDir(testi()).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<TSelezioneTestoBaseForm> form;
    ScriptedInputBox input;
    int menusRebuilt = 0;
};

TEST_F(BaseTextSelection, listsTheBaseTextsAndSelectsTheFirst)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Selezione testo base di riferimento"));
    EXPECT_EQ(listed(),
        (QStringList { "Informativa relativa al trattamento dei dati personali", "Lettera al Comune" }));
    EXPECT_EQ(form->cxListBox1()->currentRow(), 0);
}

TEST_F(BaseTextSelection, conferma_copiesTheSelectedTextUnderTheNewName)
{
    selectRow(1);
    input.answer(QStringLiteral("Lettera al condominio"));
    // Clicks the real button, so the connection to the handler is covered as well; the refused
    // cases call the handler directly.
    form->findChild<QPushButton*>(QStringLiteral("cxButtonOK"))->click();
    ASSERT_EQ(input.shown().size(), 1);
    EXPECT_EQ(input.shown()[0].caption, QStringLiteral("Nuovo testo base"));
    EXPECT_EQ(input.shown()[0].prompt, QStringLiteral("Nome del testo base:"));
    // The copy ends in ".RTF" although its source ends in ".rtf".
    EXPECT_EQ(form->cResult(), testo(QStringLiteral("Lettera al condominio.RTF")));
    EXPECT_EQ(read(form->cResult()), "{\\rtf1 lettera}");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(menusRebuilt, 1);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

struct RefusedCase
{
    const char* name;
    // Null queues no answer, which stands for a cancelled box; "" is an answer that was given but
    // is empty.
    const char* proposed;
    // Written without the final full stop, which the test adds before comparing.
    const char* message; // empty: nothing is shown
};

class BaseTextSelectionRefused : public BaseTextSelection, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(BaseTextSelectionRefused, staysInTheDialogAndCreatesNothing)
{
    const QStringList before = files();
    if (GetParam().proposed)
        input.answer(QString::fromUtf8(GetParam().proposed));
    form->cxButtonOKClick();
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(form->cResult().isEmpty());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(menusRebuilt, 0);
    const QString message = QString::fromUtf8(GetParam().message);
    EXPECT_EQ(m_boxes.texts(), message.isEmpty() ? QStringList() : QStringList { message + u'.' });
    // files() sees only the base text folder, so a file that "../fuori" put outside it needs its
    // own check.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("fuori.RTF"))));
}

const RefusedCase kRefused[] = {
    { "cancelled", nullptr, "" },
    { "empty_name", "", "" },
    { "existing_name", "Lettera al Comune", "Testo base già esistente. Impossibile proseguire" },
    { "existing_name_in_other_case", "lettera al comune",
        "Testo base già esistente. Impossibile proseguire" },
    { "outside_the_folder", "../fuori",
        "Nome del testo base non valido: indicare un semplice nome, senza i caratteri \"/\" e \"\\\", senza "
        "\"..\", senza un punto iniziale e senza caratteri di controllo" },
};

INSTANTIATE_TEST_SUITE_P(Names, BaseTextSelectionRefused, ::testing::ValuesIn(kRefused),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(BaseTextSelection, aBuiltInTextCannotBeDeleted)
{
    selectRow(0);
    form->Elimina1Click();
    // Exactly one text means the refusal comes at once, with no question before it.
    EXPECT_EQ(
        m_boxes.texts(), QStringList { QStringLiteral("Impossibile eliminare il testo base selezionato.") });
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(files().size(), 3);
    EXPECT_EQ(menusRebuilt, 0);
}

TEST_F(BaseTextSelection, deletingAskedFirstWithCancelTheDefault)
{
    // The first call has no scripted answer and must delete nothing. Row 1 then stays selected, so
    // the second call, answered with mrOk, acts on the same text.
    selectRow(1);
    form->Elimina1Click();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text, QStringLiteral("Eliminare il testo base \"Lettera al Comune\"?"));
    EXPECT_EQ(m_boxes.shown()[0].defaultButton, MessageButton::Cancel);
    EXPECT_EQ(listed().size(), 2);
    EXPECT_TRUE(QFile::exists(testo(QStringLiteral("Lettera al Comune.rtf"))));

    m_boxes.answer(mrOk);
    form->Elimina1Click();
    EXPECT_EQ(
        listed(), QStringList { QStringLiteral("Informativa relativa al trattamento dei dati personali") });
    EXPECT_FALSE(QFile::exists(testo(QStringLiteral("Lettera al Comune.rtf"))));
    EXPECT_EQ(menusRebuilt, 1);
}

TEST_F(BaseTextSelection, aDeletionThatFailsKeepsTheItemAndSaysSo)
{
    selectRow(1);
    // Removed behind the form's back: the row is still listed, but there is no file left to
    // delete. Box 0 is then the question and box 1 the error.
    QFile::remove(testo(QStringLiteral("Lettera al Comune.rtf")));
    m_boxes.answer(mrOk);
    form->Elimina1Click();
    ASSERT_EQ(m_boxes.shown().size(), 2);
    EXPECT_EQ(m_boxes.shown()[1].kind, MessageKind::Error);
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(menusRebuilt, 0);
}

TEST_F(BaseTextFixture, mostraSelezioneTestoBaseGivesNothingWhenClosed)
{
    write(testo(QStringLiteral("Lettera.RTF")), "{\\rtf1 lettera}");
    ScriptedModalDialogs dialogs;
    // Queued beforehand because the next call returns only once its dialog is closed. The plain
    // fixture is enough here, as the function makes its own form.
    dialogs.onNext(
        [](QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("cxButtonCHIUDI"))->click(); });
    EXPECT_TRUE(MostraSelezioneTestoBase({}).isEmpty());
    EXPECT_EQ(dialogs.captions(), QStringList { QStringLiteral("Selezione testo base di riferimento") });
}

} // namespace
