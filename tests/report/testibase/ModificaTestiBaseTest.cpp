/*
 * Exercises the editor of base texts from the opened RTF file to the saved one. The usual path is
 * to write a letter to disk, give its name to the form, call FormShow(), edit through the real
 * buttons and menus, save, and read the file back with the RTF reader or an outside program.
 * Answers to message boxes are queued before the click that asks the question. A second group of
 * tests adds a spelling checker and needs the Italian dictionary; it is skipped where that is not
 * installed.
 */
#include "report/ModificaTestiBase.h"

#include "BaseTextFixture.h"
#include "platform/spell/SpellChecker.h"
#include "platform/textcontrol/RtfReader.h"
#include "support/ScriptedModalDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>
#include <QToolButton>

namespace {

// A letter as another word processor writes it: a font and a colour table, a bold word, a
// centred italic paragraph, a two-cell table and a right-aligned closing.
const char kLettera[]
    = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
      "{\\colortbl;\\red0\\green0\\blue128;}\\paperw11906\\paperh16838\\margl1134\\margr1134"
      "\\pard\\ql\\f0\\fs22 Gentile {\\b Sig.} $DATI-SOGGETTO$,\\par"
      "\\pard\\qc{\\i\\cf1 oggetto della richiesta}\\par"
      "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Foglio\\cell 12\\cell\\row"
      "\\pard\\qr Il tecnico\\par}";

// Opens the form on the letter above before each test, so a test body starts with a loaded and
// unmodified editor.
class BaseTextEditor : public BaseTextFixture
{
protected:
    // The order is needed: the base class creates the folder, the letter is written into it, and
    // cFileName must be set before FormShow() reads the file.
    void SetUp() override
    {
        BaseTextFixture::SetUp();
        write(file(), kLettera);
        form = std::make_unique<TModificaTestiBaseForm>(nullptr);
        form->cFileName = file();
        ASSERT_TRUE(form->FormShow());
    }

    QString file() const { return testo(QStringLiteral("Lettera al Comune.RTF")); }
    QTextEdit* editor() const { return form->cxDBRichEditTESTO(); }
    QToolButton* button(const char* name) const { return form->findChild<QToolButton*>(QLatin1String(name)); }
    // Finds a command by its visible caption and gives null if there is none.
    QAction* popupItem(const QString& caption) const
    {
        for (QAction* action : form->PopupMenuRICHEDIT()->actions()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }
    // Selects the first occurrence of \a text, in its case.
    void select(const QString& text)
    {
        const QTextCursor found = editor()->document()->find(text, 0, QTextDocument::FindCaseSensitively);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        editor()->setTextCursor(found);
    }
    // A cursor reports the format of the character before it, so it is placed one past the start
    // of the match to read its first letter. Moving it also drops the selection.
    static QTextCharFormat formatOf(const QTextDocument& document, const QString& text)
    {
        QTextCursor found = document.find(text, 0, QTextDocument::FindCaseSensitively);
        found.setPosition(found.selectionStart() + 1);
        return found.charFormat();
    }
    static QTextBlock blockOf(const QTextDocument& document, const QString& text)
    {
        return document.find(text, 0, QTextDocument::FindCaseSensitively).block();
    }

    std::unique_ptr<TModificaTestiBaseForm> form;
};

TEST_F(BaseTextEditor, anEditedBaseTextKeepsStylesAlignmentColoursAndTablesWhenSaved)
{
    select(QStringLiteral("Gentile"));
    button("cxButtonUNDERLINE")->click();
    select(QStringLiteral("Il tecnico"));
    button("cxButtonCENTER")->click();
    // Just one word of the blue italic line is recoloured, so that "oggetto" can show below that
    // its neighbours kept their colour.
    select(QStringLiteral("richiesta"));
    form->PopupMenuCOLORI()->actions().at(9)->trigger(); // "Rosso"
    select(QStringLiteral("Sig."));
    // Selecting a bold word must light the button first; the click then takes the bold away rather
    // than adding it.
    ASSERT_TRUE(button("cxButtonBOLD")->isChecked());
    button("cxButtonBOLD")->click();
    ASSERT_TRUE(form->cxButtonSALVAClick());

    const QByteArray saved = read(file());
    // The saved bytes are read into a new document, so nothing the editor still holds in memory
    // can hide a loss.
    QTextDocument back;
    textcontrol::PageLayout page;
    ASSERT_TRUE(textcontrol::readRtf(saved, back, &page));
    // RTF measures in twips, 1440 to the inch: 1134 are 2 cm, the margin of the original letter.
    EXPECT_EQ(page.marginLeft, 1134);
    EXPECT_TRUE(formatOf(back, QStringLiteral("Gentile")).fontUnderline());
    EXPECT_FALSE(formatOf(back, QStringLiteral("Sig.")).fontWeight() > QFont::Normal);
    // The mask leaves just the horizontal part, since the alignment value can also carry vertical
    // flags.
    EXPECT_EQ(blockOf(back, QStringLiteral("oggetto")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    EXPECT_EQ(
        blockOf(back, QStringLiteral("Il tecnico")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    EXPECT_TRUE(formatOf(back, QStringLiteral("oggetto")).fontItalic());
    EXPECT_EQ(formatOf(back, QStringLiteral("oggetto")).foreground().color(), QColor(0, 0, 128));
    EXPECT_EQ(formatOf(back, QStringLiteral("richiesta")).foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(formatOf(back, QStringLiteral("richiesta")).fontItalic());
    EXPECT_TRUE(saved.contains("\\red255\\green0\\blue0"));

    // currentTable() is null when the cursor is outside a table, which is how a table flattened to
    // plain text would be noticed.
    QTextTable* table = back.find(QStringLiteral("Foglio")).currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 1);
    ASSERT_EQ(table->columns(), 2);
    // Selects from the first to the last position in the cell, so the comparison covers its whole
    // content.
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    cell.setPosition(table->cellAt(0, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    EXPECT_EQ(cell.selectedText(), QStringLiteral("12"));
    // The placeholder must stay in one piece to be replaced later.
    EXPECT_EQ(back.toPlainText().count(QStringLiteral("$DATI-SOGGETTO$")), 1);
}

// An independent reader sees the same text in what the editor saved.
TEST_F(BaseTextEditor, savedTextReadsBackWithUnrtf)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        GTEST_SKIP() << "unrtf is not installed";
    select(QStringLiteral("Il tecnico"));
    // Replaces the selected words, so the old closing must no longer appear in the file.
    editor()->insertPlainText(QStringLiteral("Il geometra"));
    ASSERT_TRUE(form->cxButtonSALVAClick());
    QProcess process;
    process.start(unrtf, { QStringLiteral("--text"), file() });
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Il geometra"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("$DATI-SOGGETTO$"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Il tecnico"))) << text.toStdString();
}

// The menu offers the placeholders fit for this kind of text and those common to all texts, but
// not the title ones.
TEST_F(BaseTextEditor, placeholderMenuListsTheBaseTextFamilyAndTheCommonOneAndInserts)
{
    QStringList captions;
    QAction* indirizzo = nullptr;
    for (QAction* action : form->dxRibbonPopupMenuVARIABILI()->actions()) {
        captions << action->text();
        if (action->text() == u"$INDIRIZZO-IMMOBILE$")
            indirizzo = action;
    }
    EXPECT_TRUE(captions.contains(QStringLiteral("$DATI-SOGGETTO$")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Comuni a tutti i testi")));
    EXPECT_FALSE(captions.contains(QStringLiteral("$TITOLO1$")));
    ASSERT_NE(indirizzo, nullptr);
    select(QStringLiteral("Il tecnico"));
    indirizzo->trigger();
    EXPECT_TRUE(editor()->toPlainText().endsWith(QStringLiteral("$INDIRIZZO-IMMOBILE$")));
    // Closing the dialog empties the menu, so the action found above has to be triggered before
    // this.
    form->reject();
    EXPECT_TRUE(form->dxRibbonPopupMenuVARIABILI()->actions().isEmpty());
}

TEST_F(BaseTextEditor, chiudiAnsweredNoClosesWithoutSaving)
{
    editor()->insertPlainText(QStringLiteral("aggiunta "));
    // Queued first, because the question is answered while cxButtonCHIUDIClick() is still running.
    m_boxes.answer(mrNo);
    form->cxButtonCHIUDIClick();
    EXPECT_EQ(m_boxes.texts(), QStringList { QStringLiteral("Salvare le modifiche?") });
    EXPECT_EQ(m_boxes.shown()[0].defaultButton, MessageButton::Yes);
    // Answering No still ends with Accepted; that the edit was thrown away shows in the file, not
    // in the result.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(read(file()), QByteArray(kLettera));
}

// Saving does not cancel the question on closing, and a second save must give the same bytes as
// the first.
TEST_F(BaseTextEditor, salvaThenChiudiYesSavesTwiceTheSameContent)
{
    editor()->insertPlainText(QStringLiteral("aggiunta "));
    ASSERT_TRUE(form->cxButtonSALVAClick());
    const QByteArray first = read(file());
    EXPECT_NE(first, QByteArray(kLettera));
    // With the file gone, its presence afterwards can come only from a second save.
    QFile::remove(file());
    m_boxes.answer(mrYes);
    form->cxButtonCHIUDIClick();
    EXPECT_EQ(read(file()), first);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

// The window's own close box takes another path than the Chiudi button: no question, and the edit
// is dropped.
TEST_F(BaseTextEditor, theCloseBoxClosesWithoutAskingOrSaving)
{
    editor()->insertPlainText(QStringLiteral("aggiunta "));
    form->show();
    form->close();
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_EQ(read(file()), QByteArray(kLettera));
}

TEST_F(BaseTextEditor, aFailedSaveOnChiudiIsReportedAndKeepsTheEditorOpen)
{
    editor()->insertPlainText(QStringLiteral("aggiunta "));
    // Without its folder the file cannot be created, which makes the save fail.
    ASSERT_TRUE(QDir(testi()).removeRecursively());
    m_boxes.answer(mrYes);
    form->show();
    form->cxButtonCHIUDIClick();
    // The first box is the question and the second the error, hence index 1 below. The window
    // stays visible with the edit in it, so the user can still rescue the text.
    ASSERT_EQ(m_boxes.shown().size(), 2);
    EXPECT_EQ(m_boxes.shown()[1].kind, MessageKind::Error);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(editor()->toPlainText().startsWith(QStringLiteral("aggiunta ")));
}

TEST_F(BaseTextEditor, undoAndRedoButtons)
{
    const QString before = editor()->toPlainText();
    // Loading the file must not count as an edit; otherwise Undo could empty a letter just opened.
    EXPECT_FALSE(button("cxButtonUNDO")->isEnabled());
    editor()->insertPlainText(QStringLiteral("aggiunta "));
    ASSERT_TRUE(button("cxButtonUNDO")->isEnabled());
    button("cxButtonUNDO")->click();
    EXPECT_EQ(editor()->toPlainText(), before);
    button("cxButtonREDO")->click();
    EXPECT_TRUE(editor()->toPlainText().startsWith(QStringLiteral("aggiunta ")));
}

TEST_F(BaseTextEditor, popupMenuHasTheEditCommandsInOrder)
{
    QStringList items;
    // Caption and shortcut are compared together, with "---" for a separator, so a moved item or a
    // changed key fails here.
    for (const QAction* action : form->PopupMenuRICHEDIT()->actions())
        items << (action->isSeparator() ? QStringLiteral("---")
                                        : action->text() + u' ' + action->shortcut().toString());
    EXPECT_EQ(items,
        (QStringList { "Annulla Ctrl+Z", "---", "Taglia Ctrl+X", "Copia Ctrl+C", "Incolla Ctrl+V",
            "Incolla come testo Ctrl+Shift+V", "---", "Seleziona tutto Ctrl+Shift+A" }));
    popupItem(QStringLiteral("Seleziona tutto"))->trigger();
    EXPECT_EQ(editor()->textCursor().selectionStart(), 0);
    // characterCount() includes the final paragraph mark, which has no position after it, so the
    // last position is one less.
    EXPECT_EQ(editor()->textCursor().selectionEnd(), editor()->document()->characterCount() - 1);
}

TEST_F(BaseTextEditor, editKeysWorkInTheEditorOnce)
{
    form->show();
    // Key presses and shortcuts reach the editor only in an active window, so the test waits for
    // that before typing.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    editor()->setFocus();
    select(QStringLiteral("Il tecnico"));
    QApplication::clipboard()->setText(QStringLiteral("Il perito"));
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(editor()->toPlainText().endsWith(QStringLiteral("Il perito")));
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor()->textCursor().selectedText().size(), editor()->document()->characterCount() - 1);
    // One undo step for one Ctrl+Z, although the popup item has the same keys.
    const QString pasted = editor()->toPlainText();
    // Also clears the selection made by Ctrl+Shift+A; otherwise the "!" would replace the whole
    // text. If Ctrl+Z acted twice, the paste before it would be undone as well.
    editor()->moveCursor(QTextCursor::Start);
    editor()->insertPlainText(QStringLiteral("!"));
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor()->toPlainText(), pasted);
}

TEST_F(BaseTextEditor, pasteAsTextDropsTheFormatsAndLeavesPlainTextOnTheClipboard)
{
    // Offers the word both as bold HTML and as plain text, so an ordinary paste would have a
    // format to bring along. The clipboard takes ownership of this object.
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>grassetto</b>"));
    mime->setText(QStringLiteral("grassetto"));
    QApplication::clipboard()->setMimeData(mime);
    select(QStringLiteral("Il tecnico"));
    popupItem(QStringLiteral("Incolla come testo"))->trigger();
    EXPECT_TRUE(editor()->toPlainText().endsWith(QStringLiteral("grassetto")));
    EXPECT_FALSE(formatOf(*editor()->document(), QStringLiteral("grassetto")).fontWeight() > QFont::Normal);
    // The command leaves the plain form on the clipboard, so pasting again brings no format
    // either.
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasHtml());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("grassetto"));
}

// Uses the plain fixture because no editor may be open beforehand. An empty list of captions shows
// that the dialog was never presented, and the single error box that the user was told.
TEST_F(BaseTextFixture, aBaseTextThatCannotBeReadIsReportedAndTheEditorDoesNotOpen)
{
    ScriptedModalDialogs dialogs;
    MostraModificaTestiBase(testo(QStringLiteral("manca.RTF")));
    EXPECT_TRUE(dialogs.captions().isEmpty());
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
}

// Holds the checker for the tests below. Their forms get a plain pointer to it and, being local to
// the test, are gone before it is.
class BaseTextSpelling : public BaseTextFixture
{
protected:
    void SetUp() override
    {
        BaseTextFixture::SetUp();
        m_checker = SpellChecker::italian();
        if (!m_checker)
            GTEST_SKIP() << "the Italian dictionary (hunspell-it) is not installed";
    }

    // The words the live spelling marks in the first paragraph.
    static QStringList marked(const QTextDocument& document)
    {
        // The marks are extra formats kept in the block's layout, not in the document's own
        // character formats; that is what keeps them out of a saved file.
        QStringList out;
        const QTextBlock block = document.firstBlock();
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                out << block.text().mid(range.start, range.length);
        }
        return out;
    }

    std::unique_ptr<SpellChecker> m_checker;
};

TEST_F(BaseTextSpelling, liveSpellingAcceptsElisionsAndStaysOutOfTheSavedText)
{
    // Covers both apostrophes: \'92 is the curly one in the Windows code page, the other is the
    // straight one. Neither elision may be marked, which leaves the invented word alone.
    write(testo(QStringLiteral("Prova.RTF")),
        "{\\rtf1\\ansi Il valore dell\\'92immobile e dell'area: xqzwv.\\par}");
    TModificaTestiBaseForm form(m_checker.get());
    form.cFileName = testo(QStringLiteral("Prova.RTF"));
    ASSERT_TRUE(form.FormShow());
    EXPECT_TRUE(form.hasLiveSpelling());
    // Lets pending events run, so that the marking is done before it is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(marked(*form.cxDBRichEditTESTO()->document()), QStringList { QStringLiteral("xqzwv") });
    ASSERT_TRUE(form.cxButtonSALVAClick());
    const QByteArray saved = read(form.cFileName);
    // Neither the wavy underline nor a plain one may have been written for the marked word.
    EXPECT_FALSE(saved.contains("\\ulwave"));
    EXPECT_FALSE(saved.contains("\\ul "));
}

TEST_F(BaseTextSpelling, theRightClickOnAMisspeltWordOffersItsCorrections)
{
    write(testo(QStringLiteral("Prova.RTF")), "{\\rtf1\\ansi La caza e il giardino\\par}");
    TModificaTestiBaseForm form(m_checker.get());
    form.cFileName = testo(QStringLiteral("Prova.RTF"));
    ASSERT_TRUE(form.FormShow());
    // The window is sized and shown so that the text is laid out and the cursor rectangle points
    // at the real word.
    form.resize(600, 400);
    form.show();
    QTextEdit* editor = form.cxDBRichEditTESTO();
    QTextCursor at(editor->document());
    // In "La caza e il giardino" the wrong word takes positions 3 to 7, so 5 falls in its middle.
    at.setPosition(5);
    const QPoint onWord = editor->cursorRect(at).center();
    std::unique_ptr<QMenu> menu = form.popupMenuAt(onWord);
    const QList<QAction*> items = menu->actions();
    QAction* casa = nullptr;
    for (QAction* item : items) {
        if (item->text() == u"casa")
            casa = item;
    }
    ASSERT_NE(casa, nullptr);
    // The corrections are added to the usual commands, which must still close the menu.
    EXPECT_EQ(items.last()->text(), QStringLiteral("Seleziona tutto"));
    casa->trigger();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("La casa e il giardino"));

    // The correction has the same length, so 14 lies inside "giardino". A correct word gets no
    // suggestions, and the menu has just the usual number of items.
    at.setPosition(14);
    EXPECT_EQ(form.popupMenuAt(editor->cursorRect(at).center())->actions().size(),
        form.PopupMenuRICHEDIT()->actions().size());
}

// A null checker is a normal case: the editor opens, and a word that the first spelling test sees
// marked is left alone.
TEST_F(BaseTextSpelling, withoutADictionaryTheEditorOpensWithoutSpelling)
{
    write(testo(QStringLiteral("Prova.RTF")), "{\\rtf1\\ansi xqzwv\\par}");
    TModificaTestiBaseForm form(nullptr);
    form.cFileName = testo(QStringLiteral("Prova.RTF"));
    ASSERT_TRUE(form.FormShow());
    EXPECT_FALSE(form.hasLiveSpelling());
    QCoreApplication::processEvents();
    EXPECT_TRUE(marked(*form.cxDBRichEditTESTO()->document()).isEmpty());
}

// Where a person would look: ARDEVO_KEEP_FORM names a PNG file to write the editor to.
TEST_F(BaseTextEditor, grabsTheEditor)
{
    // A bold word is selected so that the picture shows the toolbar following the selection.
    select(QStringLiteral("Sig."));
    form->resize(820, 520);
    form->show();
    QCoreApplication::processEvents();
    const QPixmap picture = form->grab();
    EXPECT_FALSE(picture.isNull());
    // The check above runs in any case; files are written only on request.
    if (!qEnvironmentVariableIsSet("ARDEVO_KEEP_FORM"))
        return;
    const QString keep = qEnvironmentVariable("ARDEVO_KEEP_FORM");
    picture.save(keep);
    int n = 0;
    for (QMenu* menu :
        { form->dxRibbonPopupMenuVARIABILI(), form->PopupMenuCOLORI(), form->PopupMenuRICHEDIT() }) {
        // Each menu is really opened, and given time to be drawn, before its picture is taken.
        // With "a.png" as the name, the files are "a.png-menu1.png" to "a.png-menu3.png".
        menu->popup(form->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::processEvents();
        menu->grab().save(QStringLiteral("%1-menu%2.png").arg(keep).arg(++n));
        menu->hide();
    }
}

} // namespace
