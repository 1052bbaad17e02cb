#pragma once

#include <QDialog>
#include <memory>

class QWidget;

namespace Ui {
class TDettaglioDocForm;
}

namespace dataset {
class DataSet;
class FieldBinder;
}

/// "Estremi documento identificativo": the identity document of the current subject (TIPODOCCCF,
/// NUMDOCCCF, AUTDOCCCF, DATADOCCCF, DATASCADENZACCF) or, with lDocumentoTecnico, of the
/// technician (TIPODOC, NUMDOC, AUTDOC, DATADOC; no expiry date), edited in place. "Chiudi" posts
/// a pending edit.
class TDettaglioDocForm : public QDialog
{
    Q_OBJECT

public:
    TDettaglioDocForm(dataset::DataSet& DataSet, bool lDocumentoTecnico, QWidget* parent = nullptr);
    ~TDettaglioDocForm() override;

    QWidget* editor(const char* name) const;

    void cxButtonCHIUDIClick();

protected:
    void done(int result) override;

private:
    std::unique_ptr<Ui::TDettaglioDocForm> ui;
    dataset::DataSet& m_data;
    dataset::FieldBinder* m_binder = nullptr;
    bool m_posted = false;
};
