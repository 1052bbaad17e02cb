/*
 * Keeps one dataset together with the path it was loaded from, so that saving goes back to the
 * same file. Errors thrown by the dataset layer end here and become false plus a message.
 */
#include "frame/core/DataSetBrowser.h"

#include "platform/dataset/DataSet.h"

#include <QFileInfo>
#include <QLocale>

using dataset::DataSetError;

namespace {

const QString kCaption = QStringLiteral("Database Browser");

} // namespace

DataSetBrowser::DataSetBrowser()
    : m_dataSet(std::make_unique<dataset::DataSet>())
{
    m_dataSet->setObjectName(QStringLiteral("ClientDataSetBROWSER"));
}

// Defined here because the unique_ptr needs the complete DataSet type, which the header only
// declares.
DataSetBrowser::~DataSetBrowser() = default;

bool DataSetBrowser::isOpen() const { return m_dataSet->isActive(); }

bool DataSetBrowser::apri(const QString& path, QString* errore)
{
    try {
        m_dataSet->close();
        // Set again only after a successful load, so a failed one leaves no path behind.
        m_filePath.clear();
        m_dataSet->loadFromFile(path);
        m_filePath = path;
        return true;
    } catch (const DataSetError& error) {
        m_dataSet->close();
        if (errore)
            *errore = error.message();
        return false;
    }
}

bool DataSetBrowser::salva(QString* errore)
{
    if (!isOpen()) {
        if (errore)
            *errore = QStringLiteral("Nessun archivio aperto");
        return false;
    }
    try {
        // The pending edit has to be posted first, or it would be missing from the merged data.
        m_dataSet->checkBrowseMode();
        m_dataSet->mergeChangeLog();
        // saveToFile writes plain XML for a name ending in ".XML".
        m_dataSet->saveToFile(m_filePath, dataset::PacketFormat::Binary);
        return true;
    } catch (const DataSetError& error) {
        if (errore)
            *errore = error.message();
        return false;
    }
}

QString DataSetBrowser::didascalia() const
{
    if (!isOpen())
        return kCaption;
    // Under an Italian locale, 12345 records of DATI.XML give "Database Browser [DATI.XML - 12.345
    // records]".
    return kCaption + QStringLiteral(" [") + QFileInfo(m_filePath).fileName() + QStringLiteral(" - ")
        + QLocale().toString(m_dataSet->recordCount()) + QStringLiteral(" records]");
}

QString DataSetBrowser::cartellaIniziale(const QString& systemPath)
{
    // Works on the text of the path alone: "/dati/system" gives "/dati".
    return systemPath.isEmpty() ? QString() : QFileInfo(systemPath).path();
}
