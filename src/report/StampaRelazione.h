#pragma once

#include "report/core/FascicoloPDF.h"
#include "report/core/ReportSession.h"

#include <QDialog>
#include <QString>
#include <memory>

class CaseSnapshot;
class OpzioniRelazione;

namespace Ui {
class TStampaRelazioneForm;
}

/// The report dialog of one open case: the global print options of OPZIONI.CDS (font,
/// attachments, dividers, signature sections) bound to its controls, the print date, and OK to
/// print. Made for one run: OK prints once and closes; only OK writes the options back.
///
/// Format 1 prints the PDF report; format 2 composes the report as an editable document
/// (RTF, Word or the native file, by the option TIPOWP) and, with the attachments box ticked,
/// prints the attachments it refers to as a PDF beside it.
class TStampaRelazioneForm : public QDialog
{
    Q_OBJECT

public:
    /// \a snapshot is the case to print, copied by the caller; it must outlive the dialog.
    TStampaRelazioneForm(
        QWidget* parent, const CaseSnapshot& snapshot, const QString& cArchivioPath, int nFormatoStampa);
    ~TStampaRelazioneForm() override;

    /// Loads the options and prepares the controls for the format. False, after showing the
    /// error, when OPZIONI.CDS is missing or unreadable: the dialog is then not to be shown.
    bool FormShow();

    /// OK: prints (or composes) under the hourglass and the progress form, writes the options
    /// back, opens what was made (or shows the error) and closes the dialog.
    void cxButtonOKClick();

    /// The PDF the last OK wrote (empty before, or after a failure): the report, or in format 2
    /// the attachments.
    QString outputPath() const { return m_outputPath; }
    /// The document the last composition wrote (format 2; empty before, or after a failure).
    QString documentPath() const { return m_documentPath; }
    const ReportSession& session() const { return m_session; }

private:
    void bindOptions();
    void cxDBCheckBoxALLEGATIPropertiesEditValueChanged();
    /// Format 2: the document, then with the attachments box ticked the attachments PDF. True
    /// when that PDF was written (to be opened); false otherwise, with \a error set when
    /// something is left to show.
    bool componi(QString* error);
    /// The print run the dialog's controls ask for.
    FascicoloInput fascicoloInput() const;

    std::unique_ptr<Ui::TStampaRelazioneForm> ui;
    std::unique_ptr<OpzioniRelazione> m_opzioni;
    const CaseSnapshot& m_snapshot;
    QString m_cArchivioPath;
    ReportSession m_session;
    QString m_outputPath;
    QString m_documentPath;
};

/// Opens the report dialog for the case \a snapshot (taken from the case window's datasets
/// after their pending edits were posted) whose work folder is \a cArchivioPath, in format
/// \a nFormatoStampa (1 print, 2 compose), and runs it modally. The case window's datasets are
/// never touched: the report reads the snapshot only. Errors are shown; nothing is thrown.
void StampaRelazione(
    QWidget* parent, const CaseSnapshot& snapshot, const QString& cArchivioPath, int nFormatoStampa = 1);
