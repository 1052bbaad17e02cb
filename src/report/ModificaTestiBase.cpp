/*
 * Edits one base text in a rich-text dialog with a format bar, a menu of variables and, when a
 * checker is given, spelling corrections. The caller sets cFileName, then calls FormShow(), and
 * runs the dialog only if loading succeeded. Undo, redo and the clipboard commands, whether from a
 * button, the context menu or a shortcut, meet in PopupMenuRicheditAnnullaClick(), which tells
 * them apart by sender or object name. The page data filled by loading is kept in m_page and
 * handed back when saving. Closing goes through done(), which takes the highlighter off and
 * empties the variables menu first.
 */
#include "report/ModificaTestiBase.h"

#include "case/core/SpellCheck.h"
#include "frame/MenuVariabili.h"
#include "frame/MethodsRichEdit.h"
#include "frame/ModalDialog.h"
#include "frame/core/PlaceholderCatalogue.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/spell/SpellChecker.h"
#include "report/core/TestiBase.h"
#include "ui_ModificaTestiBase.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Four lines of text set the way the paragraph alignment sets them.
QIcon alignmentIcon(richedit::ParagraphAlignment alignment, const QColor& ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const int widths[] = { 14, 9, 14, 9 };
    for (int line = 0; line < 4; ++line) {
        const int width = alignment == richedit::ParagraphAlignment::Justify ? 14 : widths[line];
        int left = 1;
        if (alignment == richedit::ParagraphAlignment::Center)
            left = 1 + (14 - width) / 2;
        else if (alignment == richedit::ParagraphAlignment::Right)
            left = 15 - width;
        painter.fillRect(left, 2 + line * 4, width, 2, ink);
    }
    return QIcon(pixmap);
}

// The word of the text under \a cursor, selected; a cursor without selection when there is none.
QTextCursor wordAt(QTextCursor cursor)
{
    const QTextBlock block = cursor.block();
    // The word spans are relative to the block's text, so the document position is made relative
    // here and turned back when selecting.
    const int offset = cursor.position() - block.position();
    for (const spelling::WordSpan& word : spelling::words(block.text())) {
        // Both ends count: a word starting at 4 with length 3 matches offsets 4 to 7, so a click
        // just behind its last letter still finds it.
        if (offset >= word.start && offset <= word.start + word.length) {
            cursor.setPosition(block.position() + word.start);
            cursor.setPosition(block.position() + word.start + word.length, QTextCursor::KeepAnchor);
            return cursor;
        }
    }
    cursor.clearSelection();
    return cursor;
}

} // namespace

TModificaTestiBaseForm::TModificaTestiBaseForm(const SpellChecker* checker, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TModificaTestiBaseForm>())
    , m_checker(checker)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const QColor ink = palette().color(QPalette::ButtonText);
    ui->cxButtonLEFT->setIcon(alignmentIcon(richedit::ParagraphAlignment::Left, ink));
    ui->cxButtonCENTER->setIcon(alignmentIcon(richedit::ParagraphAlignment::Center, ink));
    ui->cxButtonRIGHT->setIcon(alignmentIcon(richedit::ParagraphAlignment::Right, ink));
    ui->cxButtonJUSTIFY->setIcon(alignmentIcon(richedit::ParagraphAlignment::Justify, ink));
    ui->cxButtonUNDO->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    ui->cxButtonREDO->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));

    FormatBarButtons buttons;
    buttons.bold = ui->cxButtonBOLD;
    buttons.italic = ui->cxButtonITALIC;
    buttons.underline = ui->cxButtonUNDERLINE;
    buttons.left = ui->cxButtonLEFT;
    buttons.center = ui->cxButtonCENTER;
    buttons.right = ui->cxButtonRIGHT;
    buttons.justify = ui->cxButtonJUSTIFY;
    // The format bar has to exist before its colour menu can be created and attached to the
    // button.
    m_formatBar = new TMethodsRichEdit(ui->cxDBRichEditTESTO, buttons);
    m_popupColori = m_formatBar->createColorMenu(this);
    ui->cxButtonCOLOR->setMenu(m_popupColori);

    // Stays empty until FormShow() fills it; FormClose() empties it again.
    m_popupVariabili = new QMenu(this);
    m_popupVariabili->setObjectName(QStringLiteral("dxRibbonPopupMenuVARIABILI"));
    ui->cxButtonVARIABILI->setMenu(m_popupVariabili);

    buildPopupMenu();
    connect(ui->cxButtonUNDO, &QToolButton::clicked, this,
        [this] { PopupMenuRicheditAnnullaClick(ui->cxButtonUNDO); });
    connect(ui->cxButtonREDO, &QToolButton::clicked, this,
        [this] { PopupMenuRicheditAnnullaClick(ui->cxButtonREDO); });
    connect(ui->cxDBRichEditTESTO, &QTextEdit::undoAvailable, ui->cxButtonUNDO, &QWidget::setEnabled);
    connect(ui->cxDBRichEditTESTO, &QTextEdit::redoAvailable, ui->cxButtonREDO, &QWidget::setEnabled);
    // The two signals above report changes, so the initial state is set by hand.
    ui->cxButtonUNDO->setEnabled(false);
    ui->cxButtonREDO->setEnabled(false);
    connect(ui->cxButtonSALVA, &QPushButton::clicked, this, [this] { cxButtonSALVAClick(); });
    connect(ui->cxButtonCHIUDI, &QPushButton::clicked, this, &TModificaTestiBaseForm::cxButtonCHIUDIClick);
}

TModificaTestiBaseForm::~TModificaTestiBaseForm() = default;

QTextEdit* TModificaTestiBaseForm::cxDBRichEditTESTO() const { return ui->cxDBRichEditTESTO; }

// Builds the shared actions once. They are added to the editor as well as to the menu, so that
// their shortcuts work while no menu is open, and popupMenuAt() borrows them for each menu it
// makes.
void TModificaTestiBaseForm::buildPopupMenu()
{
    m_popupRichEdit = new QMenu(this);
    m_popupRichEdit->setObjectName(QStringLiteral("PopupMenuRICHEDIT"));
    auto item = [this](const QString& caption, const QKeySequence& keys) {
        QAction* action = m_popupRichEdit->addAction(caption);
        action->setShortcut(keys);
        // Inside the editor only; the editor's own keys take the standard ones first.
        action->setShortcutContext(Qt::WidgetShortcut);
        ui->cxDBRichEditTESTO->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { PopupMenuRicheditAnnullaClick(action); });
        return action;
    };
    // The object names are the keys PopupMenuRicheditAnnullaClick() compares; renaming one here
    // without changing it there leaves the entry without effect, while captions can change freely.
    item(QStringLiteral("Annulla"), QKeySequence(Qt::CTRL | Qt::Key_Z))
        ->setObjectName(QStringLiteral("Annulla"));
    m_popupRichEdit->addSeparator();
    item(QStringLiteral("Taglia"), QKeySequence(Qt::CTRL | Qt::Key_X))
        ->setObjectName(QStringLiteral("Taglia"));
    item(QStringLiteral("Copia"), QKeySequence(Qt::CTRL | Qt::Key_C))->setObjectName(QStringLiteral("Copia"));
    item(QStringLiteral("Incolla"), QKeySequence(Qt::CTRL | Qt::Key_V))
        ->setObjectName(QStringLiteral("Incolla"));
    item(QStringLiteral("Incolla come testo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V))
        ->setObjectName(QStringLiteral("IncollaComeTesto"));
    m_popupRichEdit->addSeparator();
    item(QStringLiteral("Seleziona tutto"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A))
        ->setObjectName(QStringLiteral("SelezionaTutto"));
    // Qt emits this signal only while the editor's context menu policy is CustomContextMenu.
    connect(ui->cxDBRichEditTESTO, &QWidget::customContextMenuRequested, this,
        &TModificaTestiBaseForm::showPopupMenu);
}

// Makes a new menu for each request: corrections first when the word under the pointer is
// misspelt, then the shared edit actions. The caller owns the menu and may delete it before the
// dialog, its parent, goes.
std::unique_ptr<QMenu> TModificaTestiBaseForm::popupMenuAt(const QPoint& position)
{
    QTextEdit* editor = ui->cxDBRichEditTESTO;
    auto menu = std::make_unique<QMenu>(this);
    // Without a highlighter this is a null cursor, which has no selection, so the corrections are
    // skipped.
    const QTextCursor word = m_highlighter ? wordAt(editor->cursorForPosition(position)) : QTextCursor();
    if (m_checker && word.hasSelection() && !spelling::isCorrect(*m_checker, word.selectedText())) {
        const QStringList corrections = m_checker->suggestions(word.selectedText());
        for (const QString& correction : corrections) {
            QAction* action = menu->addAction(correction);
            // The cursor is captured by value, so the word stays selected in the copy whatever the
            // editor's own cursor does. The captured copy is const, hence the second one, whose
            // insertText() replaces the selected word.
            connect(action, &QAction::triggered, this, [word, correction] {
                QTextCursor replace = word;
                replace.insertText(correction);
            });
        }
        if (corrections.isEmpty())
            menu->addAction(QStringLiteral("(nessun suggerimento)"))->setEnabled(false);
        menu->addSeparator();
    }
    // addActions() does not take ownership, so the shared actions outlive this menu.
    menu->addActions(m_popupRichEdit->actions());
    return menu;
}

void TModificaTestiBaseForm::showPopupMenu(const QPoint& position)
{
    // For a scroll area Qt gives the position in viewport coordinates, so it is mapped from the
    // viewport and not from the editor. The temporary pointer keeps the menu alive until exec()
    // returns.
    popupMenuAt(position)->exec(ui->cxDBRichEditTESTO->viewport()->mapToGlobal(position));
}

// On false the error has been shown already and the dialog must not be run: neither the
// highlighter nor the variables menu has been set up.
bool TModificaTestiBaseForm::FormShow()
{
    QString error;
    if (!testibase::loadBaseText(cFileName, *ui->cxDBRichEditTESTO->document(), m_page, &error)) {
        MostraErrore(error);
        return false;
    }
    ui->cxDBRichEditTESTO->moveCursor(QTextCursor::Start);
    // Called directly, since a cursor already at the start does not move and so emits no change
    // signal.
    m_formatBar->RichEditSelectionChange();
    if (m_checker)
        m_highlighter = new spelling::SpellHighlighter(*m_checker, ui->cxDBRichEditTESTO->document());
    MethodsGenerali::CreaMenuVariabili(QString::fromLatin1(placeholders::kBaseTextFamily),
        ui->cxDBRichEditTESTO, QString(), m_popupVariabili);
    return true;
}

void TModificaTestiBaseForm::FormClose()
{
    // A second call does nothing. The flag is not reset, so a form serves one run.
    if (m_closed)
        return;
    m_closed = true;
    // The highlighter's formats live in the layout only; taking it off leaves the text as saved.
    delete m_highlighter;
    // Also makes popupMenuAt() stop offering corrections, and avoids a dangling pointer.
    m_highlighter = nullptr;
    MethodsGenerali::SvuotaMenuVariabili(m_popupVariabili);
}

// QDialog's accept() and reject() both end here, Esc and the window's close button included, so
// the cleanup runs on each of these ways out.
void TModificaTestiBaseForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// The toolbar buttons are recognised by pointer, the menu actions by object name. Redo has a
// button but no menu entry. A null sender yields an empty name, matches no branch and does
// nothing.
void TModificaTestiBaseForm::PopupMenuRicheditAnnullaClick(QObject* sender)
{
    QTextEdit* editor = ui->cxDBRichEditTESTO;
    const QString name = sender ? sender->objectName() : QString();
    if (sender == ui->cxButtonUNDO || name == u"Annulla")
        editor->undo();
    else if (sender == ui->cxButtonREDO)
        editor->redo();
    else if (name == u"Taglia")
        editor->cut();
    else if (name == u"Copia")
        editor->copy();
    else if (name == u"Incolla")
        editor->paste();
    else if (name == u"IncollaComeTesto")
        incollaComeTesto();
    else if (name == u"SelezionaTutto")
        editor->selectAll();
}

void TModificaTestiBaseForm::incollaComeTesto()
{
    QClipboard* clipboard = QApplication::clipboard();
    const QString text = clipboard->text();
    // A clipboard without text, such as one holding just a picture, is left untouched.
    if (text.isEmpty())
        return;
    // The clipboard is left holding the plain text alone, as pasting through a plain editor does.
    clipboard->setText(text);
    // Replaces the selection, if there is one, and takes the character format at the cursor.
    ui->cxDBRichEditTESTO->insertPlainText(text);
}

bool TModificaTestiBaseForm::cxButtonSALVAClick()
{
    QString error;
    if (!testibase::saveBaseText(cFileName, *ui->cxDBRichEditTESTO->document(), m_page, &error)) {
        MostraErrore(error);
        return false;
    }
    // Reached after a successful save only, so a failed one leaves the document marked as
    // modified.
    ui->cxDBRichEditTESTO->document()->setModified(false);
    return true;
}

void TModificaTestiBaseForm::cxButtonCHIUDIClick()
{
    // Answering no skips the save and closes. Answering yes closes only if the save succeeds;
    // after a failure the window stays open with the text still in it.
    if (ChiediSiNo(QStringLiteral("Salvare le modifiche?"), MessageButton::Yes) && !cxButtonSALVAClick())
        return;
    accept();
}

void MostraModificaTestiBase(const QString& file, QWidget* parent)
{
    TModificaTestiBaseForm form(spelling::dizionarioItaliano(), parent);
    // Set before FormShow(), which loads from this path; saving writes to the same one.
    form.cFileName = file;
    if (!form.FormShow())
        return;
    EseguiModale(form);
}
