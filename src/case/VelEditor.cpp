/*
 * Shows a long text for reading or editing and works out what the caller gets back. The
 * constructor keeps the given text both as it came and as it is shown; accept() compares the
 * editor with the shown copy to choose between the untouched original and the typed text.
 * Rejecting leaves the result as it was initialised.
 */
#include "case/VelEditor.h"

#include "case/core/SpellCheck.h"
#include "ui_VelEditor.h"

#include <QPlainTextEdit>
#include <QPushButton>

TVelEditorForm::TVelEditorForm(
    const QString& cTitolo, const QString& cTesto, bool lEditabile, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TVelEditorForm>())
    , m_text(cTesto)
    , m_result(cTesto)
{
    ui->setupUi(this);
    setWindowTitle(cTitolo);
    m_shown = QString(cTesto).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ui->cxRichEditDESCRIZIONE->setPlainText(m_shown);
    ui->cxRichEditDESCRIZIONE->setReadOnly(!lEditabile);
    ui->cxButtonOK->setVisible(lEditabile);
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TVelEditorForm::accept);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &TVelEditorForm::reject);
    // Misspelt words are marked as the text is typed, when the Italian dictionary is installed.
    if (const SpellChecker* checker = spelling::dizionarioItaliano())
        new spelling::SpellHighlighter(*checker, ui->cxRichEditDESCRIZIONE->document());
    ui->cxRichEditDESCRIZIONE->setFocus();
}

TVelEditorForm::~TVelEditorForm() = default;

QPlainTextEdit* TVelEditorForm::editor() const { return ui->cxRichEditDESCRIZIONE; }
QPushButton* TVelEditorForm::buttonOK() const { return ui->cxButtonOK; }
QPushButton* TVelEditorForm::buttonAnnulla() const { return ui->cxButtonANNULLA; }

void TVelEditorForm::accept()
{
    const QString typed = ui->cxRichEditDESCRIZIONE->toPlainText();
    // Converting an unchanged text would alter one that came with bare LF: "a\nb" has to come back
    // as "a\nb", not with CR LF.
    if (ui->cxRichEditDESCRIZIONE->isReadOnly() || typed == m_shown)
        m_result = m_text;
    else
        m_result = QString(typed).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QDialog::accept();
}
