// Writes the seed corpus of each fuzz target into SEEDS_DIR/<target>/, from the fixtures the tests
// use: a new case folder and its saved document, hand-built archives of every name form, the
// surveys of every layout as page-text lines and, when reportlab is installed, as PDF files.

#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutFile.h"
#include "frame/core/Settaggi.h"
#include "importers/surveypdf/SurveyFixtures.h"
#include "platform/dataset/DataPacket.h"
#include "platform/isamtable/TableWriter.h"
#include "platform/zip/EntryName.h"
#include "platform/zip/RawZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Succeeds only if the file opens and every byte is accepted. WriteOnly on its own truncates, so a
// second run replaces the seeds of the first. The folder must already exist, because QFile does
// not create it.
bool put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers cannot
// tell the two apart.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

rawzip::Entry entry(const QByteArray& name, const QByteArray& data, bool deflated = false)
{
    rawzip::Entry e;
    e.name = name;
    e.data = data;
    e.deflated = deflated;
    return e;
}

bool zipSeeds(const QString& out, const QString& caseFolder, const QString& document)
{
    const QString perche = QStringLiteral("perch\u00e9 citt\u00e0.pdf");
    rawzip::Entry utf8 = entry(perche.toUtf8(), "pdf");
    // Bit 11 of the ZIP general purpose flags marks the entry name as UTF-8, which matches the
    // bytes given to this entry.
    utf8.flags = 0x800;
    rawzip::Entry field = entry(zipfile::encodeCp850(perche), "pdf", true);
    // The extra field is built from the CP850 name, so that name must be set first. The two names
    // differ on purpose: the field says "€", which CP850 lacks, where the header says "città", so
    // the name that comes out shows which of them was used.
    field.extra = rawzip::unicodePathField(field.name, QStringLiteral("perch\u00e9 \u20ac.pdf"));
    // The position in this list becomes the file number, from archive0.zip for the saved document
    // to archive4.zip for the archive without entries. The 4000 equal bytes give a very high
    // compression ratio, and the 0755 script matters because the zip target traps if an unpacked
    // file keeps an execute bit.
    const QList<QByteArray> archives = {
        contents(document),
        rawzip::build({ entry("DATI.XML", contents(caseFolder + "/DATI.XML"), true) }),
        rawzip::build({ entry("a.txt", "stored"), entry("b.txt", QByteArray(4000, 'b'), true), utf8, field }),
        rawzip::build({ rawzip::unixEntry("script.sh", "#!/bin/sh\n", S_IFREG | 0755),
            entry(zipfile::encodeCp850(QStringLiteral("$DOC$001-cort\u00e8.JPG")), "jpeg") }),
        rawzip::build({}),
    };
    for (qsizetype i = 0; i < archives.size(); ++i) {
        if (!put(QStringLiteral("%1/archive%2.zip").arg(out).arg(i), archives[i]))
            return false;
    }
    return true;
}

// Each case file that reads as a packet gives three seeds: DATI.XML, for example, is copied
// unchanged, rewritten as utf8-DATI.XML and converted to DATI.CDS in the binary folder.
bool packetSeeds(const QString& xmlOut, const QString& binaryOut, const QString& caseFolder)
{
    const QStringList names = QDir(caseFolder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QByteArray xml = contents(caseFolder + "/" + name);
        dataset::DataPacket packet;
        // A case file that is not a packet is passed over and does not count as a failure.
        if (!dataset::readPacket(xml, packet))
            continue;
        if (!put(xmlOut + "/" + name, xml)
            || !put(xmlOut + "/utf8-" + name, dataset::writePacket(packet, dataset::PacketFormat::XmlUtf8))
            || !put(binaryOut + "/" + QFileInfo(name).completeBaseName() + ".CDS",
                dataset::writePacket(packet, dataset::PacketFormat::Binary)))
            return false;
    }
    return true;
}

// One input of the file-table target: the DAT length, the DAT bytes, the BLB bytes.
QByteArray tableInput(const isamwriter::Table& table)
{
    QByteArray dat, blb;
    table.write(dat, blb);
    QByteArray out(4, '\0');
    // The target reads these four bytes as little-endian to find where the DAT part ends, so a DAT
    // of 300 bytes has to appear as 2C 01 00 00.
    isamwriter::putU32(out, 0, quint32(dat.size()));
    return out + dat + blb;
}

bool tableSeeds(const QString& out)
{
    isamwriter::Table subjects;
    subjects.columns
        = { { "IDUNICO", 7430 }, { "COGNOME", 1, 28 }, { "DDINAS", 2 }, { "STATO", 5 }, { "CALCCOD", 6 } };
    // Values are matched to the columns by position, so a new column needs a value at the same
    // place in each row. The second row has a null DDINAS.
    subjects.rows = { { 1, QStringLiteral("Rossi"), QDate(1950, 3, 14), 0, 1 },
        { 2, QStringLiteral("Verdi"), QVariant(), 2, 0 } };
    // Runs parallel to the rows: the first stays live and the second is marked deleted, so the
    // reader meets both kinds.
    subjects.deleted = { false, true };
    isamwriter::Table properties;
    properties.columns = { { "COMUNE", 1, 40 }, { "RENDITA", 7 }, { "VALORE", 5383 }, { "CALVAL", 4 },
        { "QUOTE", 7431 }, { "FOTO", 3 }, { "AGGIORNATO", 11 } };
    // A single row with one value per column; the 1200 characters for QUOTE and 600 bytes for FOTO
    // are much longer than anything in the subjects table.
    properties.rows = { { QStringLiteral("ROMA"), 1234.5, 0.0, true, QString(1200, QLatin1Char('q')),
        QByteArray(600, '\x7f'), 6.2e13 } };
    return put(out + "/subjects", tableInput(subjects)) && put(out + "/properties", tableInput(properties));
}

bool surveySeeds(const QString& linesOut, const QString& pdfOut)
{
    // Starts as a guess that PDFs can be drawn, and is cleared at the first drawing that fails.
    bool pdfs = QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable();
    for (const survey::Layout& layout : survey::layouts()) {
        const QString name = QString::fromLatin1(layout.name);
        const QStringList lines = survey::linesOf(survey::joined(layout.pages));
        if (!put(linesOut + "/" + name + ".txt", lines.join(QLatin1Char('\n')).toUtf8()))
            return false;
        QString error;
        // A failed drawing is reported but is not an error. Clearing the flag stops further
        // attempts, while the loop goes on writing the text seeds of the remaining layouts.
        if (pdfs && !testpdf::drawPages(layout.pages, pdfOut + "/" + name + ".pdf", &error)) {
            std::fprintf(stderr, "no survey PDF seeds: %s\n", qPrintable(error));
            pdfs = false;
        }
    }
    // Without a full set of drawn PDFs, a minimal stub goes into the PDF folder so that it is not
    // left empty, and its write decides the result.
    return pdfs || put(pdfOut + "/empty.pdf", "%PDF-1.4\n%%EOF\n");
}

} // namespace

// Exits with 2 on a wrong argument count, 1 when a folder, the fixture or a seed cannot be made,
// and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds SEEDS_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (const char* target : { "zip_fuzz", "xml_packet_fuzz", "binary_packet_fuzz", "isam_table_fuzz",
             "survey_pdf_fuzz", "survey_lines_fuzz" }) {
        if (!QDir().mkpath(out + "/" + target))
            return 1;
    }
    // Removed with everything in it when main returns; only what is written below the output
    // folder remains.
    QTemporaryDir work;
    const QString caseFolder = work.filePath("case");
    const QString document = work.filePath("Rossi.KR6");
    Settaggi::cTempPath = work.filePath("temp");
    QString error;
    // The order counts: the folders must exist before the case is created, and the case must be
    // complete before it is saved as the document that becomes archive0.zip.
    if (!QDir().mkpath(caseFolder) || !QDir().mkpath(Settaggi::cTempPath)
        || !CreaPraticaVuota(caseFolder, dataset::DataPacket {}, &error)
        || !SalvaDocumento(caseFolder, document, &error)) {
        std::fprintf(stderr, "cannot make the case fixture: %s\n", qPrintable(error));
        return 1;
    }
    // Stops at the first group that fails and leaves the seeds already written in place.
    if (!zipSeeds(out + "/zip_fuzz", caseFolder, document)
        || !packetSeeds(out + "/xml_packet_fuzz", out + "/binary_packet_fuzz", caseFolder)
        || !tableSeeds(out + "/isam_table_fuzz")
        || !surveySeeds(out + "/survey_lines_fuzz", out + "/survey_pdf_fuzz")) {
        std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
