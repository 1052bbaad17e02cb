#pragma once

#include "frame/CaseWindow.h"

#include <QList>
#include <QString>
#include <memory>

class QListWidget;
class QTableWidget;
class QTableWidgetItem;

namespace dataset {
class DataSet;
}

/// A plain case window: it loads the eighteen case files of the work folder into datasets,
/// shows the chosen one as a table whose cells can be edited, and writes them back when the
/// case is saved. Actions 4 (duplicate), 5 (append), 7 (delete) and 10 (undo) act on the dataset
/// shown; the other actions do nothing here.
///
/// The main window's tests open their cases in it: it does what the main window asks of a case
/// window and no more.
class MinimalCaseWindow final : public CaseWindow
{
    Q_OBJECT

public:
    /// The case files the window holds, in the order they are loaded.
    static const QStringList& fileCaricati();
    /// The same files in the order they are saved.
    static const QStringList& fileSalvati();

    explicit MinimalCaseWindow(QWidget* parent = nullptr);
    ~MinimalCaseWindow() override;

    void InizializzaDocumento() override;
    void ApriTutto() override;
    void SalvaTutto() override;
    void RegistraTuttiDataset() override;
    void ImportaDatiDaZeltStudioTecnico(companion::Answer answer) override;

    /// The dataset of case file \a fileName ("DATI.XML"), or nullptr for another name.
    dataset::DataSet* dataSet(const QString& fileName) const;
    /// Shows case file \a fileName in the table.
    void mostraFile(const QString& fileName);
    /// The file shown in the table.
    QString fileMostrato() const;
    QTableWidget* tabella() const { return m_table; }

protected:
    void eseguiAzione(int nAction, const QString& cFileName) override;

private:
    struct Entry;

    Entry* current() const;
    void refreshTable();
    void onItemChanged(QTableWidgetItem* item);
    void ClientDataSetAfterPost();

    QList<std::shared_ptr<Entry>> m_entries;
    int m_current = 0;
    QListWidget* m_files = nullptr;
    QTableWidget* m_table = nullptr;
    bool m_filling = false;
};
