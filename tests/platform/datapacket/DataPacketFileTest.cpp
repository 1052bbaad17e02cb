/*
 * Tests packets at the level of files: choosing the form from the file name, saving, loading, and
 * what remains on disk when a save fails. Most tests save samplePacket into a fresh temporary
 * folder, load it or read its raw bytes, and list the folder to catch stray files. The last test
 * leaves files aside and checks that the form is recognised from the first bytes.
 */
#include "PacketTestSupport.h"
#include "platform/dataset/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace dataset;

namespace {

DataPacket samplePacket(int rows)
{
    DataPacket packet;
    packet.fields = { integer(QStringLiteral("ORDINE")), autoInc(QStringLiteral("IDUNICO")),
        wideString(QStringLiteral("DESCRIZIONE"), 100), wideMemo(QStringLiteral("NOTE")),
        dec2(QStringLiteral("TOTALE")) };
    // AutoInc fields are written as read-only in every form, so the sample carries the flag
    // beforehand and can compare equal after loading.
    packet.fields[1].readOnly = true;
    for (int i = 1; i <= rows; ++i)
        packet.rows.append(
            { i, i, QString::fromUtf8("Servitù n. %1").arg(i), QStringLiteral("riga\r\nriga"), i * 10.5 });
    // One past the last number used: three rows give 4, and no rows give 1.
    packet.autoIncValue = rows + 1;
    return packet;
}

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct NameCase
{
    const char* name;
    const char* file;
    PacketFormat requested;
    PacketFormat expected;
};

// A name ending in .xml, in any case, turns a binary request into the plain XML form. A request
// for UTF-8 XML is kept whatever the name, and XML in the middle of a name, as in A.XML.CDS, has
// no effect.
const NameCase kNameCases[] = {
    { "xml_upper", "DATI.XML", PacketFormat::Binary, PacketFormat::XmlPlain },
    { "xml_lower", "/tmp/a/superfici.xml", PacketFormat::Binary, PacketFormat::XmlPlain },
    { "xml_mixed", "Schema.Xml", PacketFormat::Binary, PacketFormat::XmlPlain },
    { "cds_stays_binary", "OPZIONI.CDS", PacketFormat::Binary, PacketFormat::Binary },
    { "xml_inside_name", "A.XML.CDS", PacketFormat::Binary, PacketFormat::Binary },
    { "utf8_request_kept", "AUTOUPDATE.CDS", PacketFormat::XmlUtf8, PacketFormat::XmlUtf8 },
    { "utf8_request_on_xml_kept", "DATI.XML", PacketFormat::XmlUtf8, PacketFormat::XmlUtf8 },
};

class FormatForFileName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(FormatForFileName, Picks)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(formatForFileName(QString::fromUtf8(c.file), c.requested), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Names, FormatForFileName, ::testing::ValuesIn(kNameCases),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(PacketFile, SavesAndLoadsEveryForm)
{
    QTemporaryDir dir;
    const DataPacket packet = samplePacket(3);
    for (const PacketFormat form : { PacketFormat::XmlPlain, PacketFormat::XmlUtf8, PacketFormat::Binary }) {
        // The path is the same for the three forms, so the second and third saves also test
        // replacing an existing file.
        const QString path = dir.filePath(QStringLiteral("TABELLA.CDS"));
        QString error;
        ASSERT_TRUE(savePacketFile(path, packet, form, &error)) << error.toStdString();
        DataPacket back;
        ASSERT_TRUE(loadPacketFile(path, back, &error)) << error.toStdString();
        expectSamePacket(back, packet);
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("TABELLA.CDS") });
    }
}

TEST(PacketFile, BinaryRequestForAnXmlNameWritesThePlainForm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Superfici.xml"));
    ASSERT_TRUE(savePacketFile(path, samplePacket(1), PacketFormat::Binary));
    // The declaration without an encoding is what tells the plain form from the UTF-8 one.
    EXPECT_TRUE(readAll(path).startsWith(R"(<?xml version="1.0" standalone="yes"?>)"));
}

TEST(PacketFile, LoadErrorsNameTheFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("MANCANTE.XML"));
    DataPacket packet;
    QString error;
    EXPECT_FALSE(loadPacketFile(missing, packet, &error));
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();

    const QString garbage = dir.filePath(QStringLiteral("ROTTO.XML"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not a packet");
    // Closing flushes the bytes to disk before the file is loaded by name.
    f.close();
    EXPECT_FALSE(loadPacketFile(garbage, packet, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Formato del file non valido"))) << error.toStdString();
    // The message must carry both the reason and the path.
    EXPECT_TRUE(error.contains(garbage)) << error.toStdString();
}

TEST(PacketFile, FailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OPZIONI.CDS"));
    ASSERT_TRUE(savePacketFile(path, samplePacket(1), PacketFormat::XmlUtf8));
    const QByteArray before = readAll(path);

    // Make the write fail half-way, whoever runs the test (root ignores permissions): the file
    // size limit turns the write of a large packet into EFBIG.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Copying the old limits leaves the hard limit alone, so the soft limit can be raised again
    // afterwards.
    rlimit low = old;
    low.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. It has to be ignored before the limit drops, so that
    // the oversized write returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    QString error;
    // The result is only stored here: an assertion that returned early would leave the limit and
    // the signal handler changed for the rest of the process, and both are restored before the
    // checks.
    const bool saved = savePacketFile(path, samplePacket(2000), PacketFormat::XmlUtf8, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile salvare il file"))) << error.toStdString();
    // The old bytes must be intact, and the listing below shows that no partial file stayed
    // behind.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("OPZIONI.CDS") });
}

TEST(PacketFile, SaveIntoMissingFolderFails)
{
    QTemporaryDir dir;
    QString error;
    // The folders in the path do not exist, and saving must fail rather than create them.
    EXPECT_FALSE(savePacketFile(
        dir.filePath(QStringLiteral("no/such/DATI.XML")), samplePacket(1), PacketFormat::XmlPlain, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("DATI.XML"))) << error.toStdString();
}

TEST(ReadPacket, DetectsTheFormByItsFirstBytes)
{
    const DataPacket packet = samplePacket(2);
    for (const PacketFormat form : { PacketFormat::XmlPlain, PacketFormat::XmlUtf8, PacketFormat::Binary }) {
        DataPacket back;
        QString error;
        ASSERT_TRUE(readPacket(writePacket(packet, form), back, &error)) << error.toStdString();
        expectSamePacket(back, packet);
    }
    DataPacket back;
    QString error;
    // Nothing at all, plain text, three of the four magic bytes, and a UTF-8 byte order mark with
    // nothing after it: none is enough to identify a form.
    for (const QByteArray& bad :
        { QByteArray(), QByteArray("hello"), QByteArray("\x96\x19\xE0"), QByteArray("\xEF\xBB\xBF") }) {
        EXPECT_FALSE(readPacket(bad, back, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Formato del file non valido"))) << error.toStdString();
    }
}

} // namespace
