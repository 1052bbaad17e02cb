/*
 * Builds the register of the attachments a report prints, stores it as ALLEGATI.XML and lists the
 * files of one record. CreaRegistroAllegati goes through tabelleAllegati in order and adds one row
 * per file of a subject and one per counted record of the other tables, whose text comes from
 * DescrizioneAllegato. Its rows follow the columns of kRegisterFields, which
 * ScriviRegistroAllegati then reads back by name. Subject rows and ElencaFileAllegati both take
 * their files from ownerFiles, so they agree on the order.
 */
#include "RegistroAllegati.h"

#include "case/core/AttachmentFiles.h"
#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/TextRoutines.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// CreaRegistroAllegati fills a row by position, so a name moved or inserted here must move in its
// value list too.
const QStringList kRegisterFields = { QStringLiteral("CAPITOLO"), QStringLiteral("PARAGRAFO"),
    QStringLiteral("IDUNICO"), QStringLiteral("TIPO"), QStringLiteral("TIPODESCRIZIONE"),
    QStringLiteral("DESCRIZIONE"), QStringLiteral("PAGINAINTERA"), QStringLiteral("ID") };

QString inWords(const SnapshotRow& record, const char* field)
{
    return Routine::DataInLettere(record.date(QLatin1String(field)));
}

QString text(const SnapshotRow& record, const char* field) { return record.text(QLatin1String(field)); }

bool set(const SnapshotRow& record, const char* field) { return !text(record, field).isEmpty(); }

// Registration and transcription, in the gender of the deed's name: ", registrato a ..." or
// " registrata a ...", then " e trascritto/a presso ...".
QString registrations(const SnapshotRow& r, const QString& registered, const QString& ending)
{
    // The two parts are tested separately, each by its office field. With neither set the result
    // is empty and the caller's text stays as it is. The caller's "registered" brings its own
    // leading space or comma, and "ending" completes "trascritt".
    QString out;
    if (set(r, "REGISTRATOPRESSO")) {
        out += registered + text(r, "REGISTRATOPRESSO") + QStringLiteral(" in data ")
            + inWords(r, "REGISTRATODATA") + QStringLiteral(" al n. ") + text(r, "REGISTRATONUM");
        if (set(r, "REGISTRATOVOLUME"))
            out += QStringLiteral(", vol. ") + text(r, "REGISTRATOVOLUME");
    }
    if (set(r, "TRASCRITTOPRESSO"))
        out += QStringLiteral(" e trascritt") + ending
            + QStringLiteral(" presso la Conservatoria dei RR.II. di ") + text(r, "TRASCRITTOPRESSO")
            + QStringLiteral(" in data ") + inWords(r, "TRASCRITTODATA") + QStringLiteral(" al n. ")
            + text(r, "TRASCRITTONUM");
    return out;
}

QString deedDescription(const SnapshotRow& r)
{
    const QString type = text(r, "TIPOLOGIA");
    // These two names are feminine in Italian, hence "registrata" and the ending "a". They return
    // early, so notary details are left out even when the record has them.
    if (type == QLatin1String("Dichiarazione di successione")
        || type == QLatin1String("Riunione di usufrutto"))
        return type + registrations(r, QStringLiteral(" registrata a "), QStringLiteral("a"));
    QString out = type == QLatin1String("Altro") ? text(r, "DESCRIZIONE") : type;
    if (set(r, "NOTAIONOME"))
        out += QStringLiteral(" a rogito Notaio ") + text(r, "NOTAIONOME") + QStringLiteral(" di ")
            + text(r, "NOTAIOCOMUNE") + QStringLiteral(" in data ") + inWords(r, "NOTAIODATA")
            + QStringLiteral(", repertorio ") + text(r, "NOTAIOREP");
    if (set(r, "NOTAIORAC"))
        out += QStringLiteral(", raccolta ") + text(r, "NOTAIORAC");
    return out + registrations(r, QStringLiteral(", registrato a "), QStringLiteral("o"));
}

QString planningDescription(const SnapshotRow& r)
{
    QString out = text(r, "TIPOPRATICAEDILIZIA");
    const QDate authorised = r.date(QStringLiteral("DATADOCAUTORIZZATIVO"));
    const QDate applied = r.date(QStringLiteral("DATAPRATICAEDILIZIA"));
    // The authorisation leads when its date is valid, and the application follows in brackets.
    // With type T, numbers 12 and 34 and both dates: "T n. 12 del ... (domanda in data ...,
    // prot.34)". With the application date alone: "T, prot.34 del ...". Without a valid date only
    // the type remains, whatever numbers are stored.
    if (authorised.isValid()) {
        out += QStringLiteral(" n. ") + text(r, "NUMERODOCAUTORIZZATIVO") + QStringLiteral(" del ")
            + Routine::DataInLettere(authorised);
        if (applied.isValid())
            out += QStringLiteral(" (domanda in data ") + Routine::DataInLettere(applied)
                + QStringLiteral(", prot.") + text(r, "NUMEROPRATICAEDILIZIA") + QLatin1Char(')');
    } else if (applied.isValid()) {
        out += QStringLiteral(", prot.") + text(r, "NUMEROPRATICAEDILIZIA") + QStringLiteral(" del ")
            + Routine::DataInLettere(applied);
    }
    return out;
}

QString analysisDescription(const SnapshotRow& r)
{
    QString out = text(r, "TIPOLOGIA");
    if (set(r, "REDATTORE"))
        out += QStringLiteral(", redatto da ") + text(r, "REDATTORE");
    const QDate date = r.date(QStringLiteral("DATA"));
    if (date.isValid())
        out += QStringLiteral(" in data ") + Routine::DataInLettere(date);
    return out;
}

// The files of one owner in name order, case ignored, so that the report never depends on the
// order the file system lists them in.
QStringList ownerFiles(const QString& folder, const QString& prefix, qint64 id)
{
    QStringList files = attachments::filesOf(folder, prefix, id);
    // Only the file name is compared, not the folder. Names that differ just in case count as
    // equal, and the stable sort keeps those in the order filesOf gave them.
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
    });
    return files;
}

} // namespace

const QList<TabellaAllegati>& tabelleAllegati()
{
    // The order of this list sets the chapter letters, so moving an entry can rename chapters. The
    // list is built at the first call and lives until the program ends, so callers can keep the
    // reference.
    static const QList<TabellaAllegati> tables = {
        { QStringLiteral("SOGGETTI"), QStringLiteral("$SOG$"), QStringLiteral("Soggetti") },
        { QStringLiteral("SOPRALLUOGHI"), QStringLiteral("$SOP$"),
            QStringLiteral("Accertamenti effettuati") },
        { QStringLiteral("ATTI"), QStringLiteral("$ATT$"),
            QStringLiteral("Analisi legale ed amministrativa") },
        { QStringLiteral("IPOCATASTALE"), QStringLiteral("$IPO$"),
            QStringLiteral("Analisi catastale e ipotecaria") },
        { QStringLiteral("URBANISTICA"), QStringLiteral("$URB$"),
            QStringLiteral("Analisi urbanistica ed edilizia") },
        { QStringLiteral("STRUTTURALE"), QStringLiteral("$STR$"), QStringLiteral("Analisi strutturale") },
        { QStringLiteral("CERTIFICAZIONI"), QStringLiteral("$CER$"),
            QStringLiteral("Analisi impianti e certificazioni") },
        { QStringLiteral("SICUREZZA"), QStringLiteral("$SIC$"),
            QStringLiteral("Analisi sicurezza ed igiene") },
        { QStringLiteral("AMBIENTE"), QStringLiteral("$AMB$"), QStringLiteral("Analisi ambientale") },
        { QStringLiteral("MANUTENZIONE"), QStringLiteral("$MAN$"),
            QStringLiteral("Analisi stato di manutenzione") },
        { QStringLiteral("ALTRO"), QStringLiteral("$ALT$"), QStringLiteral("Altra documentazione") },
        { QStringLiteral("DOCFOTO"), QStringLiteral("$DOC$"), QStringLiteral("Documentazione fotografica") },
    };
    return tables;
}

QString DescrizioneAllegato(const QString& prefix, const SnapshotRow& record)
{
    if (prefix == QLatin1String("$ATT$"))
        return deedDescription(record);
    if (prefix == QLatin1String("$URB$"))
        return planningDescription(record);
    if (prefix == QLatin1String("$IPO$") || prefix == QLatin1String("$ALT$"))
        return text(record, "DESCRIZIONE");
    if (prefix == QLatin1String("$SOP$") || prefix == QLatin1String("$DOC$"))
        return text(record, "NOTE");
    // The prefixes not handled above, such as "$STR$" or "$MAN$", share the form type, author,
    // date.
    return analysisDescription(record);
}

SnapshotTable CreaRegistroAllegati(const CaseSnapshot& snapshot, const QString& folder)
{
    SnapshotRows rows(kRegisterFields);
    // Starts one before 'A', because the letter moves on before the first row of a chapter is
    // added.
    QChar letter = QLatin1Char('A' - 1);
    int rowId = 0;
    const auto add
        = [&](int paragraph, const TabellaAllegati& owner, const QString& description, bool whole, int id) {
              // The row number runs on across chapters, while the paragraph comes from the caller,
              // which restarts it for each table.
              rows.add({ QString(letter), paragraph, ++rowId, owner.prefix, owner.title, description,
                  whole ? QStringLiteral("1") : QStringLiteral("0"), id });
          };
    for (const TabellaAllegati& owner : tabelleAllegati()) {
        const bool subjects = owner.prefix == QLatin1String("$SOG$");
        // Tells whether this table already has its letter. The letter moves only at a table's
        // first row, so tables without rows use none: with rows in ATTI and DOCFOTO alone, these
        // become "A" and "B".
        bool lettered = false;
        int paragraph = 0;
        for (const SnapshotRow& record : snapshot.table(owner.table)) {
            if (!subjects && !record.flag(QStringLiteral("STAMPAALLEGATI")))
                continue;
            const int id = record.integer(QStringLiteral("IDUNICO"));
            if (subjects) {
                const QStringList files = ownerFiles(folder, owner.prefix, id);
                // This test has to come before the letter moves, or subjects without files would
                // open an empty chapter.
                if (files.isEmpty())
                    continue;
                if (!lettered) {
                    letter = QChar(letter.unicode() + 1);
                    lettered = true;
                }
                const QString name = text(record, "COGNOME-RAGSOC") + QLatin1Char(' ') + text(record, "NOME");
                for (const QString& file : files) {
                    // The title is the file's own name without its last four characters (".pdf").
                    const QString own = attachments::shownName(QFileInfo(file).fileName(), owner.prefix);
                    // Chopping more characters than the text has is undefined in Qt, so a name
                    // shorter than four loses just what it has. For ROSSI Mario the shown name
                    // "visura.pdf" gives "ROSSI Mario (visura)". All rows of a subject carry the
                    // same ID.
                    add(++paragraph, owner,
                        name + QStringLiteral(" (") + own.chopped(std::min<qsizetype>(4, own.size()))
                            + QLatin1Char(')'),
                        false, id);
                }
                continue;
            }
            if (!lettered) {
                letter = QChar(letter.unicode() + 1);
                lettered = true;
            }
            add(++paragraph, owner, DescrizioneAllegato(owner.prefix, record),
                record.flag(QStringLiteral("PAGINAINTERA")), id);
        }
    }
    return rows.rows();
}

bool ScriviRegistroAllegati(const SnapshotTable& rows, const QString& folder, QString* error)
{
    // A DataSetError raised below, in building the table or in saving it, ends as false with its
    // message.
    try {
        dataset::DataSet table;
        table.setFieldDefs(caseschema::attachmentRegister().fields);
        table.createDataSet();
        table.setLogChanges(false);
        for (const SnapshotRow& row : rows) {
            table.append();
            for (const QString& field : kRegisterFields) {
                if (field != QLatin1String("IDUNICO"))
                    table.fieldByName(field)->setValue(row.value(field));
            }
            table.post();
        }
        // A register written by another program may spell the name otherwise: one file only.
        const QString old = casefolder::findFileIgnoringCase(folder, QStringLiteral("ALLEGATI.XML"));
        const QString path = QDir(folder).filePath(QStringLiteral("ALLEGATI.XML"));
        // Only a file with another spelling, such as "Allegati.xml", is removed first. On a file
        // system that tells case apart it would otherwise stay beside the new one; a file already
        // named ALLEGATI.XML is left to saveToFile.
        if (!old.isEmpty() && QFileInfo(old).fileName() != QLatin1String("ALLEGATI.XML"))
            QFile::remove(old);
        table.saveToFile(path, dataset::PacketFormat::XmlUtf8);
    } catch (const dataset::DataSetError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

QString ElencaFileAllegati(const QString& folder, qint64 id, const QString& prefix)
{
    return ownerFiles(folder, prefix, id).join(QStringLiteral("\r\n"));
}
