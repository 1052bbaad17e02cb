#pragma once

#include <QString>
#include <memory>

namespace dataset {
class DataSet;
}

/// The maintenance tool's side of the dataset browser: any packet file (".CDS" binary, ".XML"
/// or any other name holding either form) opened into one dataset, edited in memory and saved
/// back to the same file.
class DataSetBrowser
{
public:
    DataSetBrowser();
    ~DataSetBrowser();
    DataSetBrowser(const DataSetBrowser&) = delete;
    DataSetBrowser& operator=(const DataSetBrowser&) = delete;

    /// The dataset shown (`ClientDataSetBROWSER`), open after a successful apri().
    dataset::DataSet* dataSet() const { return m_dataSet.get(); }
    /// The file opened last, empty before.
    QString filePath() const { return m_filePath; }
    bool isOpen() const;

    /// Loads \a path, replacing what was open. On failure the dataset layer's message goes to
    /// \a errore, false is returned and the browser is closed.
    bool apri(const QString& path, QString* errore = nullptr);
    /// Posts a pending edit, merges the change log and saves the file atomically: as an XML
    /// packet when the name ends in ".XML" (any case), as a binary packet otherwise. False with
    /// the dataset layer's message when nothing is open or the save fails.
    bool salva(QString* errore = nullptr);

    /// "Database Browser [" + file name + " - " + records with thousands separators +
    /// " records]", or "Database Browser" when nothing is open.
    QString didascalia() const;

    /// The initial folder of the open dialog when the caller gives none: the folder that holds
    /// \a systemPath.
    static QString cartellaIniziale(const QString& systemPath);

private:
    std::unique_ptr<dataset::DataSet> m_dataSet;
    QString m_filePath;
};
