/*
 * Turns the records of one case into the ordered texts of a form and has that form filled as a
 * PDF. ValoriDelegaPlanimetrie reads the subject, the technician, the town and the properties
 * through Record, which hides missing tables, rows and fields. ComponiDelegaPlanimetrie then walks
 * the sorted layout table and pairs texts with rows purely by position. A group of texts that
 * grows or shrinks by one therefore shifts every text after it onto the wrong row.
 */
#include "DelegaPlanimetrie.h"

#include "frame/core/CaseSnapshot.h"
#include "frame/core/TextRoutines.h"
#include "platform/dataset/DataSet.h"
#include "report/core/MethodsStampe.h"

#include <QDir>
#include <QStringList>

namespace {

// One row of the case's copy; fields it lacks read as empty, dates as dd/MM/yyyy.
class Record
{
public:
    Record() = default;
    explicit Record(SnapshotRow row)
        : m_row(std::move(row))
        , m_exists(true)
    {
    }

    bool exists() const { return m_exists; }

    // Dates are tested before the general conversion because QVariant's own toString() would write
    // them in ISO form, such as 2024-03-31.
    QString operator()(const char* name) const
    {
        const QVariant value = m_row.value(QLatin1String(name));
        if (value.isNull())
            return {};
        if (value.typeId() == QMetaType::QDate)
            return dataset::valueToString(dataset::FieldType::Date, value);
        if (value.typeId() == QMetaType::QDateTime)
            return dataset::valueToString(dataset::FieldType::DateTime, value);
        return value.toString();
    }

private:
    SnapshotRow m_row;
    bool m_exists = false;
};

// Row \a row of table \a name, or a record that does not exist.
Record rowOf(const CaseSnapshot* snapshot, const QString& name, int row)
{
    // The snapshot and the range are checked here, so callers may pass -1 for "not found" or an
    // index past the end and still get a Record that reads as empty.
    if (!snapshot || row < 0 || row >= snapshot->table(name).size())
        return {};
    return Record(snapshot->table(name).at(row));
}

int rowOfSubject(const CaseSnapshot* snapshot, qint64 id)
{
    if (!snapshot)
        return -1;
    const SnapshotTable& subjects = snapshot->table(QStringLiteral("SOGGETTI"));
    for (int row = 0; row < subjects.size(); ++row) {
        // A null IDUNICO would convert to 0 and match a request for id 0, hence the null test.
        // With duplicates the first row wins.
        const QVariant value = subjects.at(row).value(QStringLiteral("IDUNICO"));
        if (!value.isNull() && value.toLongLong() == id)
            return row;
    }
    return -1;
}

QString withNumber(const QString& street, const QString& number)
{
    return number.isEmpty() ? street : street + QStringLiteral(" n. ") + number;
}

// Adds exactly \a count rows whatever the length of \a text: 11 characters with a count of 16 give
// 11 filled rows and 5 empty ones, and a longer text is cut at 16.
void appendCharacters(QStringList& rows, const QString& text, int count)
{
    for (int i = 0; i < count; ++i)
        rows << (i < text.size() ? QString(text.at(i)) : QString());
}

void appendEmpty(QStringList& rows, int count)
{
    for (int i = 0; i < count; ++i)
        rows << QString();
}

// Rows 1 to 48.
QStringList subjectRows(const Record& s)
{
    // Both branches must add 48 rows. Natural person: 1 + 4 + 1 + 16 + 2 + 4 = 28, then 20 empty.
    // Otherwise: 28 empty, then 3 + 1 + 16 = 20.
    QStringList rows;
    if (s("NATURA") == QLatin1String("PERSONA FISICA")) {
        rows << (s("COGNOME-RAGSOC") + QLatin1Char(' ') + s("NOME")).trimmed();
        rows << s("LDINAS") << s("DDINAS") << s("LDIRES") << s("PDIRES");
        rows << withNumber(s("IDIRES"), s("NCIVICODIRES"));
        appendCharacters(rows, s("CODFIS"), 16);
        rows << s("TELEFONO") << s("EMAIL");
        rows << s("TIPODOCCCF") << s("NUMDOCCCF") << s("AUTDOCCCF") << s("DATADOCCCF");
        appendEmpty(rows, 20);
    } else {
        appendEmpty(rows, 28);
        rows << QStringLiteral("rappresentante legale") << s("COGNOME-RAGSOC") << s("LSEDELEG");
        rows << withNumber(s("ISEDELEG"), s("NCIVICOSEDELEG"));
        const QString piva = s("PIVA");
        appendCharacters(rows, piva.isEmpty() ? s("CODFIS") : piva, 16);
    }
    return rows;
}

} // namespace

QList<std::optional<QString>> ValoriDelegaPlanimetrie(
    const DelegaPlanimetrieInput& input, std::optional<qint64> idSoggetto, const QDate& dataStampa)
{
    QList<std::optional<QString>> values;
    const CaseSnapshot* snapshot = input.snapshot;
    // The optional is read only when it holds an id; no id and an unknown id both end as row -1, a
    // record that does not exist.
    const Record subject
        = rowOf(snapshot, QStringLiteral("SOGGETTI"), idSoggetto ? rowOfSubject(snapshot, *idSoggetto) : -1);
    if (subject.exists()) {
        for (const QString& text : subjectRows(subject))
            values << Routine::MaiuscoloAccentato(text);
    } else {
        // These 48 entries hold no value, which differs from an empty string: the composer skips
        // the former and writes the latter over the layout's text.
        values.resize(48);
    }

    QStringList rows;
    const Record technician = rowOf(snapshot, QStringLiteral("PROFESSIONISTA"), 0);
    rows << technician("COGNOME-RAGSOC") + QLatin1Char(' ') + technician("NOME");
    rows << technician("TIPODOC") << technician("NUMDOC") << technician("DATADOC") << technician("AUTDOC");
    const QString town = rowOf(snapshot, QStringLiteral("DATI"), 0)("COMUNE");
    // Always five blocks of five rows, so the closing row stays number 79. Counting i from 0,
    // property i starts at row 54 + 5 * i, the third one at row 64.
    for (int i = 0; i < 5; ++i) {
        const Record property = rowOf(snapshot, QStringLiteral("IMMOBILI"), i);
        if (property.exists())
            rows << town << property("SEZIONE") << property("FOGLIO") << property("MAPPALE")
                 << property("SUB");
        else
            appendEmpty(rows, 5);
    }
    rows << technician("LSEDELEG") + QStringLiteral(", ") + dataStampa.toString(QStringLiteral("dd/MM/yyyy"));
    for (const QString& text : rows)
        values << Routine::MaiuscoloAccentato(text);
    return values;
}

bool ComponiDelegaPlanimetrie(const DelegaPlanimetrieInput& input, std::optional<qint64> idSoggetto,
    const QDate& dataStampa, QString* error, QString* outputPath)
{
    QString dummy;
    if (!error)
        error = &dummy;
    const QString layoutPath
        = QDir(input.cTestiPath).filePath(QString::fromUtf16(kPosizioniDelegaPlanimetrie));
    dataset::DataSet posizioni;
    try {
        posizioni.loadFromFile(layoutPath);
        posizioni.clearIndexes();
        // This order decides which row receives which text, so it must be in force before first().
        // Indexes loaded with the file are cleared beforehand.
        posizioni.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("RIGA;COLONNA"),
            dataset::IndexOption::Primary | dataset::IndexOption::Unique);
        posizioni.setIndexName(QStringLiteral("PrimaryIndex"));
        if (posizioni.isEmpty()) {
            *error = QStringLiteral("La tabella delle posizioni %1 non contiene righe").arg(layoutPath);
            return false;
        }
        posizioni.first();
        dataset::Field* stringa = posizioni.fieldByName(QStringLiteral("STRINGA"));
        for (const std::optional<QString>& value : ValoriDelegaPlanimetrie(input, idSoggetto, dataStampa)) {
            // The cursor moves on for an empty optional too; skipping next() here would put the
            // later texts on earlier rows.
            if (value) {
                posizioni.edit();
                stringa->setAsString(*value);
            }
            // Past the last row the cursor stays on it: later values overwrite it.
            posizioni.next();
        }
    } catch (const dataset::DataSetError& e) {
        *error = QStringLiteral("Impossibile leggere la tabella delle posizioni %1: %2")
                     .arg(layoutPath, e.message());
        return false;
    }

    ModelloPDFOutput output;
    output.cTempPath = input.cTempPath;
    output.nome = QStringLiteral("DELEGA PLANIMETRIE");
    output.apri = input.apri;
    // A given file name is used as it stands, without being joined to cTestiPath.
    const QString modello = input.cFileName.isEmpty()
        ? QDir(input.cTestiPath).filePath(QString::fromUtf16(kModelloDelegaPlanimetrie))
        : input.cFileName;
    return CompilaModelloPDF(posizioni, modello, output, error, outputPath);
}
