/*
 * Answers section-code questions from a table file that is read once, at the first question, into
 * a hash. The loading happens inside a const method, which is why the flag, the error and the hash
 * are mutable.
 */
#include "CadastralSectionFile.h"

#include "platform/dataset/DataSet.h"

CadastralSectionFile::CadastralSectionFile(QString path)
    : m_path(std::move(path))
{
}

QString CadastralSectionFile::sectionCode(const QString& nome) const
{
    if (!m_loaded)
        load();
    return m_sections.value(nome);
}

void CadastralSectionFile::load() const
{
    // Set before the reading, so a file that fails is not opened again at each question.
    m_loaded = true;
    dataset::DataSet ClientDataSetSEZCT;
    try {
        ClientDataSetSEZCT.loadFromFile(m_path);
        const dataset::Field* nome = ClientDataSetSEZCT.fieldByName(QStringLiteral("NOME"));
        const dataset::Field* sigla = ClientDataSetSEZCT.fieldByName(QStringLiteral("SIGLA"));
        // The first row of a name wins, as a search from the top of the table finds it.
        for (ClientDataSetSEZCT.first(); !ClientDataSetSEZCT.eof(); ClientDataSetSEZCT.next()) {
            if (!m_sections.contains(nome->asString()))
                m_sections.insert(nome->asString(), sigla->asString());
        }
    } catch (const dataset::DataSetError& error) {
        // Without rows from a partly read table, a failure gives the same empty answer for each
        // name.
        m_sections.clear();
        m_error = error.message();
    }
}
