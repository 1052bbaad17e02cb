#pragma once

#include "case/core/QuoteRules.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QTableWidget;

namespace Ui {
class TModificaQuoteForm;
}

/// Where the quota dialog's two import commands take their owners from. Each returns the rows to
/// append (ORDINE is given by the dialog) or none when the user gave up; an empty function leaves
/// its command disabled.
struct QuoteSources
{
    /// "Appendi soggetto da committenti ...": one of the case's subjects.
    std::function<QList<quote::QuotaRow>(QWidget* parent)> committenti;
    /// "Appendi soggetto da visura catastale ...": the owners read from a survey PDF.
    std::function<QList<quote::QuotaRow>(QWidget* parent)> visura;
};

/// "Modifica quote": the owners of a property or of the whole case with their quotas. OK checks
/// that the quotas make up the whole (quote::verificaQuote), asks before accepting those that do
/// not, and gives back the encoded list and the sentence.
class TModificaQuoteForm : public QDialog
{
    Q_OBJECT

public:
    TModificaQuoteForm(const QString& cQuote, QuoteSources sources, QWidget* parent = nullptr);
    ~TModificaQuoteForm() override;

    QString cQuote;
    QString cQuoteTesto;
    bool lResult = false;

    /// The rows as the grid holds them, in list order.
    QList<quote::QuotaRow> rows() const;
    /// Appends \a rows at the end, each with the next free ORDINE.
    void appendRows(const QList<quote::QuotaRow>& rows);

    QTableWidget* grid() const;
    QPushButton* buttonOK() const;

    void MenuItemAPPENDIClick();
    void MenuItemAPPENDICOMMITTENTIClick();
    void MenuItemAPPENDIVISURAClick();
    void MenuItemELIMINAClick();
    void sposta(bool up);
    void cxButtonOKClick();

private:
    void setRow(int row, const quote::QuotaRow& quota);

    std::unique_ptr<Ui::TModificaQuoteForm> ui;
    QuoteSources m_sources;
    QList<qint64> m_ordini; ///< ORDINE of each grid row
};

/// Shows the quota dialog on \a cQuote (through SmallDialogSeam); both texts come back
/// (unchanged when cancelled). True when closed with OK.
bool MostraModificaQuote(QString& cQuote, QString& cQuoteTesto, const QuoteSources& sources, QWidget* parent);
