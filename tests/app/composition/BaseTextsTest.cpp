/*
 * Checks that a text file in the base texts folder reaches the program's menus and opens in the
 * editor, both as the model for a new text and directly from its menu entry. Each test writes an
 * RTF file, rebuilds the menus and triggers an action, while scripted dialogs stand in for the
 * user. The dialog answers must be queued before the trigger, since the dialogs run inside it.
 */
#include "CompositionFixture.h"
#include "support/ScriptedModalDialogs.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The texts of a menu's entries in order, without the separators.
QStringList captions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            out << action->text();
    }
    return out;
}

TEST_F(Composition, ANewBaseTextJoinsTheMenusAndOpensInTheEditor)
{
    program();
    writeFile(Settaggi::cTestiPath + QStringLiteral("/Lettera.RTF"), "{\\rtf1\\ansi Gentile cliente\\par}");
    // Rebuilt after the file is written, so that the menus are made with the file already in the
    // folder.
    program().costruisciMenuFile();
    ScriptedModalDialogs dialogs;
    m_input.answer(QStringLiteral("Lettera nuova"));
    dialogs.onNext([](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("cxListBox1"));
        // findItems gives an empty list when the text is not offered; value(0) is then a null item
        // and not an out-of-range access, and no entry becomes current.
        list->setCurrentItem(list->findItems(QStringLiteral("Lettera"), Qt::MatchExactly).value(0));
        dialog.findChild<QPushButton*>(QStringLiteral("cxButtonOK"))->click();
    });
    // Filled while the editor is open, because its widgets are looked up in the dialog and are not
    // at hand after the trigger returns.
    QString shownText;
    dialogs.onNext([&shownText](QDialog& dialog) {
        shownText = dialog.findChild<QTextEdit*>(QStringLiteral("cxDBRichEditTESTO"))->toPlainText();
        dialog.reject();
    });
    program().azione(QStringLiteral("btnCreaNuovoTestoBase"))->trigger();

    EXPECT_EQ(dialogs.captions(),
        (QStringList {
            QStringLiteral("Selezione testo base di riferimento"), QStringLiteral("Modifica testi base") }));
    EXPECT_EQ(shownText, QStringLiteral("Gentile cliente"));
    // The editor was rejected, yet the new text is expected in both menus: it exists from its
    // creation, not from a save in the editor.
    EXPECT_TRUE(captions(program().menuModificaTestiBase()).contains(QStringLiteral("Lettera nuova")));
    EXPECT_TRUE(
        captions(program().menuComposizioneDocumentiIntegrativi()).contains(QStringLiteral("Lettera nuova")));
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join(u'|').toStdString();
}

TEST_F(Composition, TheBaseTextMenuOpensTheEditorOnItsFile)
{
    program();
    writeFile(Settaggi::cTestiPath + QStringLiteral("/Lettera.RTF"), "{\\rtf1\\ansi Gentile cliente\\par}");
    program().costruisciMenuFile();
    ScriptedModalDialogs dialogs;
    QAction* item = nullptr;
    for (QAction* action : program().menuModificaTestiBase()->actions()) {
        if (action->text() == u"Lettera")
            item = action;
    }
    // Stops here when the entry is missing, as the next line would use a null pointer.
    ASSERT_NE(item, nullptr);
    item->trigger();
    // One caption only: an existing text opens without the choice of a reference text that a new
    // one asks for.
    EXPECT_EQ(dialogs.captions(), QStringList { QStringLiteral("Modifica testi base") });
}

} // namespace
