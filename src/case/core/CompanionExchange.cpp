/*
 * Moves people from an XML exchange file into the program's own datasets. Each import first goes
 * through load, which reads the file by readExchangeFile into a separate dataset and checks that
 * the needed columns exist; only the outcome Imported lets rows be copied. The copying is driven
 * by tables of field name pairs. Subjects have their own loop because the pairs used depend on the
 * kind of person, while the two technician imports share withTable. Result carries the outcome,
 * the record count and the reason of a refusal back to the caller.
 */
#include "case/core/CompanionExchange.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/RoutineVarie.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

using dataset::DataSet;

namespace companionexchange {

namespace {

    const QString kFileName = QStringLiteral("ZELTSTUDIO.XML");

    /// (target, source) pairs.
    using Mapping = std::initializer_list<std::pair<const char*, const char*>>;

    // The target name comes first and the source name second, so COGNOME of the file fills
    // COGNOME-RAGSOC here. Each source name is also a required column: load refuses a file that
    // lacks one, so adding a pair makes the accepted format stricter. The list merely points at
    // its array, which lives on because the list is a namespace-scope variable.
    const Mapping kTechnician = {
        { "COGNOME-RAGSOC", "COGNOME" },
        { "NOME", "NOME" },
        { "LDINAS", "LDINAS" },
        { "PDINAS", "PDINAS" },
        { "DDINAS", "DDINAS" },
        { "SESSO", "SESSO" },
        { "CODFIS", "CODFIS" },
        { "LDIRES", "LDIRES" },
        { "PDIRES", "PDIRES" },
        { "IDIRES", "IDIRES" },
        { "NCIVICODIRES", "NCIVICO" },
        { "CAPDIRES", "CAPDIRES" },
        { "TELEFONO", "TELEFONO" },
        { "EMAIL", "EMAIL" },
        { "FAX", "FAX" },
        { "SITOWEB", "SITO" },
        { "TITOLOPROFESSIONALE", "PROFESSIO" },
        { "PIVA", "PARTITAIVA" },
        { "LSEDELEG", "LSEDE" },
        { "PSEDELEG", "PSEDE" },
        { "ISEDELEG", "ISEDE" },
        { "NCIVICOSEDELEG", "NCIVICOSEDE" },
        { "CAPSEDELEG", "CAPSEDE" },
        { "ALBO", "ALBO" },
        { "NUMEROALBO", "NUMEROALBO" },
        { "DATAALBO", "DATAALBO" },
        { "ASSICURAZIONENUMERO", "ASSICURAZIONENUMERO" },
        { "ASSICURAZIONEPRESSO", "ASSICURAZIONEPRESSO" },
        { "ASSICURAZIONEDATA", "ASSICURAZIONEDATA" },
        { "ASSICURAZIONEMASSIMALE", "ASSICURAZIONEMASSIMALE" },
    };

    const Mapping kSubjectCommon = {
        { "COGNOME-RAGSOC", "COGNOME" },
        { "NOME", "NOME" },
        { "CODFIS", "CODFIS" },
        { "NATURA", "TIPOLOGIA" },
        { "TELEFONO", "TELEFONO" },
        { "EMAIL", "EMAIL" },
    };
    // The file has one set of address columns, such as LDIRES and CAPDIRES. Here they fill the
    // seat; in kNaturalPerson the same columns fill the residence.
    const Mapping kLegalPerson = {
        { "LSEDELEG", "LDIRES" },
        { "PSEDELEG", "PDIRES" },
        { "ISEDELEG", "IDIRES" },
        { "NCIVICOSEDELEG", "NCIVICO" },
        { "CAPSEDELEG", "CAPDIRES" },
        { "NAZIONESEDELEG", "NAZIONEDIRES" },
        { "PIVA", "PARTITAIVA" },
    };
    const Mapping kNaturalPerson = {
        { "LDINAS", "LDINAS" },
        { "PDINAS", "PDINAS" },
        { "DDINAS", "DDINAS" },
        { "SESSO", "SESSO" },
        { "LDIRES", "LDIRES" },
        { "PDIRES", "PDIRES" },
        { "IDIRES", "IDIRES" },
        { "NCIVICODIRES", "NCIVICO" },
        { "CAPDIRES", "CAPDIRES" },
        { "NAZIONEDIRES", "NAZIONEDIRES" },
        { "SCIVILE", "SCIVILE" },
    };
    // Not among the mappings that load requires: importSubjects uses these pairs only when the
    // file has TIPODOC, and skips another column that is missing.
    const Mapping kDocument = {
        { "TIPODOCCCF", "TIPODOC" },
        { "NUMDOCCCF", "NUMDOC" },
        { "AUTDOCCCF", "RILASCIATARIODOC" },
        { "DATADOCCCF", "DATADOC" },
        { "DATASCADENZACCF", "VALIDITADOC" },
    };

    /// The first source field of \a mappings that \a file lacks, or empty.
    QString missingField(const DataSet& file, std::initializer_list<const Mapping*> mappings)
    {
        for (const Mapping* mapping : mappings) {
            for (const auto& [to, from] : *mapping) {
                if (!file.findField(QLatin1String(from)))
                    return QLatin1String(from);
            }
        }
        return {};
    }

    void assign(const DataSet& from, DataSet& to, const Mapping& mapping)
    {
        for (const auto& [target, source] : mapping) {
            dataset::Field* t = to.findField(QLatin1String(target));
            const dataset::Field* s = from.findField(QLatin1String(source));
            // A field that the target lacks is skipped without an error; a missing source field
            // has already been refused by load.
            if (t && s)
                t->setValue(s->value());
        }
    }

    Result load(const QString& path, DataSet& file, std::initializer_list<const Mapping*> required)
    {
        Result result = readExchangeFile(path, file);
        if (result.outcome != Outcome::Imported)
            return result;
        // Reached with at least one record. Only the separate file dataset has been filled so far,
        // so a refusal leaves the target table as it was.
        const QString missing = missingField(file, required);
        if (!missing.isEmpty())
            return { Outcome::Refused, 0, QStringLiteral("manca il campo ") + missing };
        return result;
    }

    Result withTable(const QString& path, DataSet& target, const Mapping& mapping, bool append)
    {
        DataSet file;
        Result result = load(path, file, { &mapping });
        if (result.outcome != Outcome::Imported)
            return result;
        dataset::ControlsDisabler suspended(target);
        for (file.first(); !file.eof(); file.next()) {
            // With append false, a target that has a record is edited in place. Two records in the
            // file therefore both land on one record and the second one's mapped values remain,
            // while unmapped fields keep theirs.
            if (append || target.isEmpty())
                target.append();
            else
                target.edit();
            assign(file, target, mapping);
            target.post();
        }
        return result;
    }

} // namespace

QString exchangeFilePath()
{
    const QString found = casefolder::findFileIgnoringCase(Settaggi::cTempPath, kFileName);
    return found.isEmpty() ? QDir(Settaggi::cTempPath).filePath(kFileName) : found;
}

bool utilityStopped()
{
    const QString utility = QStringLiteral("DIDEDURA.EXE");
    if (VerificaProcessoAttivo(utility))
        ChiudiSetPoint([](const QString& text) { return ChiediOkAnnulla(text); },
            [](const QString& text) { MostraMessaggio(text); });
    // Asked afresh, since the user may have declined or the process may have survived the attempt.
    return !VerificaProcessoAttivo(utility);
}

Result readExchangeFile(const QString& path, DataSet& out)
{
    struct stat info
    {
    };
    // lstat describes a link itself, whereas stat would describe its target; a link thus fails the
    // regular-file test below.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return { Outcome::NoFile, 0, {} };
    if (!S_ISREG(info.st_mode))
        return { Outcome::Refused, 0, QStringLiteral("non è un file regolare") };
    if (info.st_uid != ::geteuid())
        return { Outcome::Refused, 0, QStringLiteral("il file appartiene a un altro utente") };
    // Tested before parsing, so an oversized file is not loaded at all. Exactly 5 * 1024 * 1024 =
    // 5242880 bytes still pass.
    if (info.st_size > kMaxFileSize)
        return { Outcome::Refused, 0, QStringLiteral("il file è troppo grande") };
    try {
        out.loadFromFile(path);
    } catch (const dataset::DataSetError& e) {
        return { Outcome::Refused, 0, e.message() };
    }
    if (out.isEmpty())
        return { Outcome::Empty, 0, {} };
    return { Outcome::Imported, out.recordCount(), {} };
}

Result importSubjects(const QString& path, DataSet& soggetti)
{
    DataSet file;
    // All three mappings are required at once: a file with natural persons alone still needs
    // PARTITAIVA, and one with legal persons alone still needs DDINAS.
    Result result = load(path, file, { &kSubjectCommon, &kLegalPerson, &kNaturalPerson });
    if (result.outcome != Outcome::Imported)
        return result;
    // Optional columns, looked up once because their presence is a property of the file and not of
    // a record.
    const bool legali = file.findField(QStringLiteral("LEGALI")) != nullptr;
    const bool document = file.findField(QStringLiteral("TIPODOC")) != nullptr;
    dataset::ControlsDisabler suspended(soggetti);
    for (file.first(); !file.eof(); file.next()) {
        soggetti.append();
        assign(file, soggetti, kSubjectCommon);
        // The comparison is exact, so a different TIPOLOGIA, an empty one included, is handled as
        // a legal person. fieldByName can rely on the column because load has required it.
        const bool natural
            = file.fieldByName(QStringLiteral("TIPOLOGIA"))->asString() == QLatin1String("PERSONA FISICA");
        if (natural) {
            assign(file, soggetti, kNaturalPerson);
            if (dataset::Field* nation = soggetti.findField(QStringLiteral("NAZIONEDIRES"))) {
                // Reads back the value that assign has just copied. Empty, "Italia" and "ITALIA"
                // become "italiana"; "Francia" stays as it is.
                const QString value = nation->asString();
                if (value.isEmpty() || value.toUpper() == QLatin1String("ITALIA"))
                    nation->setValue(QStringLiteral("italiana"));
            }
        } else {
            assign(file, soggetti, kLegalPerson);
        }
        if (dataset::Field* tipo = soggetti.findField(QStringLiteral("TIPO")))
            tipo->setAsInteger(1);
        if (legali) {
            if (dataset::Field* t = soggetti.findField(QStringLiteral("LEGALI")))
                t->setValue(file.fieldByName(QStringLiteral("LEGALI"))->asString());
        }
        if (document) {
            for (const auto& [target, source] : kDocument) {
                dataset::Field* t = soggetti.findField(QLatin1String(target));
                const dataset::Field* s = file.findField(QLatin1String(source));
                if (t && s)
                    t->setValue(s->value());
            }
        }
        soggetti.post();
    }
    return result;
}

Result importTechnician(const QString& path, DataSet& professionista)
{
    return withTable(path, professionista, kTechnician, false);
}

Result importTechnicians(const QString& path, DataSet& professionisti)
{
    return withTable(path, professionisti, kTechnician, true);
}

} // namespace companionexchange
