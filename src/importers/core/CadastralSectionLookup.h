#pragma once

#include <QHash>
#include <QString>

/**
 * Cadastral sections of the land register, as the section table `SEZCT.CDS` of the system folder
 * holds them: `NOME` (municipality and section name in upper case, separated by one blank, e.g.
 * "VALLE MONTE") and `SIGLA` (the section's code, e.g. "B").
 *
 * The survey PDF reader asks only when a land parcel of a sectioned municipality needs it, so an
 * implementation may load the table on the first call.
 */
class CadastralSectionLookup
{
public:
    virtual ~CadastralSectionLookup() = default;
    /// The `SIGLA` of the row whose `NOME` equals `nome` exactly; empty when there is none.
    virtual QString sectionCode(const QString& nome) const = 0;
};

/// A section lookup over a hash `NOME` → `SIGLA`, filled by the caller.
class CadastralSectionHash final : public CadastralSectionLookup
{
public:
    CadastralSectionHash() = default;
    explicit CadastralSectionHash(QHash<QString, QString> sections)
        : m_sections(std::move(sections))
    {
    }

    void insert(const QString& nome, const QString& sigla) { m_sections.insert(nome, sigla); }
    QString sectionCode(const QString& nome) const override { return m_sections.value(nome); }

private:
    QHash<QString, QString> m_sections;
};
