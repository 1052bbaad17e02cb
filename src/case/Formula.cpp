/*
 * Edits a formula text as a dialog, evaluates it at each change and hands back a number. The text
 * comes from a FormulaRecord when the dialog is first shown and returns to it only on a valid
 * save. The member m_nRisultato is shared by the live preview, the save and the cancel, so each
 * way out has to leave the right value in it. MostraFormula() runs the whole cycle and
 * DataSetFormulaRecord connects it to a dataset.
 */
#include "case/Formula.h"

#include "case/core/CalcolaEspressione.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"
#include "ui_Formula.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTextCursor>
#include <array>
#include <cmath>

namespace {

struct FormulaTemplate
{
    const char* caption;
    const char* text; // "|" marks where the caret goes
};

constexpr std::array kTemplates {
    FormulaTemplate { "Formula di Erone", "&(|Lato1;Lato2;Lato3)" },
    FormulaTemplate { "Valore assoluto", "abs(|)" },
    FormulaTemplate { "Arcotangente", "arctan(|)" },
    FormulaTemplate { "Coseno", "cos(|)" },
    FormulaTemplate { "Seno", "sin(|)" },
    FormulaTemplate { "Logaritmo naturale", "ln(|)" },
    FormulaTemplate { "Esponenziazione", "exp(|)" },
    FormulaTemplate { "Quadrato", "sqr(|)" },
    FormulaTemplate { "Radice quadrata", "sqrt(|)" },
    FormulaTemplate { "Parte intera", "int(|)" },
    FormulaTemplate { "Elevazione a potenza", "elev(|numero;esponente)" },
    FormulaTemplate { "Interpolazione", "intp(|x;x1;x2;y1;y2)" },
    FormulaTemplate { "Area Trapezio (Lati)", "TrapL(|BaseMaggiore;LatoSx;BaseMinore;LatoDx)" },
    FormulaTemplate { "Area Trapezio (h)", "TrapH(|BaseMaggiore;BaseMinore;Altezza)" },
};

constexpr int kHelpContext = 176;

// Grouped with two decimals; values with more than 18 integer digits in scientific notation.
QString formatRisultato(double value)
{
    const QLocale locale;
    if (value == 0.0)
        value = 0.0; // no "-0,00"
    // An infinity or NaN fails the comparison too and takes the 'G' branch. With an Italian locale
    // 12345.5 gives "12.345,50" and the trailing space.
    const QString text
        = std::fabs(value) < 1e18 ? locale.toString(value, 'f', 2) : locale.toString(value, 'G', 18);
    return text + QLatin1Char(' ');
}

// Removes leading and trailing blanks and control characters.
QString trimBlanks(const QString& text)
{
    // Both loops stop where begin meets end, so a text of blanks alone gives an empty string.
    // Characters above U+0020, such as the no-break space, are kept.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

TFormulaForm::TFormulaForm(
    const QString& cCampo, FormulaRecord& ClientDataSetTEMP, double nOldRisultato, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::TFormulaForm>())
    , m_cCampo(cCampo)
    , m_record(ClientDataSetTEMP)
    , m_nOldRisultato(nOldRisultato)
    , m_nRisultato(nOldRisultato)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    setProperty("helpContext", kHelpContext);
    buildPopupMenu();

    // The filter sees the memo's keys before the memo does, which lets Enter and "." be replaced.
    m_ui->cxMemoFORMULA->installEventFilter(this);
    connect(m_ui->cxMemoFORMULA, &QPlainTextEdit::textChanged, this, &TFormulaForm::ScriviRisultato);
    // The signal is emitted only while the memo's context menu policy is Qt::CustomContextMenu,
    // which the form has to set.
    connect(m_ui->cxMemoFORMULA, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { m_popupMenu->popup(m_ui->cxMemoFORMULA->mapToGlobal(pos)); });
    connect(m_ui->cxButtonSALVA, &QPushButton::clicked, this, &TFormulaForm::cxButtonSALVAClick);
    connect(m_ui->cxButtonANNULLA, &QPushButton::clicked, this, &TFormulaForm::cxButtonANNULLAClick);
}

TFormulaForm::~TFormulaForm() = default;

void TFormulaForm::buildPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenuFORMULE"));

    struct ClipboardItem
    {
        const char* name;
        const char* caption;
        QKeySequence::StandardKey key;
    };
    // The memo handles these keys itself; the menu only shows them.
    const std::array clipboardItems {
        ClipboardItem { "Taglia1", "Taglia", QKeySequence::Cut },
        ClipboardItem { "Copia1", "Copia", QKeySequence::Copy },
        ClipboardItem { "Incolla1", "Incolla", QKeySequence::Paste },
    };
    for (const ClipboardItem& item : clipboardItems) {
        QAction* action = m_popupMenu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(item.key);
        // The three actions share one slot, which tells them apart by object name, so the names
        // above must match those tested in Incolla1Click().
        connect(action, &QAction::triggered, this, [this, action] { Incolla1Click(action); });
    }
    m_popupMenu->addSeparator();
    for (const FormulaTemplate& item : kTemplates) {
        QAction* action = m_popupMenu->addAction(QString::fromUtf8(item.caption));
        const QString text = QString::fromUtf8(item.text);
        // The text is captured by value because the lambda outlives this loop.
        connect(action, &QAction::triggered, this, [this, text] { ScriviFormulaInMemo(text); });
    }
}

void TFormulaForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again, for example after the window was minimised; without the flag
    // FormShow() would reload the stored formula over what the user has typed.
    if (m_shown)
        return;
    m_shown = true;
    // Subtracting the dialog's own centre turns a centre point into a top-left corner: centre
    // (959, 519) and a 400x300 dialog, whose centre is (199, 149), give (760, 370).
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void TFormulaForm::FormShow()
{
    setWindowTitle(QStringLiteral("Editor di formula [") + m_cCampo + QLatin1Char(']'));
    m_ui->cxMemoFORMULA->setPlainText(m_record.fieldText(QStringLiteral("FORMULA") + m_cCampo));
    ScriviRisultato();
    m_ui->cxMemoFORMULA->moveCursor(QTextCursor::End);
    m_ui->cxMemoFORMULA->setFocus();
}

void TFormulaForm::ScriviRisultato()
{
    const QString text = m_ui->cxMemoFORMULA->toPlainText();
    // Empty text never reaches the evaluator here, so m_nRisultato keeps its last value; the save
    // sets 0 itself.
    if (text.isEmpty()) {
        setToolTip(QString());
        m_ui->cxTextEditFORMULA->clear();
        return;
    }
    bool lErrore = false;
    QString cErrore;
    // The preview writes straight into m_nRisultato, which is why reject() must put the opening
    // value back.
    CalcolaEspressione(text, m_nRisultato, lErrore, cErrore);
    // A half-typed formula is often invalid, so the error goes to the tooltip and the result is
    // blanked, with no message box while typing.
    setToolTip(cErrore);
    if (lErrore)
        m_ui->cxTextEditFORMULA->clear();
    else
        m_ui->cxTextEditFORMULA->setText(formatRisultato(m_nRisultato));
}

void TFormulaForm::ScriviFormulaInMemo(const QString& formulaTemplate)
{
    // The marker is taken out of the inserted template itself, so a "|" that the user typed
    // elsewhere in the memo stays where it is.
    QString text = formulaTemplate;
    const qsizetype marker = text.indexOf(u'|');
    if (marker >= 0)
        text.remove(marker, 1);
    QPlainTextEdit* memo = m_ui->cxMemoFORMULA;
    QTextCursor cursor = memo->textCursor();
    // The start is read before insertText(), which replaces a selection and moves the cursor. For
    // "elev(|numero;esponente)" inserted at 10 the marker is at 5, so the caret lands at 15, just
    // before "numero".
    const int start = cursor.selectionStart();
    cursor.insertText(text);
    cursor.setPosition(start + static_cast<int>(marker >= 0 ? marker : text.size()));
    // textCursor() returned a copy, so the memo's caret moves only when the cursor is set back.
    memo->setTextCursor(cursor);
    memo->setFocus();
}

void TFormulaForm::Incolla1Click(QAction* item)
{
    QPlainTextEdit* memo = m_ui->cxMemoFORMULA;
    if (item->objectName() == u"Taglia1")
        memo->cut();
    else if (item->objectName() == u"Copia1")
        memo->copy();
    else
        memo->paste();
}

void TFormulaForm::cxButtonSALVAClick()
{
    const QString text = trimBlanks(m_ui->cxMemoFORMULA->toPlainText());
    // The memo is rewritten only when trimming changed something, so a refused formula that needed
    // no trimming keeps its caret and undo history.
    if (text != m_ui->cxMemoFORMULA->toPlainText())
        m_ui->cxMemoFORMULA->setPlainText(text);
    bool lErrore = false;
    QString cErrore;
    CalcolaEspressione(text, m_nRisultato, lErrore, cErrore);
    // The empty case is tested before lErrore, so whatever the evaluator made of an empty text is
    // overruled and the empty formula is saved with the value 0.
    if (text.isEmpty()) {
        m_nRisultato = 0.0;
    } else if (lErrore) {
        // Text left after a complete expression comes without a message of its own.
        MostraErrore(
            cErrore.isEmpty() ? QStringLiteral("Errore: Caratteri non validi dopo l'espressione") : cErrore);
        return;
    }
    m_record.storeField(QStringLiteral("FORMULA") + m_cCampo, text);
    accept();
}

void TFormulaForm::cxButtonANNULLAClick() { reject(); }

void TFormulaForm::reject()
{
    // Cancel, Esc and the window's close all arrive here. If the value was 12.5 at opening and the
    // user typed 3*4, the preview left 12 and this restores 12.5.
    m_nRisultato = m_nOldRisultato;
    QDialog::reject();
}

bool TFormulaForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->cxMemoFORMULA && event->type() == QEvent::KeyPress)
        return cxMemoFORMULAKeyPress(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key is handled here and must not reach the memo.
bool TFormulaForm::cxMemoFORMULAKeyPress(QKeyEvent* event)
{
    // The memo takes no line breaks: Enter goes to the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_ui->cxButtonSALVA->click();
        return true;
    }
    // With a decimal comma, typing 1.5 puts 1,5 in the memo. Pasted text does not pass through
    // here and keeps its points.
    if (event->text() == u".") {
        const QString separator = QLocale().decimalPoint();
        if (separator != u".") {
            m_ui->cxMemoFORMULA->insertPlainText(separator);
            return true;
        }
    }
    return false;
}

double MostraFormula(
    const QString& cCampo, FormulaRecord& ClientDataSetTEMP, double nOldRisultato, QWidget* parent)
{
    TFormulaForm form(cCampo, ClientDataSetTEMP, nOldRisultato, parent);
    // The result code of exec() is not needed: nRisultato() is already right after both a save and
    // a cancel.
    form.exec();
    return form.nRisultato();
}

QString DataSetFormulaRecord::fieldText(const QString& fieldName) const
{
    return m_dataSet.fieldByName(fieldName)->asString();
}

void DataSetFormulaRecord::storeField(const QString& fieldName, const QString& text)
{
    // The field is looked up before edit(), so an unknown name throws while the record is not yet
    // in edit mode.
    dataset::Field* field = m_dataSet.fieldByName(fieldName);
    m_dataSet.edit();
    if (text.isEmpty())
        field->clear();
    else
        field->setAsString(text);
    m_dataSet.post();
}
