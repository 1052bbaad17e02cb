#pragma once

#include "platform/textcontrol/TextControl.h"

#include <QDialog>
#include <QString>
#include <memory>

class QMenu;
class QTextEdit;
class SpellChecker;
class TMethodsRichEdit;
namespace spelling {
class SpellHighlighter;
}

namespace Ui {
class TModificaTestiBaseForm;
}

/// The base-text editor "Modifica testi base": one base text (an RTF file) in a rich-text
/// editor with the shared format bar, the placeholder menu "Elenco variabili" (families "10"
/// and "11" of VARIABILI.CDS), an edit popup menu and live spell checking.
///
/// "Salva" writes the text back to its file (atomically: a failed save keeps the previous file
/// and says so); "Chiudi" asks "Salvare le modifiche?" (Yes the default), saves on Yes and closes
/// (a failed save keeps the editor open). The close box closes without asking or saving.
class TModificaTestiBaseForm : public QDialog
{
    Q_OBJECT

public:
    /// \a checker is the dictionary of the live spelling (not owned; null: no spell checking).
    explicit TModificaTestiBaseForm(const SpellChecker* checker, QWidget* parent = nullptr);
    ~TModificaTestiBaseForm() override;

    /// The base text's full path.
    QString cFileName;

    /// Loads the base text and builds the placeholder menu. False, after showing the error,
    /// when the file cannot be read: the editor is then not to be shown.
    bool FormShow();
    /// Detaches the spelling and empties the placeholder menu; run by whatever closes the form.
    void FormClose();

    /// The popup items and the undo and redo buttons, told apart by \a sender.
    void PopupMenuRicheditAnnullaClick(QObject* sender);
    /// Saves the text to cFileName; false, after showing the error, when it could not be written.
    bool cxButtonSALVAClick();
    void cxButtonCHIUDIClick();

    QTextEdit* cxDBRichEditTESTO() const;
    QMenu* PopupMenuRICHEDIT() const { return m_popupRichEdit; }
    QMenu* PopupMenuCOLORI() const { return m_popupColori; }
    QMenu* dxRibbonPopupMenuVARIABILI() const { return m_popupVariabili; }
    /// The popup menu for a right click at \a position of the editor's viewport: the edit
    /// commands, preceded, when a misspelt word lies there, by its corrections (choosing one
    /// replaces the word).
    std::unique_ptr<QMenu> popupMenuAt(const QPoint& position);
    /// True while the editor has live spelling.
    bool hasLiveSpelling() const { return m_highlighter != nullptr; }

    void done(int result) override;

private:
    void buildPopupMenu();
    void showPopupMenu(const QPoint& position);
    void incollaComeTesto();

    std::unique_ptr<Ui::TModificaTestiBaseForm> ui;
    const SpellChecker* m_checker = nullptr;
    TMethodsRichEdit* m_formatBar = nullptr;
    spelling::SpellHighlighter* m_highlighter = nullptr;
    QMenu* m_popupRichEdit = nullptr;
    QMenu* m_popupColori = nullptr;
    QMenu* m_popupVariabili = nullptr;
    textcontrol::PageLayout m_page;
    bool m_closed = false;
};

/// Opens the base-text editor on \a file modally, with the system's Italian dictionary for the
/// spelling when it is installed.
void MostraModificaTestiBase(const QString& file, QWidget* parent = nullptr);
