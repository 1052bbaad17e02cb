#pragma once

#include "frame/BaseTextTarget.h"
#include "report/core/LettereTestiBase.h"

#include <QDialog>
#include <QString>
#include <memory>

class QListWidgetItem;

namespace Ui {
class TComponiTestiBaseForm;
}

/// The dialog "Composizione testi base" of one open case: the clients the letter concerns (a
/// check list, pre-checked by base text, one subject only for most base texts) and the print
/// date. "Stampa" composes the letter (or fills the PDF form), opens it and closes the dialog.
/// Made for one run.
class TComponiTestiBaseForm : public QDialog
{
    Q_OBJECT

public:
    /// \a target is the case and the base text, copied by the caller; it must outlive the dialog.
    TComponiTestiBaseForm(QWidget* parent, const BaseTextTarget& target);
    ~TComponiTestiBaseForm() override;

    /// Loads the studio letterhead, sets the print date to today and fills the subject list by
    /// the rules of the base text; with no client, "Stampa" is disabled and the user told.
    void FormShow();

    /// "Stampa": composes the letter and opens it, or hands the PDF form to the form filler;
    /// with the subject list shown and nothing checked, tells the user and stays open.
    void cxButtonSTAMPAClick();

    /// The letter the last "Stampa" wrote (empty before, after a failure and for a form).
    QString cFileName() const { return m_cLettera; }

private:
    void CaricaSoggetti();
    bool SoggettiSelezionati() const;
    QList<qint64> selezionati() const;
    void cxCheckListBoxSOGGETTIClickCheck(QListWidgetItem* item);
    void componiModulo();
    void componiLettera();

    std::unique_ptr<Ui::TComponiTestiBaseForm> ui;
    const BaseTextTarget& m_target;
    lettere::RegoleTestoBase m_regole;
    SnapshotRow m_intestazione;
    QString m_cLettera;
};

/// Runs the composition dialog on \a target. A base text that is not a file directly inside the
/// base-text folder `cTestiPath` is refused with a message. Errors are shown; nothing is thrown.
void MostraComponiTestiBase(const BaseTextTarget& target);
