/*
 * Builds a menu of placeholder names whose items type their name into a text editor.
 * CreaMenuVariabili() empties the menu through SvuotaMenuVariabili(), reads the catalogue entries
 * and turns each into a heading or a choosable item. Choosing an item runs
 * InserisciVariabileClick() on the editor given when the menu was built.
 */
#include "frame/MenuVariabili.h"

#include "frame/core/PlaceholderCatalogue.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSetError.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTextEdit>

namespace MethodsGenerali {

namespace {

    // The placeholder text goes in as typed text, in the format at the caret.
    void InserisciVariabileClick(QTextEdit* editor, const QString& placeholder)
    {
        if (editor)
            editor->insertPlainText(placeholder);
    }

    // QMenu takes a single ampersand as a mnemonic mark, so A&B is doubled to A&&B and shows as
    // A&B.
    QString menuCaption(const QString& text)
    {
        QString caption = text;
        return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    }

} // namespace

void SvuotaMenuVariabili(QMenu* menu)
{
    if (!menu)
        return;
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        menu->removeAction(items.at(i));
        // Only actions owned by the menu are deleted, separators included; one with another parent
        // is merely taken out.
        if (items.at(i)->parent() == menu)
            delete items.at(i);
    }
}

void CreaMenuVariabili(const QString& family, QTextEdit* editor, const QString& folder, QMenu* menu)
{
    if (!menu)
        return;
    SvuotaMenuVariabili(menu);
    QList<placeholders::Entry> entries;
    try {
        entries = placeholders::entries(folder.isEmpty() ? Settaggi::cSystemPath : folder, family);
    } catch (const dataset::DataSetError& error) {
        MostraErrore(error.message());
        return;
    }
    menu->setToolTipsVisible(true);
    // The menu can outlive the editor; the pointer then turns null and InserisciVariabileClick()
    // does nothing.
    const QPointer<QTextEdit> target(editor);
    for (const placeholders::Entry& entry : entries) {
        auto* item = new QAction(menuCaption(entry.name), menu);
        if (entry.heading) {
            // A section of QMenu shows no text in some styles; a disabled bold item always does.
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setEnabled(false);
            if (!menu->actions().isEmpty())
                menu->addSeparator();
        } else {
            item->setToolTip(placeholders::screenTipHtml(entry));
            item->setData(entry.name);
            const QString placeholder = entry.name;
            QObject::connect(item, &QAction::triggered, menu,
                [target, placeholder] { InserisciVariabileClick(target.data(), placeholder); });
        }
        menu->addAction(item);
    }
}

}
