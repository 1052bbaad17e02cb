/*
 * Checks how system information is read, laid out as rows and turned into text. One test feeds
 * fake processor and memory files to the reader; the others start from a hand-filled record, so
 * their expected strings do not depend on the machine. The row list is the fullest form, and the
 * ticket text and its percent-encoded variant are checked as reductions of it. Megabyte rounding
 * has its own parameterised test, because both the rows and the text show its result.
 */
#include "frame/core/InfoSistema.h"

#include "ServiceDialogsFixture.h"

#include <QUrl>

namespace {

class InfoSistemaTest : public ServiceDialogsFixture
{
protected:
    // Two processors share one model name, and the reader must return it once. MemFree differs
    // from MemAvailable, so a reader that took the wrong line would fail the test.
    void writeProc()
    {
        writeFile(path("proc/cpuinfo"),
            "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7 @ 2.80GHz\n\n"
            "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i7 @ 2.80GHz\n");
        writeFile(path("proc/meminfo"),
            "MemTotal:       16318480 kB\nMemFree:         1000000 kB\n"
            "MemAvailable:    8159240 kB\n");
    }
    static InfoSistema sample()
    {
        InfoSistema info;
        info.sistemaOperativo = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        info.cpu = QStringLiteral("Intel® Core™ #1 & più");
        info.memoriaTotale = 3221225472;
        // One and a half megabytes, 1572864 bytes, which the rows must show rounded up as "2 Mb.".
        // The total above is exactly 3072 times 1048576.
        info.memoriaDisponibile = 1048576 * 3 / 2;
        info.schermo = QSize(1920, 1080);
        info.versioneQt = QStringLiteral("6.4.2");
        info.kernel = QStringLiteral("linux 6.1.0-18-amd64");
        info.desktop = QStringLiteral("GNOME");
        return info;
    }
};

TEST_F(InfoSistemaTest, ReadsTheProcessorAndTheMemoryOfTheSystem)
{
    writeProc();
    const InfoSistema info = LeggiInfoSistema(path("proc"));
    EXPECT_EQ(info.cpu, "Intel(R) Core(TM) i7 @ 2.80GHz");
    EXPECT_EQ(info.memoriaTotale, qint64(16318480) * 1024);
    EXPECT_EQ(info.memoriaDisponibile, qint64(8159240) * 1024);
    EXPECT_TRUE(info.numeroSeriale.isEmpty());
    EXPECT_TRUE(info.servicePack.isEmpty());
    EXPECT_EQ(info.versioneQt, QString::fromLatin1(qVersion()));

    // Without the files the values stay empty rather than failing.
    const InfoSistema none = LeggiInfoSistema(path("nowhere"));
    EXPECT_TRUE(none.cpu.isEmpty());
    EXPECT_EQ(none.memoriaTotale, 0);
}

TEST_F(InfoSistemaTest, ListsTheRowsWithSeparators)
{
    QStringList rows;
    for (const auto& [caption, value] : righeInfoSistema(sample()))
        rows << caption + "=" + value;
    // A separator is a row with empty caption and value, so it appears here as a bare "=". The
    // serial number stays listed although its value is empty.
    EXPECT_EQ(rows,
        QStringList({ "Sistema operativo=Debian GNU/Linux 12 (bookworm)", "Numero seriale=", "=",
            "CPU=Intel® Core™ #1 & più", "Memoria totale=3072 Mb.", "Memoria disponibile=2 Mb.", "=",
            "Risoluzione schermo=1920 x 1080", "=", "Qt=6.4.2", "Kernel=linux 6.1.0-18-amd64",
            "Desktop=GNOME" }));
}

TEST_F(InfoSistemaTest, TextForATicketLeavesOutTheSerialAndTheSeparators)
{
    // Lines are joined by CR LF with none after the last one, so the text ends at "GNOME".
    EXPECT_EQ(testoInfoSistema(sample(), false),
        "Sistema operativo: Debian GNU/Linux 12 (bookworm)\r\nCPU: Intel® Core™ #1 & più\r\n"
        "Memoria totale: 3072 Mb.\r\nMemoria disponibile: 2 Mb.\r\nRisoluzione schermo: 1920 x 1080\r\n"
        "Qt: 6.4.2\r\nKernel: linux 6.1.0-18-amd64\r\nDesktop: GNOME");
}

TEST_F(InfoSistemaTest, TextForAMailLinkIsPercentEncodedWhole)
{
    const QString encoded = testoInfoSistema(sample(), true);
    EXPECT_TRUE(
        encoded.startsWith("Sistema%20operativo%3A%20Debian%20GNU%2FLinux%2012%20%28bookworm%29%0D%0ACPU"))
        << encoded.toStdString();
    // Left raw, any of these could cut or split the body of a mail link; the sample's CPU name
    // contains both "&" and "#".
    for (const char* raw : { " ", "&", "#", "\r", "\n", "?" })
        EXPECT_FALSE(encoded.contains(QLatin1String(raw))) << raw;
    EXPECT_FALSE(encoded.endsWith("%0D%0A"));
    EXPECT_EQ(QUrl::fromPercentEncoding(encoded.toLatin1()), testoInfoSistema(sample(), false));
    // Put into a mailto link, the body comes back whole.
    const QUrl link(QStringLiteral("mailto:assistenza@example.invalid?body=") + encoded);
    // The query is taken still encoded and mid(5) drops the leading "body=". Decoding only once
    // shows that nothing was encoded twice.
    EXPECT_EQ(QUrl::fromPercentEncoding(link.query(QUrl::FullyEncoded).mid(5).toLatin1()),
        testoInfoSistema(sample(), false));
}

struct MegabyteCase
{
    const char* name;
    qint64 bytes;
    const char* text;
};

class MegabyteTest : public ::testing::TestWithParam<MegabyteCase>
{
};

TEST_P(MegabyteTest, RoundsToWholeMegabytes)
{
    EXPECT_EQ(testoMegabyte(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

// The two middle cases sit on either side of half a megabyte: 524287 bytes give 0 and 524288 give
// 1. The names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Values, MegabyteTest,
    ::testing::Values(MegabyteCase { "zero", 0, "0 Mb." }, MegabyteCase { "below_half", 524287, "0 Mb." },
        MegabyteCase { "half_rounds_up", 524288, "1 Mb." },
        MegabyteCase { "sixteen_gigabytes", 17179869184, "16384 Mb." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersioneSistemaOperativo, IsNoWindowsFamilyOnLinux)
{
    EXPECT_EQ(VersioneSistemaOperativo(), "Unknown OS");
    EXPECT_EQ(cOSVersion(), "Unknown OS");
}

} // namespace
