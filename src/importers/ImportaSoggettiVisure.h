#pragma once

#include "importers/core/SurveySubjects.h"

#include <QDialog>
#include <QString>
#include <memory>

class QTableView;
class SurveySubjectModel;

namespace Ui {
class TImportaSoggettiVisureForm;
}

namespace dataset {
class DataSet;
}

/**
 * "Inserimento soggetti da visura": the persons a survey names, by surname and name, each with a
 * tick (unticked at first; a double click flips it, the context menu ticks or unticks them all).
 * "OK" appends the ticked ones to `ClientDataSetSOGGETTI` and closes; "Annulla" appends nothing.
 */
class TImportaSoggettiVisureForm : public QDialog
{
    Q_OBJECT

public:
    explicit TImportaSoggettiVisureForm(QWidget* parent = nullptr);
    ~TImportaSoggettiVisureForm() override;

    QString cFileName;
    /// The case's subjects the ticked persons go into (not owned).
    dataset::DataSet* ClientDataSetSOGGETTI = nullptr;

    /// Reads the persons of `cFileName`; true when there is any (see SurveySubjectReader).
    bool LeggiSoggettiVisuraPDF();
    void cxButtonOKClick();
    /// Ticks every person when \a select, unticks them otherwise.
    void Selezionatutto1Click(bool select);

    SurveySubjectModel* subjects() const { return m_model; }
    QTableView* grid() const;

private:
    std::unique_ptr<Ui::TImportaSoggettiVisureForm> ui;
    SurveySubjectModel* m_model = nullptr;
};

/// Reads the persons of the survey PDF \a cFileName and, when there are any, says how many and shows
/// the dialog over \a SOGGETTI; otherwise says that the file names none. Returns the number of
/// persons appended.
int MostraImportaSoggettiVisure(
    const QString& cFileName, dataset::DataSet* SOGGETTI, QWidget* parent = nullptr);
