#pragma once

#include "frame/core/DataSetBrowser.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TDBBrowserForm;
}
namespace dataset {
class DataSetModel;
}

/// "Database Browser": opens any packet file into a grid, lets it be edited and saves it back.
class TDBBrowserForm : public QDialog
{
    Q_OBJECT

public:
    /// \a cartellaIniziale is where the open dialog starts; the folder that holds `cSystemPath`
    /// when empty.
    explicit TDBBrowserForm(const QString& cartellaIniziale = {}, QWidget* parent = nullptr);
    ~TDBBrowserForm() override;

    /// True once a file was saved (`lResult`).
    bool lResult() const { return m_result; }
    const DataSetBrowser& browser() const { return m_browser; }

private:
    void btnApriClick();
    void btnSalvaClick();

    std::unique_ptr<Ui::TDBBrowserForm> ui;
    DataSetBrowser m_browser;
    dataset::DataSetModel* m_model = nullptr;
    QString m_cartella;
    bool m_result = false;
};

/// Shows the dataset browser modally; true when a file was saved.
bool MostraDBBrowser(const QString& cartellaIniziale, QWidget* parent = nullptr);
