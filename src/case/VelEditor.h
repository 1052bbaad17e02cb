#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TVelEditorForm;
}

/// The long-text editor: a resizable dialog titled by the caller, with a plain-text editor of a
/// long text of the case, "OK" (shown only when the text may be changed) and "Annulla".
///
/// The case's texts keep CR LF line ends; the editor shows them with LF and gives them back with
/// CR LF. A text the user did not change comes back exactly as it was given, whatever its line
/// ends. "Annulla" (or closing the window) gives back the text as it was given.
class TVelEditorForm : public QDialog
{
    Q_OBJECT

public:
    TVelEditorForm(const QString& cTitolo, const QString& cTesto, bool lEditabile, QWidget* parent = nullptr);
    ~TVelEditorForm() override;

    /// The text to keep: the given one until OK takes the editor's.
    QString cResult() const { return m_result; }

    QPlainTextEdit* editor() const;
    QPushButton* buttonOK() const;
    QPushButton* buttonAnnulla() const;

public slots:
    void accept() override;

private:
    std::unique_ptr<Ui::TVelEditorForm> ui;
    QString m_text;
    QString m_shown;
    QString m_result;
};
