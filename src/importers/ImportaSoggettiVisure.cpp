/*
 * Reads the persons named in a survey PDF, lets the user tick them in a grid and appends the
 * ticked ones to the case's subjects. MostraImportaSoggettiVisure sets the file name and the data
 * set on the form, has it read the file, and runs the dialog only when persons were found.
 * SurveySubjectModel holds the list the reader delivered; ticking changes that list in place, and
 * OK hands the same list over.
 */
#include "importers/ImportaSoggettiVisure.h"

#include "frame/DialogSeam.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/WaitCursor.h"
#include "platform/dataset/DataSet.h"
#include "ui_ImportaSoggettiVisure.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

/// The persons of the dialog: the tick, then "Cognome", "Nome", "Luogo di nascita", "Data" and
/// "Codice fiscale".
class SurveySubjectModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The form reads this list directly, but changes should go through the methods below, which
    // notify the grid.
    QList<SurveySubject> subjects;

    void reset(QList<SurveySubject> list)
    {
        beginResetModel();
        subjects = std::move(list);
        endResetModel();
    }
    // One signal covers the whole tick column. An empty list sends none, as its last row would be
    // -1.
    void setAllTicked(bool ticked)
    {
        for (SurveySubject& s : subjects)
            s.SELEZIONE = ticked;
        if (!subjects.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    }
    // Expects a row of the list, such as the one a double click delivers.
    void flip(int row)
    {
        subjects[row].SELEZIONE = !subjects[row].SELEZIONE;
        emit dataChanged(index(row, 0), index(row, 0));
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(subjects.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const SurveySubject& s = subjects[index.row()];
        // The tick column answers the check state role alone, so no text appears beside the box.
        if (index.column() == 0)
            return role == Qt::CheckStateRole ? QVariant(s.SELEZIONE ? Qt::Checked : Qt::Unchecked)
                                              : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 1:
            return s.COGNOME;
        case 2:
            return s.NOME;
        case 3:
            return s.LDINAS;
        case 4:
            // An invalid date, as for a person read without one, leaves the cell empty.
            return s.DDINAS.isValid() ? s.DDINAS.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        default:
            return s.CODICEFISCALE;
        }
    }
    // The grid calls this when a box is clicked. Other columns and roles are refused, which keeps
    // the persons' data read-only.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        subjects[index.row()].SELEZIONE = value.toInt() == Qt::Checked;
        emit dataChanged(index, index);
        return true;
    }
    // Without the checkable flag the grid would show the box but ignore clicks on it.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        return index.column() == 0 ? f | Qt::ItemIsUserCheckable : f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const titles[]
            = { "", "Cognome", "Nome", "Luogo di nascita", "Data", "Codice fiscale" };
        // The bound on the section protects the access to the six titles, 0 to 5.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 5)
            return {};
        return QLatin1String(titles[section]);
    }
};

TImportaSoggettiVisureForm::TImportaSoggettiVisureForm(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TImportaSoggettiVisureForm>())
{
    ui->setupUi(this);
    // The form is the model's parent and deletes it, so the plain pointer needs no clean-up.
    m_model = new SurveySubjectModel(this);
    QTableView* grid = ui->cxGridSOGGETTIVISURE;
    grid->setModel(m_model);
    grid->horizontalHeader()->resizeSection(0, 28);
    connect(ui->Selezionatutto1, &QAction::triggered, this, [this] { Selezionatutto1Click(true); });
    connect(ui->Deselezionatutto1, &QAction::triggered, this, [this] { Selezionatutto1Click(false); });
    // The position arrives in coordinates of the viewport, not of the whole grid with its header,
    // hence the mapping through viewport().
    connect(grid, &QWidget::customContextMenuRequested, this,
        [this, grid](const QPoint& pos) { ui->PopupMenu1->popup(grid->viewport()->mapToGlobal(pos)); });
    connect(grid, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex& index) { m_model->flip(index.row()); });
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TImportaSoggettiVisureForm::cxButtonOKClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
}

TImportaSoggettiVisureForm::~TImportaSoggettiVisureForm() = default;

QTableView* TImportaSoggettiVisureForm::grid() const { return ui->cxGridSOGGETTIVISURE; }

// Needs cFileName to be set. The model is refilled even when nothing was found, and the messages
// wait until the block has ended the wait cursor.
bool TImportaSoggettiVisureForm::LeggiSoggettiVisuraPDF()
{
    SurveySubjectReader reader;
    {
        WaitCursor cursor;
        reader.read(cFileName);
        m_model->reset(reader.subjects());
    }
    if (m_model->subjects.isEmpty()) {
        MostraMessaggio(SurveySubjectReader::noDataMessage());
        return false;
    }
    MostraMessaggio(reader.doneMessage());
    return true;
}

void TImportaSoggettiVisureForm::cxButtonOKClick()
{
    // Without a data set OK just closes. An exception is turned into an error box here, because Qt
    // does not support exceptions leaving a slot.
    if (ClientDataSetSOGGETTI) {
        try {
            appendSurveySubjects(*ClientDataSetSOGGETTI, m_model->subjects, 1);
        } catch (const std::exception& e) {
            MostraErrore(QString::fromUtf8(e.what()));
        }
    }
    accept();
}

void TImportaSoggettiVisureForm::Selezionatutto1Click(bool select) { m_model->setAllTicked(select); }

int MostraImportaSoggettiVisure(const QString& cFileName, dataset::DataSet* SOGGETTI, QWidget* parent)
{
    TImportaSoggettiVisureForm form(parent);
    form.cFileName = cFileName;
    form.ClientDataSetSOGGETTI = SOGGETTI;
    if (!form.LeggiSoggettiVisuraPDF())
        return 0;
    // The result is the growth of the data set while the dialog ran: 12 records before and 15
    // after give 3. After "Annulla" nothing was appended and it is 0.
    const int before = SOGGETTI ? SOGGETTI->recordCount() : 0;
    DialogSeam::instance().exec(form);
    return SOGGETTI ? SOGGETTI->recordCount() - before : 0;
}
