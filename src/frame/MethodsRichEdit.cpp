/*
 * Keeps a format bar and a QTextEdit in step, in both directions. Signals about the caret, the
 * selection and the current character format run one refresh, which reads the format at the cursor
 * and sets the buttons from it. Clicks go the other way: they merge a character style or set the
 * paragraph alignment, and the refresh then shows the outcome. Colour menu items carry their value
 * in the action's data, which is read back when one is triggered.
 */
#include "frame/MethodsRichEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTextCursor>
#include <QTextEdit>

using richedit::FontStyle;
using richedit::ParagraphAlignment;

namespace {

// setChecked() emits toggled() but not clicked(), and the click handlers listen to clicked(), so a
// refresh cannot run back into them and change the text.
void setDown(QAbstractButton* button, bool down)
{
    if (!button)
        return;
    button->setCheckable(true);
    button->setChecked(down);
}

// The 14x14 square drawn at (1, 1) on a 16x16 pixmap leaves a one-pixel dark grey frame, so a pale
// colour still stands out from a pale menu.
QIcon swatch(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkGray);
    QPixmap inner(14, 14);
    inner.fill(color);
    QPainter(&pixmap).drawPixmap(1, 1, inner);
    return QIcon(pixmap);
}

} // namespace

TMethodsRichEdit::TMethodsRichEdit(QTextEdit* editor, const FormatBarButtons& buttons)
    : QObject(editor)
    , m_editor(editor)
    , m_buttons(buttons)
{
    if (!editor)
        return;
    for (QAbstractButton* button : { buttons.bold, buttons.italic, buttons.underline, buttons.left,
             buttons.center, buttons.right, buttons.justify }) {
        if (button)
            button->setCheckable(true);
    }
    connect(editor, &QTextEdit::cursorPositionChanged, this, &TMethodsRichEdit::RichEditSelectionChange);
    connect(editor, &QTextEdit::selectionChanged, this, &TMethodsRichEdit::RichEditSelectionChange);
    // Needed as well as the two signals above: toggling a style without a selection changes the
    // typing format but moves neither caret nor selection.
    connect(editor, &QTextEdit::currentCharFormatChanged, this, &TMethodsRichEdit::RichEditSelectionChange);
    // clicked(bool) carries the state the button has after the click, keyboard or mouse alike.
    auto onClick = [this](QAbstractButton* button, auto handler) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, handler);
    };
    onClick(buttons.bold, &TMethodsRichEdit::GrassettoClick);
    onClick(buttons.italic, &TMethodsRichEdit::CorsivoClick);
    onClick(buttons.underline, &TMethodsRichEdit::SottolineatoClick);
    onClick(buttons.left, &TMethodsRichEdit::AllineaSinistraClick);
    onClick(buttons.center, &TMethodsRichEdit::AllineaCentroClick);
    onClick(buttons.right, &TMethodsRichEdit::AllineaDestraClick);
    onClick(buttons.justify, &TMethodsRichEdit::AllineaGiustificatoClick);
    // Shows the format at the starting caret position, before any signal has fired.
    RichEditSelectionChange();
}

TMethodsRichEdit::~TMethodsRichEdit() = default;

void TMethodsRichEdit::RichEditSelectionChange()
{
    if (!m_editor)
        return;
    const richedit::SelectionFormat state = richedit::selectionFormat(m_editor->textCursor());
    setDown(m_buttons.bold, state.bold);
    setDown(m_buttons.italic, state.italic);
    setDown(m_buttons.underline, state.underline);
    // The alignment is a single value, so these comparisons make the four buttons exclusive
    // without a button group.
    setDown(m_buttons.left, state.alignment == ParagraphAlignment::Left);
    setDown(m_buttons.center, state.alignment == ParagraphAlignment::Center);
    setDown(m_buttons.right, state.alignment == ParagraphAlignment::Right);
    setDown(m_buttons.justify, state.alignment == ParagraphAlignment::Justify);
}

void TMethodsRichEdit::GrassettoClick(bool checked) { CommutaStile(m_editor, FontStyle::Bold, checked); }

void TMethodsRichEdit::CorsivoClick(bool checked) { CommutaStile(m_editor, FontStyle::Italic, checked); }

void TMethodsRichEdit::SottolineatoClick(bool checked)
{
    CommutaStile(m_editor, FontStyle::Underline, checked);
}

void TMethodsRichEdit::CommutaStile(QTextEdit* editor, FontStyle style, bool add)
{
    if (!editor)
        return;
    // A merge touches only the properties present in the given format, unlike
    // setCurrentCharFormat(), which would replace them all.
    editor->mergeCurrentCharFormat(richedit::styleFormat(style, add));
}

void TMethodsRichEdit::AllineaSinistraClick() { align(ParagraphAlignment::Left); }

void TMethodsRichEdit::AllineaCentroClick() { align(ParagraphAlignment::Center); }

void TMethodsRichEdit::AllineaDestraClick() { align(ParagraphAlignment::Right); }

void TMethodsRichEdit::AllineaGiustificatoClick() { align(ParagraphAlignment::Justify); }

void TMethodsRichEdit::align(ParagraphAlignment alignment)
{
    if (!m_editor)
        return;
    m_editor->setAlignment(richedit::qtAlignment(alignment));
    // A click on the button that is already down must leave it down.
    RichEditSelectionChange();
}

void TMethodsRichEdit::MenuColoreClick(QAction* item)
{
    if (!m_editor || !item)
        return;
    bool ok = false;
    const int tag = item->data().toInt(&ok);
    // An action without a number as data fails the conversion; without this test it would be taken
    // for tag 0.
    if (ok)
        m_editor->setTextColor(richedit::colorFromTag(tag));
}

QMenu* TMethodsRichEdit::createColorMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenuCOLORI"));
    for (const richedit::TextColor& color : richedit::textColors()) {
        QAction* item = menu->addAction(swatch(richedit::colorFromTag(color.tag)), color.caption);
        item->setData(color.tag);
        // The menu owns the item, and the connection ends with the item or with this object, so
        // the captured pointers stay valid whenever the lambda runs.
        connect(item, &QAction::triggered, this, [this, item] { MenuColoreClick(item); });
    }
    return menu;
}
