/*
 * Edits the identity-document fields of a dataset's current record, with the field set picked once
 * by the constructor's flag. A FieldBinder ties the editors to the fields and its errors go to
 * MostraErrore. Closing goes through done(), which brings the editors' last input into the record
 * and then posts it.
 */
#include "case/DettaglioDoc.h"

#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldBinder.h"
#include "ui_DettaglioDoc.h"

#include <QPushButton>

TDettaglioDocForm::TDettaglioDocForm(dataset::DataSet& data, bool lDocumentoTecnico, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TDettaglioDocForm>())
    , m_data(data)
    , m_binder(new dataset::FieldBinder(&data, this))
{
    ui->setupUi(this);
    // With the flag false cxDBEditTIPO edits TIPODOCCCF, with true TIPODOC.
    const QString suffix = lDocumentoTecnico ? QString() : QStringLiteral("CCF");
    m_binder->bind(ui->cxDBEditTIPO, QStringLiteral("TIPODOC") + suffix, "currentText");
    m_binder->bind(ui->cxDBEditNUMERO, QStringLiteral("NUMDOC") + suffix);
    m_binder->bind(ui->cxDBEditAUTORITA, QStringLiteral("AUTDOC") + suffix);
    m_binder->bind(ui->cxDBEditDATA, QStringLiteral("DATADOC") + suffix);
    if (lDocumentoTecnico) {
        ui->LabelSCADENZA->hide();
        ui->cxDBEditSCADENZA->hide();
    } else {
        m_binder->bind(ui->cxDBEditSCADENZA, QStringLiteral("DATASCADENZACCF"));
    }
    connect(m_binder, &dataset::FieldBinder::errorOccurred, this,
        [](const QString& message) { MostraErrore(message); });
    connect(ui->cxButtonCHIUDI, &QPushButton::clicked, this, &TDettaglioDocForm::cxButtonCHIUDIClick);
    setFixedHeight(sizeHint().height());
}

TDettaglioDocForm::~TDettaglioDocForm() = default;

QWidget* TDettaglioDocForm::editor(const char* name) const
{
    return findChild<QWidget*>(QLatin1String(name));
}

// The reject() here discards nothing: it ends in done(), which posts.
void TDettaglioDocForm::cxButtonCHIUDIClick() { reject(); }

void TDettaglioDocForm::done(int result)
{
    // The flag is set before the attempt, so posting is tried once: after an error the message
    // shows and the dialog still closes.
    if (!m_posted) {
        m_posted = true;
        try {
            m_binder->flush();
            m_data.checkBrowseMode();
        } catch (const dataset::DataSetError& e) {
            MostraErrore(e.message());
        }
    }
    QDialog::done(result);
}
