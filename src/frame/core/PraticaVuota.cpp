/*
 * Builds the data files of a new case from the case schema. emptyCasePacket() turns a schema entry
 * into a packet with its fields, default record and next auto-increment value, and writeCaseFile()
 * saves it; the creators that write files go through these two. The technician's record is the
 * exception: technicianRecord() takes it from a table that must be read first. The DefinisciCampi
 * routines and defineCaseIndexes() apply the same schema to data sets in memory.
 */
#include "frame/core/PraticaVuota.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QFileInfo>

using caseschema::CaseFileSchema;
using dataset::DataPacket;
using dataset::FieldDef;
using dataset::FieldType;

namespace {

void setText(QString* target, const QString& text)
{
    if (target)
        *target = text;
}

int fieldIndex(const QList<FieldDef>& fields, const QString& name)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

/// \a value as a value of the field \a field: converted to its type, texts cut to its size; null
/// when it does not convert.
QVariant fitValue(const FieldDef& field, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    QVariant v = value;
    if (!v.convert(dataset::valueMetaType(field.type)))
        return {};
    // A size of 0 sets no limit. With a size of 4, "MASCHILE" is stored as "MASC".
    if ((field.type == FieldType::WideString || field.type == FieldType::String) && field.size > 0) {
        const QString text = v.toString();
        if (text.size() > field.size)
            v = text.left(field.size);
    }
    return v;
}

// The file name must be one the schema contains, as the result of the lookup is dereferenced
// directly.
const CaseFileSchema& schemaOf(const QString& fileName) { return *caseschema::findCaseFile(fileName); }

bool writeCaseFile(
    const QString& cPath, const DataPacket& packet, const CaseFileSchema& file, QString* cErrore)
{
    QString detail;
    if (!dataset::savePacketFile(
            QDir(cPath).filePath(file.fileName), packet, dataset::PacketFormat::XmlUtf8, &detail)) {
        setText(cErrore, detail);
        return false;
    }
    return true;
}

bool createFile(const QString& cPath, const QString& fileName, QString* cErrore)
{
    const CaseFileSchema& file = schemaOf(fileName);
    return writeCaseFile(cPath, emptyCasePacket(file), file, cErrore);
}

} // namespace

DataPacket emptyCasePacket(const CaseFileSchema& file)
{
    DataPacket packet;
    packet.fields = file.fields;
    if (file.singleRecord) {
        // Fields start as invalid variants, which stand for null, and the defaults fill in the
        // ones they name. A default whose field is not in the schema entry is skipped.
        QVariantList row(file.fields.size());
        for (const auto& [name, value] : file.defaults) {
            const int i = fieldIndex(file.fields, name);
            if (i >= 0)
                row[i] = fitValue(file.fields[i], value);
        }
        packet.rows.append(row);
    }
    // One past the highest auto-increment value in the rows, and at least 1: a default of 1 gives
    // 2, and a list with no rows gives 1.
    qint64 next = 1;
    for (const QVariantList& row : std::as_const(packet.rows)) {
        for (qsizetype i = 0; i < file.fields.size(); ++i) {
            if (file.fields[i].type == FieldType::AutoInc && row[i].isValid())
                next = qMax(next, row[i].toLongLong() + 1);
        }
    }
    packet.autoIncValue = next;
    return packet;
}

QVariantList technicianRecord(const DataPacket& professionisti)
{
    const CaseFileSchema& file = schemaOf(QStringLiteral("PROFESSIONISTA.XML"));
    // With no technician or with several there is no single one to copy, so the default record is
    // used. It exists only if the schema marks this file as single-record, which first() depends
    // on.
    if (professionisti.rows.size() != 1)
        return emptyCasePacket(file).rows.first();
    // One technician: copied field by field by name; auto-increment fields are the table's own.
    const QVariantList& source = professionisti.rows.first();
    // Starts from nulls rather than from the defaults, so a field the table lacks does not take
    // its default value.
    QVariantList row(file.fields.size());
    for (qsizetype i = 0; i < file.fields.size(); ++i) {
        const FieldDef& target = file.fields[i];
        if (target.type == FieldType::AutoInc)
            continue;
        const int s = fieldIndex(professionisti.fields, target.name);
        // A source row may be shorter than the field list; the values it lacks stay null.
        if (s < 0 || s >= source.size() || professionisti.fields[s].type == FieldType::AutoInc)
            continue;
        row[i] = fitValue(target, source[s]);
    }
    return row;
}

bool readTechniciansTable(DataPacket& professionisti, QString* cErrore)
{
    const QString name = QStringLiteral("PROFESSIONISTI.CDS");
    QString path = casefolder::findFileIgnoringCase(Settaggi::cSystemPath, name);
    // Falls back to the plain name, so that the loader is the one to report a missing table.
    if (path.isEmpty())
        path = QDir(Settaggi::cSystemPath).filePath(name);
    return dataset::loadPacketFile(path, professionisti, cErrore);
}

bool CreaPraticaVuota(const QString& cPath, QString* cErrore)
{
    DataPacket professionisti;
    QString detail;
    // The table is read before anything is written, so on failure there is at most the folder to
    // remove; rmdir() leaves it alone unless it is empty.
    if (!readTechniciansTable(professionisti, &detail)) {
        setText(cErrore, QStringLiteral("Impossibile creare la nuova pratica: ") + detail);
        QDir().rmdir(cPath);
        return false;
    }
    return CreaPraticaVuota(cPath, professionisti, cErrore);
}

bool CreaPraticaVuota(const QString& cPath, const DataPacket& professionisti, QString* cErrore)
{
    QStringList written;
    for (const CaseFileSchema& file : caseschema::caseFiles()) {
        DataPacket packet = emptyCasePacket(file);
        // Replacing the row does not upset the auto-increment value already computed: a copied
        // technician has null auto-increment fields, and the fallback is the same default record
        // that value was computed from.
        if (file.fromTechnicians)
            packet.rows = { technicianRecord(professionisti) };
        QString detail;
        if (!writeCaseFile(cPath, packet, file, &detail)) {
            // A half-built case is never left behind.
            for (const QString& path : std::as_const(written))
                QFile::remove(path);
            QDir().rmdir(cPath);
            setText(cErrore, QStringLiteral("Impossibile creare la nuova pratica: ") + detail);
            return false;
        }
        // Recorded only after a successful save, so the clean-up above goes through files this
        // call has written.
        written << QDir(cPath).filePath(file.fileName);
    }
    return true;
}

// Creators of this form write one file with its schema defaults. They pass on the message of the
// save as it is, without the prefix CreaPraticaVuota() adds, and remove nothing on failure.
bool CreaDati(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("DATI.XML"), cErrore);
}
bool CreaImmobili(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("IMMOBILI.XML"), cErrore);
}
bool CreaSoggetti(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("SOGGETTI.XML"), cErrore);
}
bool CreaSoggetti(dataset::DataSet* dataset, const QString& cPath, QString* cErrore)
{
    if (!dataset)
        return CreaSoggetti(cPath, cErrore);
    // With a data set given, the path and the error text are not used. The fields must be defined
    // before createDataSet() opens it.
    DefinisciCampiSoggetti(*dataset);
    dataset->createDataSet();
    return true;
}
bool CreaIpoCatastale(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("IPOCATASTALE.XML"), cErrore);
}
bool CreaUrbanistica(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("URBANISTICA.XML"), cErrore);
}
bool CreaAtti(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("ATTI.XML"), cErrore);
}
bool CreaCertificazioni(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("CERTIFICAZIONI.XML"), cErrore);
}
bool CreaAltro(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("ALTRO.XML"), cErrore);
}
bool CreaServitu(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("SERVITU.XML"), cErrore);
}
bool CreaVincoli(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("VINCOLI.XML"), cErrore);
}
bool CreaDocFoto(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("DOCFOTO.XML"), cErrore);
}
bool CreaSopralluoghi(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("SOPRALLUOGHI.XML"), cErrore);
}
bool CreaOpzioniStampa(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("OPZIONISTAMPA.XML"), cErrore);
}
bool CreaSuperfici(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("SUPERFICI.XML"), cErrore);
}
bool CreaRegolarizzazioni(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("REGOLARIZZAZIONI.XML"), cErrore);
}
bool CreaStrutturale(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("STRUTTURALE.XML"), cErrore);
}
bool CreaSicurezza(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("SICUREZZA.XML"), cErrore);
}
bool CreaAmbiente(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("AMBIENTE.XML"), cErrore);
}
bool CreaManutenzione(const QString& cPath, QString* cErrore)
{
    return createFile(cPath, QStringLiteral("MANUTENZIONE.XML"), cErrore);
}

bool CreaProfessionista(const QString& cPath, QString* cErrore)
{
    // Unlike in CreaPraticaVuota(), a failed read leaves the folder in place and returns the
    // loader's message without a prefix.
    DataPacket professionisti;
    if (!readTechniciansTable(professionisti, cErrore))
        return false;
    return CreaProfessionista(cPath, professionisti, cErrore);
}

bool CreaProfessionista(const QString& cPath, const DataPacket& professionisti, QString* cErrore)
{
    const CaseFileSchema& file = schemaOf(QStringLiteral("PROFESSIONISTA.XML"));
    DataPacket packet = emptyCasePacket(file);
    packet.rows = { technicianRecord(professionisti) };
    return writeCaseFile(cPath, packet, file, cErrore);
}

void DefinisciCampiDati(dataset::DataSet& dataset)
{
    // Old fields are cleared first so that only those of the schema remain. The data set is not
    // opened here; CreaSoggetti() shows the next step, createDataSet().
    dataset.clearFields();
    dataset.setFieldDefs(schemaOf(QStringLiteral("DATI.XML")).fields);
}

void DefinisciCampiImmobili(dataset::DataSet& dataset)
{
    dataset.clearFields();
    dataset.setFieldDefs(schemaOf(QStringLiteral("IMMOBILI.XML")).fields);
}

void DefinisciCampiSoggetti(dataset::DataSet& dataset)
{
    dataset.clearFields();
    dataset.setFieldDefs(schemaOf(QStringLiteral("SOGGETTI.XML")).fields);
}

void defineCaseIndexes(dataset::DataSet& dataset, const CaseFileSchema& file)
{
    // The active index is deselected before the definitions are cleared, so that the selection
    // does not name one that is gone.
    dataset.setIndexName(QString());
    dataset.clearIndexes();
    QString active;
    for (const caseschema::CaseIndex& index : file.indexes) {
        if (index.name.isEmpty()) {
            dataset.setIndexFieldNames(index.fields);
            continue;
        }
        dataset::IndexOptions options;
        // Primary does not imply unique here; each flag is carried over separately from the
        // schema.
        if (index.primary)
            options |= dataset::IndexOption::Primary;
        if (index.unique)
            options |= dataset::IndexOption::Unique;
        dataset.addIndex(index.name, index.fields, options);
        if (active.isEmpty())
            active = index.name;
    }
    // Selected after the loop, so the first named index wins over an unnamed ordering wherever
    // that stands in the list: with A, B and an unnamed one, A becomes active.
    if (!active.isEmpty())
        dataset.setIndexName(active);
}
