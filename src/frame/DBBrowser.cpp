/*
 * Lets the user open a dataset file in an editable grid and write it back. One DataSetBrowser
 * holds the data for the life of the form, and the grid's model is attached to its dataset once,
 * so opening another file reuses the same model. File errors and errors from the grid both end in
 * MostraErrore().
 */
#include "frame/DBBrowser.h"

#include "frame/FileDialogs.h"
#include "frame/MethodsGenerali.h"
#include "frame/ModalDialog.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "ui_DBBrowser.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTableView>

TDBBrowserForm::TDBBrowserForm(const QString& cartellaIniziale, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TDBBrowserForm>())
    , m_cartella(cartellaIniziale)
{
    ui->setupUi(this);
    if (m_cartella.isEmpty())
        m_cartella = DataSetBrowser::cartellaIniziale(Settaggi::cSystemPath);
    m_model = new dataset::DataSetModel(m_browser.dataSet(), this);
    ui->cxGridBROWSERDBTableView1->setModel(m_model);
    // Ties the dataset to the grid's selection; this has to follow setModel(), which gives the
    // view a new selection model.
    m_model->bindSelectionModel(ui->cxGridBROWSERDBTableView1->selectionModel());
    connect(m_model, &dataset::DataSetModel::errorOccurred, this,
        [](const QString& message) { MostraErrore(message); });
    MethodsGenerali::installHandlers(this, MethodsGenerali::Handler::Wheel);
    connect(ui->btnApri, &QPushButton::clicked, this, &TDBBrowserForm::btnApriClick);
    connect(ui->btnSalva, &QPushButton::clicked, this, &TDBBrowserForm::btnSalvaClick);
    connect(ui->btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

TDBBrowserForm::~TDBBrowserForm() = default;

void TDBBrowserForm::btnApriClick()
{
    FileDialogRequest request;
    request.folder = m_cartella;
    request.filter = QStringLiteral("XML (*.XML *.xml);;CDS (*.CDS *.cds)");
    request.parent = this;
    const QString file = FileDialogSeam::instance().getOpenFileName(request);
    if (file.isEmpty())
        return;
    // The folder is remembered before the file is read, so the next open dialog starts there even
    // when this file fails to load.
    m_cartella = QFileInfo(file).absolutePath();
    QString errore;
    if (!m_browser.apri(file, &errore))
        MostraErrore(errore);
    ui->cxGridBROWSERDBTableView1->resizeColumnsToContents();
    setWindowTitle(m_browser.didascalia());
}

void TDBBrowserForm::btnSalvaClick()
{
    if (!m_browser.isOpen())
        return;
    QString errore;
    // The result is set by the first successful save and stays true, even if a later save fails or
    // another file is opened.
    if (m_browser.salva(&errore))
        m_result = true;
    else
        MostraErrore(errore);
}

bool MostraDBBrowser(const QString& cartellaIniziale, QWidget* parent)
{
    TDBBrowserForm form(cartellaIniziale, parent);
    EseguiModale(form);
    return form.lResult();
}
