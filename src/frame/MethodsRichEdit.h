#pragma once

#include "frame/core/RichEditFormat.h"

#include <QObject>

class QAbstractButton;
class QAction;
class QMenu;
class QTextEdit;
class QWidget;

/// The buttons of a rich-text format bar. Any of them may be missing (nullptr).
struct FormatBarButtons
{
    QAbstractButton* bold = nullptr; ///< `cxButtonBOLD`
    QAbstractButton* italic = nullptr; ///< `cxButtonITALIC`
    QAbstractButton* underline = nullptr; ///< `cxButtonUNDERLINE`
    QAbstractButton* left = nullptr; ///< `cxButtonLEFT`
    QAbstractButton* center = nullptr; ///< `cxButtonCENTER`
    QAbstractButton* right = nullptr; ///< `cxButtonRIGHT`
    QAbstractButton* justify = nullptr; ///< `cxButtonJUSTIFY`
};

/// The behaviour of a rich-text format bar over its editor, shared by every form that has one.
///
/// - The style buttons are checkable and follow the selection: a button is down when every
///   selected character has its style (without a selection: when text typed at the caret gets
///   it). Activating one, with the mouse or the keyboard, sets the style on the selection when
///   the button went down and clears it when it went up; the selection's other styles stay.
/// - The alignment buttons act as one group: the one of the caret's paragraph is down, and each
///   aligns the selected paragraphs.
/// - The items of a colour menu (createColorMenu()) give the selection their colour.
///
/// The object is a child of the editor and works as long as the editor lives.
class TMethodsRichEdit : public QObject
{
    Q_OBJECT

public:
    TMethodsRichEdit(QTextEdit* editor, const FormatBarButtons& buttons);
    ~TMethodsRichEdit() override;

    QTextEdit* editor() const { return m_editor; }

    /// Sets the buttons' state from the editor's selection.
    void RichEditSelectionChange();

    void GrassettoClick(bool checked);
    void CorsivoClick(bool checked);
    void SottolineatoClick(bool checked);
    void AllineaSinistraClick();
    void AllineaCentroClick();
    void AllineaDestraClick();
    void AllineaGiustificatoClick();
    /// The selection takes the colour of \a item (its data: a Windows colour value).
    void MenuColoreClick(QAction* item);

    /// Adds \a style to the selection of \a editor (\a add) or removes it; the selection's other
    /// styles stay. Without a selection it is the style of the text typed next. Nothing happens
    /// without an editor.
    static void CommutaStile(QTextEdit* editor, richedit::FontStyle style, bool add);

    /// A menu with the sixteen text colours (richedit::textColors()), each item with its colour
    /// swatch and its Windows colour value as data, whose items colour the editor's selection.
    QMenu* createColorMenu(QWidget* parent);

private:
    void align(richedit::ParagraphAlignment alignment);

    QTextEdit* m_editor = nullptr; // our parent
    FormatBarButtons m_buttons;
};
