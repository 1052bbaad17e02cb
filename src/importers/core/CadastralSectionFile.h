#pragma once

#include "importers/core/CadastralSectionLookup.h"

#include <QHash>
#include <QString>

/**
 * The section table `SEZCT.CDS` of the system folder as a section lookup: the file (a data packet
 * with the fields `NOME` and `SIGLA`) is read on the first question, so a survey without sectioned
 * land never opens it.
 *
 * A file that cannot be read answers every question with "" and keeps the dataset layer's message
 * in errorString(), for the caller to show once the reading is over.
 */
class CadastralSectionFile final : public CadastralSectionLookup
{
public:
    /// \a path: the table file, `cSystemPath` + "/SEZCT.CDS".
    explicit CadastralSectionFile(QString path);

    QString sectionCode(const QString& nome) const override;

    /// True once the file was read, successfully or not.
    bool isLoaded() const { return m_loaded; }
    /// The reason the file could not be read; empty when it was read or not asked for yet.
    QString errorString() const { return m_error; }

private:
    void load() const;

    QString m_path;
    mutable bool m_loaded = false;
    mutable QString m_error;
    mutable QHash<QString, QString> m_sections;
};
