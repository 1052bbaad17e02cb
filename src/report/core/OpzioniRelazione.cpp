/*
 * Keeps the report options in an in-memory dataset between reading them from disk and writing them
 * back. load() must succeed first: until then the setters do nothing, options() returns its
 * defaults and save() fails. After that each setter changes the record in memory, options() reads
 * the same record, and only save() touches the file.
 */
#include "OpzioniRelazione.h"

#include "frame/core/CaseFolder.h"
#include "platform/dataset/DataSet.h"

#include <QFileInfo>

namespace {

const QString kFileName = QStringLiteral("OPZIONI.CDS");

} // namespace

OpzioniRelazione::OpzioniRelazione() = default;
OpzioniRelazione::~OpzioniRelazione() = default;

bool OpzioniRelazione::load(const QString& systemPath, QString* error)
{
    // The old table and path are dropped before anything can fail, so a failed load leaves the
    // object unloaded instead of still holding the earlier options.
    m_table.reset();
    m_path.clear();
    const QString path = casefolder::findFileIgnoringCase(systemPath, kFileName);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("Impossibile trovare la tabella delle opzioni %1")
                         .arg(systemPath + u'/' + kFileName);
        return false;
    }
    // Filled as a local and moved into the member only after it has loaded and proved not empty,
    // so isLoaded() is never true for a half-read table.
    auto table = std::make_unique<dataset::DataSet>();
    try {
        table->loadFromFile(path);
    } catch (const dataset::DataSetError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    if (table->isEmpty()) {
        if (error)
            *error = QStringLiteral("La tabella delle opzioni %1 è vuota").arg(path);
        return false;
    }
    table->first();
    m_table = std::move(table);
    // The path as found on disk is kept, so save() writes to that same file even when its name
    // differs in case from kFileName.
    m_path = path;
    return true;
}

bool OpzioniRelazione::isLoaded() const { return m_table != nullptr; }

bool OpzioniRelazione::save(QString* error) const
{
    if (!m_table) {
        if (error)
            *error = QStringLiteral("La tabella delle opzioni non è stata letta");
        return false;
    }
    try {
        m_table->checkBrowseMode();
        m_table->saveToFile(m_path, dataset::PacketFormat::Binary);
    } catch (const dataset::DataSetError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

ReportPrintOptions OpzioniRelazione::options() const
{
    ReportPrintOptions o;
    if (!m_table)
        return o;
    const auto flag = [this](const char* name) {
        const dataset::Field* f = m_table->findField(QLatin1String(name));
        return f && !f->isNull() && f->asBoolean();
    };
    // A missing, null or blank font name keeps the default of ReportPrintOptions; " Arial " is
    // read as "Arial".
    if (const dataset::Field* f = m_table->findField(QStringLiteral("FASCICOLOFONTNAME"));
        f && !f->isNull() && !f->asString().trimmed().isEmpty())
        o.fontName = f->asString().trimmed();
    o.allegati = flag("FASCICOLOALLEGATI");
    o.divisori = flag("FASCICOLODIVISORI");
    o.firmaFrontespizio = flag("STAMPAFIRMAFSPZ");
    o.firmaFrontespizioAllegati = flag("STAMPAFIRMAFSPZALLEGATI");
    o.indicaEE = flag("INDICAEE");
    return o;
}

void OpzioniRelazione::setField(const char* field, const QVariant& value)
{
    if (!m_table)
        return;
    dataset::Field* f = m_table->findField(QLatin1String(field));
    // The field is looked up before edit(), so a table without it is left untouched and not in
    // edit mode.
    if (!f)
        return;
    m_table->edit();
    f->setValue(value);
    m_table->post();
}

// The field names in these setters must stay equal to those read in options(), since an unknown
// name is ignored without an error.
void OpzioniRelazione::setFontName(const QString& name) { setField("FASCICOLOFONTNAME", name); }
void OpzioniRelazione::setAllegati(bool on) { setField("FASCICOLOALLEGATI", on); }
void OpzioniRelazione::setDivisori(bool on) { setField("FASCICOLODIVISORI", on); }
void OpzioniRelazione::setFirmaFrontespizio(bool on) { setField("STAMPAFIRMAFSPZ", on); }
void OpzioniRelazione::setFirmaFrontespizioAllegati(bool on) { setField("STAMPAFIRMAFSPZALLEGATI", on); }
