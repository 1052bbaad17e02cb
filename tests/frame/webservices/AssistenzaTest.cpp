/*
 * Checks the technical assistance ticket from its text helpers up to the whole wizard. The
 * headless tests call the free functions directly, while the wizard tests run the real dialog
 * against a local HTTPS server. Those tests queue scripts first, one for each dialog in order of
 * appearance, then call MostraAssistenza, which blocks while the scripts click through the pages.
 * What was sent is then read back from the server's request list, and what the user saw from the
 * recorded boxes, captions and opened links. The temporary folder in Settaggi::cTempPath is shared
 * state, and the tests expect no ticket archive left in it.
 */
#include "frame/Assistenza.h"

#include "WebServicesFixture.h"
#include "frame/ConsensoTicket.h"
#include "frame/core/Assistenza.h"
#include "frame/core/InfoSistema.h"
#include "platform/zip/ZipArchive.h"
#include "support/ScriptedFileDialogs.h"
#include "ui_Assistenza.h"
#include "ui_ConsensoTicket.h"

#include <QCheckBox>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>

using namespace assistenza;

namespace {

// --- Headless routines ---------------------------------------------------------------------------

struct LoginCase
{
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    int status;
    const char* body;
    EsitoLogin outcome;
    // Stays 0 for answers that are not accepted, so those rows also check that no code leaks out
    // of a refused or failed login.
    qint64 code = 0;
};

// Carries no state of its own; it only ties the table of rows to the test body.
class LoginAnswerTest : public ::testing::TestWithParam<LoginCase>
{
};

// Feeds status and body straight to the parser, so no server or dialog is involved. All three
// outcomes are checked together with the code, because an outcome alone would not show a wrongly
// parsed number.
TEST_P(LoginAnswerTest, ReadsTheCustomerCode)
{
    const RispostaLogin answer = interpretaRispostaLogin(GetParam().status, GetParam().body);
    EXPECT_EQ(answer.esito, GetParam().outcome);
    EXPECT_EQ(answer.codice, GetParam().code);
}

// The body counts only with status 200: "4711" with status 500 is a failure. A number may carry
// blanks, a sign and a decimal comma and is rounded, so " +12,6\r\n" gives 13. NOLOGIN is a
// refusal by the service, while an HTML page or an empty body is a failure, even with status 200.
INSTANTIATE_TEST_SUITE_P(Answers, LoginAnswerTest,
    ::testing::Values(LoginCase { "plain_code", 200, "4711", EsitoLogin::Accettato, 4711 },
        LoginCase { "blanks_sign_and_decimal_comma", 200, " +12,6\r\n", EsitoLogin::Accettato, 13 },
        LoginCase { "refused", 200, "NOLOGIN", EsitoLogin::Rifiutato },
        LoginCase { "error_page_with_200", 200, "<html>Errore</html>", EsitoLogin::Fallito },
        LoginCase { "empty_body", 200, "", EsitoLogin::Fallito },
        LoginCase { "server_error", 500, "4711", EsitoLogin::Fallito }),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the exact texts, because they leave the program as mail, file names and messages. Line
// feeds become CRLF, and an empty line separates the header, the description and the system
// information.
TEST(TicketTexts, ProblemArchiveNameSizeAndMailLink)
{
    EXPECT_EQ(testoProblema("Ardevo", "Riga 1\nRiga 2", "CPU: x"),
        "Ardevo v. 1.01b\r\n\r\nRiga 1\r\nRiga 2\r\n\r\nCPU: x");
    // Each part of the time is padded to two digits, so 9:05:07 becomes 09.05.07 and names sort by
    // time.
    EXPECT_EQ(nomeArchivio("/w", QDateTime(QDate(2020, 3, 8), QTime(9, 5, 7))),
        "/w/TICKET_2020.03.08_09.05.07.ZIP");
    // 16777216 + 1048576 + 100000 is 17925792 bytes, which divided by 1048576 gives 17.095, shown
    // as 17,1 with the decimal comma.
    EXPECT_EQ(testoDimensioneEccessiva(16777216 + 1024 * 1024 + 100000),
        "La dimensione del file creato è pari a 17,1 Mb (superiore alla dimensione massima consentita di 16 "
        "Mb)."
        "\r\n\r\nIl ticket di assistenza non verrà creato.");
    // The product name is encoded here, so its "&" and "#" cannot end the subject early. The body
    // arrives already encoded and must go through unchanged: "%3A" has to stay "%3A" and not turn
    // into "%253A".
    const QUrl link = linkEmail("assistenza@example.test", "Ardevo & Co #1", "CPU%3A%20x%0D%0AKernel%3A%206");
    EXPECT_EQ(link.toString(QUrl::FullyEncoded),
        "mailto:assistenza@example.test?subject=Richiesta%20assistenza%20per%20Ardevo%20%26%20Co%20%231%20v.%"
        "201.01b"
        "&body=CPU%3A%20x%0D%0AKernel%3A%206");
}

class TicketFilesTest : public ::testing::Test
{
protected:
    // Creates the parent folders first, since the tests put files of equal names in different
    // subfolders. Returns the full path, which is the form the functions under test receive.
    QString file(const QString& rel, const QByteArray& content = "dati")
    {
        const QString path = m_dir.filePath(rel);
        QDir().mkpath(QFileInfo(path).absolutePath());
        HttpsTestServer::writeFile(path, content);
        return path;
    }
    QTemporaryDir m_dir;
};

// Covers the two forms a drop can take, plain text with one entry on each line and a list of URLs.
// The order of the drop is kept.
TEST_F(TicketFilesTest, DropsKeepOnlyExistingRegularFiles)
{
    const QString a = file("a/uno.txt");
    const QString b = file("b/due pdf.pdf");
    QMimeData text;
    // Of these entries only the first and the file URL survive. The empty line, the folder, the
    // device, the missing file and the relative path are all dropped; /dev/zero exists but is no
    // regular file, and reading it would not end.
    text.setText(a + "\r\n\r\n" + m_dir.path() + "\r\n/dev/zero\r\n" + m_dir.filePath("manca.txt") + "\r\n"
        + QUrl::fromLocalFile(b).toString() + "\r\nrelativo.txt");
    EXPECT_EQ(fileTrascinati(text), (QStringList { a, b }));
    QMimeData urls;
    // The web address is dropped because it is not local, and the folder because it is no file.
    urls.setUrls(
        { QUrl::fromLocalFile(b), QUrl("https://example.test/x"), QUrl::fromLocalFile(m_dir.path()) });
    EXPECT_EQ(fileTrascinati(urls), QStringList { b });
}

// An archive can still succeed when some files are left out; those are reported in esclusi, in the
// order they were given.
TEST_F(TicketFilesTest, TheArchiveHoldsOneFileOfEachNameAndSkipsUnreadableOnes)
{
    const QString first = file("a/relazione.txt", "primo");
    // Differs from the first name only in case, which is enough to count as the same name. The
    // earlier file wins.
    const QString second = file("b/RELAZIONE.txt", "secondo");
    const QString locked = file("c/chiuso.txt");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // The outcome of removing the permissions depends on the account running the test, so it is
    // measured and the expectations below follow it.
    const bool lockedReadable = QFile(locked).open(QIODevice::ReadOnly); // root reads it anyway
    const QString other = file("c/foto.jpg", "jpeg");
    const Archivio archive = creaArchivio({ first, second, locked, other }, m_dir.filePath("T.ZIP"));
    ASSERT_TRUE(archive.ok) << archive.errore.toStdString();
    QList<zipfile::EntryInfo> entries;
    ASSERT_TRUE(zipfile::listArchive(m_dir.filePath("T.ZIP"), entries));
    QStringList names;
    for (const auto& entry : entries)
        names << entry.name;
    QStringList expectedNames { "relazione.txt", "foto.jpg" };
    QStringList expectedLeftOut { second };
    // Position 1 is where the locked file belongs when it is readable: after relazione.txt and
    // before foto.jpg, as in the input list.
    if (lockedReadable)
        expectedNames.insert(1, "chiuso.txt");
    else
        expectedLeftOut << locked;
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(archive.esclusi, expectedLeftOut);
}

// --- The wizard against the test server ----------------------------------------------------------

struct Part
{
    // The raw header lines of one part, without the empty line that ends them.
    QByteArray headers;
    QByteArray body;
};

/// The parts of a multipart body, in order.
QList<Part> partsOf(const QJsonObject& request)
{
    const QString type = request["headers"].toObject()["Content-Type"].toString();
    // The delimiter in the body is the boundary from the header with two dashes in front. The
    // header may quote the value, so quotes are removed.
    const QByteArray boundary = "--" + type.section("boundary=", 1).remove('"').toLatin1();
    const QByteArray body = HttpsTestServer::bodyOf(request);
    QList<Part> parts;
    qsizetype at = body.indexOf(boundary);
    while (at >= 0) {
        const qsizetype start = at + boundary.size();
        // Two dashes right after the delimiter mark the end of the whole body.
        if (body.mid(start, 2) == "--")
            break;
        const qsizetype next = body.indexOf(boundary, start);
        // Skips the CRLF after the delimiter and leaves out the one before the next, hence 4 in
        // all. With "--b\r\nH: v\r\n\r\nx\r\n--b--", start is 3 and next is 16, so 9 bytes from
        // position 5 are taken: "H: v\r\n\r\nx".
        const QByteArray chunk = body.mid(start + 2, next - start - 4);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        // The first empty line separates headers from content; later ones belong to the content,
        // as in the problem text or an archive.
        parts << Part { chunk.left(split), chunk.mid(split + 4) };
        at = next;
    }
    return parts;
}

/// Ticks both statements of a ticket's consent and presses OK.
void giveConsent(QDialog& dialog)
{
    // The cast is unchecked, so this script must be queued exactly where the consent dialog is the
    // next one to open.
    auto& consent = static_cast<TConsensoTicketForm&>(dialog);
    consent.ui()->cbTicket1->setChecked(true);
    consent.ui()->cbTicket2->setChecked(true);
    consent.ui()->btnOK->click();
}

// Gives each wizard test a server that accepts the login with code 4711 and takes the ticket. A
// test that needs another answer sets the same route again, which replaces this one.
class TicketWizardTest : public WebServicesFixture
{
protected:
    void SetUp() override
    {
        WebServicesFixture::SetUp();
        // The route names only the start of the request; the real one goes on with the email and
        // the password.
        server().setRoute("/velbin/insertticket.aspx?mode=login", { { "body", "4711" } });
        server().setRoute("/velbin/insertticket.aspx?mode=insert", { { "body", "OK" } });
    }

    // Keeps the event loop running while it waits, without which neither the network replies nor
    // the page changes would arrive.
    static bool waitFor(const std::function<bool()>& condition, int ms = 8000)
    {
        return QTest::qWaitFor(condition, ms);
    }
    /// Waits for the sign-in page, signs in and describes the problem: the file page is shown.
    static void signInAndDescribe(TAssistenzaForm& form)
    {
        auto& ui = *form.ui();
        // An ASSERT here leaves only this helper, not the script that called it, so a failure can
        // bring further failures after it.
        ASSERT_TRUE(
            waitFor([&] { return ui.dxWizardControl->currentWidget() == ui.dxWizardControlPageLOGIN; }));
        EXPECT_EQ(ui.btnAvanti->text(), "&Login");
        // The address and the password hold characters with a meaning in a query string, so each
        // test that signs in this way also exercises the encoding.
        ui.editEmail->setText("anna+studio@example.test");
        ui.editPassword->setText("p&ss w#rd=è");
        ui.btnAvanti->click();
        ASSERT_TRUE(
            waitFor([&] { return ui.dxWizardControl->currentWidget() == ui.dxWizardControlPageTESTO; }));
        ui.cxMemoPROBLEMA->setPlainText("La stampa\nnon parte");
        ui.btnAvanti->click();
        // No waiting here: moving on from the description needs no server, so the page must have
        // changed when click returns.
        ASSERT_EQ(ui.dxWizardControl->currentWidget(), ui.dxWizardControlPageFILE);
    }
    // Returns the first POST in the list, or an empty object if there is none. The login does not
    // go out as a POST, so an empty result means that no ticket was sent.
    QJsonObject lastPost() const
    {
        for (const QJsonObject& request : requests()) {
            if (request["method"].toString() == "POST")
                return request;
        }
        return {};
    }
    // QDir matches name filters without regard to case, so "TICKET*" also finds the lower-case
    // file a test puts there. Folders are listed too, because a work folder may be left as well as
    // an archive.
    QStringList ticketArchives() const
    {
        return QDir(Settaggi::cTempPath)
            .entryList({ "TICKET*" }, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

// Follows the plain path from login to success and then reads both requests as the server got
// them. Without files, no consent dialog may open, which the single caption proves.
TEST_F(TicketWizardTest, ATicketWithoutFilesSendsTheFormInOrderWithoutAttachmentOrConsent)
{
    // Stale work files of an earlier ticket go when the wizard opens.
    HttpsTestServer::writeFile(Settaggi::cTempPath + "/ticket_2019.01.01_10.00.00.zip", "old");
    QDir().mkpath(Settaggi::cTempPath + "/TICKET");
    // Neither Accepted nor Rejected, so a script that never reaches its end cannot pass for a
    // result.
    int result = -1;
    m_dialogs.onNext([&](QDialog& dialog) {
        auto& form = static_cast<TAssistenzaForm&>(dialog);
        // The cleanup has to be done before the first page is used, so this is checked ahead of
        // the login.
        EXPECT_TRUE(ticketArchives().isEmpty());
        signInAndDescribe(form);
        EXPECT_EQ(form.nCodiceTessaro, 4711);
        // With no file in the list, the hint for dropping files takes the place of the grid.
        EXPECT_TRUE(form.ui()->lblTrascinaFile->isVisibleTo(&form));
        EXPECT_FALSE(form.ui()->cxGridFILETableView1->isVisibleTo(&form));
        form.ui()->btnInvia->click();
        waitFor([&] { return !form.isVisible(); });
        result = form.result();
    });
    MostraAssistenza();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(m_dialogs.captions(), QStringList { "Creazione ticket di assistenza tecnica" });
    EXPECT_EQ(m_boxes.texts(),
        QStringList {
            "Il tuo ticket è stato creato correttamente. Un nostro tecnico prenderà in carico la tua "
            "richiesta e ti risponderà nel più breve tempo possibile." });

    const auto served = requests();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(served.size(), 2);
    // Each value is encoded whole: "+", "&", "#", "=", a blank and "è" reach the server intact.
    EXPECT_EQ(served[0]["path"].toString(),
        "/velbin/"
        "insertticket.aspx?mode=login&email=anna%2Bstudio%40example.test&password=p%26ss%20w%23rd%3D%C3%A8");
    EXPECT_EQ(served[1]["path"].toString(), "/velbin/insertticket.aspx?mode=insert");
    const QList<Part> parts = partsOf(served[1]);
    // Four parts mean that no attachment part was added; with files there is a fifth.
    ASSERT_EQ(parts.size(), 4);
    const char* names[] = { "email", "codicetessaro", "prodotto", "problema" };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(parts[i].headers.contains(QByteArray("name=\"") + names[i] + "\""))
            << parts[i].headers.constData();
    EXPECT_EQ(parts[0].body, "anna+studio@example.test");
    EXPECT_EQ(parts[1].body, "4711");
    EXPECT_EQ(parts[2].body, "31");
    EXPECT_TRUE(parts[3].headers.contains("text/plain; charset=utf-8"));
    EXPECT_TRUE(parts[3].headers.contains("Content-Transfer-Encoding: 8bit"));
    // Only the beginning is compared, since the system information that follows differs from
    // machine to machine.
    EXPECT_TRUE(QString::fromUtf8(parts[3].body)
                    .startsWith("Ardevo v. 1.01b\r\n\r\nLa stampa\r\nnon parte\r\n\r\nSistema operativo: "));
    EXPECT_TRUE(ticketArchives().isEmpty());
}

// Three scripts run nested: the wizard's clicks on btnInvia open the consent dialog, which the
// second script cancels and the third accepts. Each click returns only when its consent dialog has
// closed, so the checks after it can be immediate.
TEST_F(TicketWizardTest, AttachedFilesNeedConsentAndTravelAsOneArchive)
{
    const QString first = path("a/relazione.txt");
    const QString second = path("b/relazione.txt");
    QDir().mkpath(path("a"));
    QDir().mkpath(path("b"));
    HttpsTestServer::writeFile(first, "primo");
    HttpsTestServer::writeFile(second, "secondo");
    ScriptedFileDialogs files;
    files.answerOpen(first);
    m_boxes.answer(mrOk); // the refusal of the first consent
    m_dialogs.onNext([&](QDialog& dialog) {
        auto& form = static_cast<TAssistenzaForm&>(dialog);
        signInAndDescribe(form);
        form.ui()->btnAggiungi->click();
        QMimeData drop;
        // The missing file must vanish without a message, leaving only the second file to be
        // added.
        drop.setText(second + "\r\n" + path("manca.txt"));
        form.aggiungiFile(fileTrascinati(drop));
        // The list holds paths, so both files stay in it; the clash of names is settled only when
        // the archive is made.
        EXPECT_EQ(form.elencoFile(), (QStringList { first, second }));
        EXPECT_TRUE(form.ui()->cxGridFILETableView1->isVisibleTo(&form));
        form.ui()->btnInvia->click(); // consent refused: nothing is sent
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.ui()->btnInvia->isEnabled());
        form.ui()->btnInvia->click(); // consent given
        waitFor([&] { return !form.isVisible(); });
    });
    m_dialogs.onNext([](QDialog& dialog) {
        auto& consent = static_cast<TConsensoTicketForm&>(dialog);
        // The same dialog serves tickets and remote assistance; the statements of the other use
        // must stay hidden.
        EXPECT_FALSE(consent.ui()->cbRemoto1->isVisibleTo(&consent));
        consent.ui()->cbTicket1->setChecked(true);
        consent.ui()->btnOK->click(); // one box only: refused, stays
        EXPECT_TRUE(consent.isVisible());
        consent.ui()->btnVisualizzaCondizioni->click();
        consent.ui()->btnAnnulla->click();
    });
    m_dialogs.onNext(giveConsent);
    MostraAssistenza();
    EXPECT_EQ(m_dialogs.captions(),
        (QStringList { "Creazione ticket di assistenza tecnica", "Consenso al trattamento dati",
            "Consenso al trattamento dati" }));
    ASSERT_GE(m_boxes.texts().size(), 2);
    EXPECT_EQ(m_boxes.texts()[0],
        "Per proseguire è necessario acconsentire alle condizioni per il trattamento dei dati.");
    // The second file of the same name is left out, and the user is told before sending.
    EXPECT_TRUE(m_boxes.texts()[1].startsWith("I seguenti file non saranno allegati al ticket"));
    EXPECT_TRUE(m_boxes.texts()[1].contains(second));

    EXPECT_EQ(m_shell.openedUrls(), QList<QUrl> { QUrl("https://localhost/condizioni") });
    const QList<Part> parts = partsOf(lastPost());
    // The four fields of a ticket without files, followed by the archive.
    ASSERT_EQ(parts.size(), 5);
    EXPECT_TRUE(parts[4].headers.contains("name=\"allegato\"; filename=\"TICKET_"));
    EXPECT_TRUE(parts[4].headers.contains("Content-Type: application/octet-stream"));
    // The received bytes go back to disk so that the zip reader can prove they arrived undamaged.
    HttpsTestServer::writeFile(path("sent.zip"), parts[4].body);
    QList<zipfile::EntryInfo> entries;
    ASSERT_TRUE(zipfile::listArchive(path("sent.zip"), entries));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, "relazione.txt");
    // Five bytes are "primo", the first file; "secondo" would be seven.
    EXPECT_EQ(entries[0].size, 5);
    EXPECT_TRUE(ticketArchives().isEmpty());
}

// Walks one wizard through a refused login, an empty description and a refused ticket, changing
// the server's answers between the steps. After each failure the user must be able to go on from
// the same page.
TEST_F(TicketWizardTest, AWrongPasswordKeepsWhatWasTypedAndARefusedTicketKeepsTheWizardOpen)
{
    server().setRoute("/velbin/insertticket.aspx?mode=login", { { "body", "NOLOGIN" } });
    m_dialogs.onNext([&](QDialog& dialog) {
        auto& form = static_cast<TAssistenzaForm&>(dialog);
        auto& ui = *form.ui();
        ASSERT_TRUE(
            waitFor([&] { return ui.dxWizardControl->currentWidget() == ui.dxWizardControlPageLOGIN; }));
        ui.editEmail->setText("anna@example.test");
        ui.editPassword->setText("sbagliata");
        ui.btnAvanti->click();
        ASSERT_TRUE(waitFor([&] { return !m_boxes.shown().isEmpty(); }));
        EXPECT_EQ(m_boxes.texts(), QStringList { "Indirizzo email o password non validi." });
        EXPECT_EQ(ui.dxWizardControl->currentWidget(), ui.dxWizardControlPageLOGIN);
        EXPECT_EQ(ui.editEmail->text(), "anna@example.test");
        EXPECT_EQ(ui.editPassword->text(), "sbagliata");

        // The later checks compare the whole list of boxes, so earlier ones must be cleared.
        m_boxes.clear();
        server().setRoute("/velbin/insertticket.aspx?mode=login", { { "body", "12" } });
        server().setRoute("/velbin/insertticket.aspx?mode=insert", { { "status", 500 } });
        ui.btnAvanti->click();
        ASSERT_TRUE(
            waitFor([&] { return ui.dxWizardControl->currentWidget() == ui.dxWizardControlPageTESTO; }));
        ui.btnAvanti->click(); // no description yet
        EXPECT_EQ(
            m_boxes.texts(), QStringList { "Descrivere in maniera dettagliata il problema riscontrato." });
        m_boxes.clear();
        ui.cxMemoPROBLEMA->setPlainText("Errore");
        ui.btnAvanti->click();
        ui.btnInvia->click();
        // The send button being enabled marks the end of the transfer, whatever its outcome.
        ASSERT_TRUE(waitFor([&] { return ui.btnInvia->isEnabled(); }));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(ui.dxWizardControl->isEnabled());
        // An answer with status 500 raises no message box, unlike the broken connection in the
        // next test.
        EXPECT_TRUE(m_boxes.shown().isEmpty());
    });
    MostraAssistenza();
}

// When the connection breaks, the user is asked whether to write a mail instead. Answering Yes
// opens a mail link that already holds the system information.
TEST_F(TicketWizardTest, ATransferFailureOffersAMailWithTheSystemInformation)
{
    // The server drops the connection instead of answering the ticket.
    server().setRoute("/velbin/insertticket.aspx?mode=insert", { { "close", true } });
    // Has to be set explicitly, because the box offers No as its default and would then open no
    // link.
    m_boxes.answer(mrYes);
    m_dialogs.onNext([&](QDialog& dialog) {
        auto& form = static_cast<TAssistenzaForm&>(dialog);
        signInAndDescribe(form);
        form.ui()->btnInvia->click();
        ASSERT_TRUE(waitFor([&] { return !m_boxes.shown().isEmpty(); }));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.ui()->btnAnnulla->isEnabled());
        EXPECT_FALSE(form.ui()->ProgressBarInvio->isVisibleTo(&form));
    });
    MostraAssistenza();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_TRUE(m_boxes.shown()[0].text.startsWith(
        "Errore in fase di creazione del ticket. La richiesta di assistenza NON è stata inviata.\r\n\r\n"));
    EXPECT_EQ(m_boxes.shown()[0].defaultButton, MessageButton::No);
    ASSERT_EQ(m_shell.openedUrls().size(), 1);
    const QString link = m_shell.openedUrls()[0].toString(QUrl::FullyEncoded);
    EXPECT_TRUE(link.startsWith(
        "mailto:assistenza@example.test?subject=Richiesta%20assistenza%20per%20Ardevo%20v.%201.01b"
        "&body=Sistema%20operativo%3A%20"))
        << link.toStdString();
    // The lines of the information stay separate in the link: this is an encoded CRLF followed by
    // "CPU: ".
    EXPECT_TRUE(link.contains("%0D%0ACPU%3A%20"));
}

// The size limit applies to the finished archive, so the check comes after the consent but before
// any transfer.
TEST_F(TicketWizardTest, AnArchiveAboveSixteenMegabytesIsRefusedBeforeSending)
{
    // Random bytes hardly compress, so the archive stays above the limit. The fixed seed gives the
    // same bytes on each run, and the size is a multiple of 4, so the 32-bit fill leaves no byte
    // unset.
    QByteArray noise(16777216 + 4096, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString big = path("grande.bin");
    HttpsTestServer::writeFile(big, noise);
    m_dialogs.onNext([&](QDialog& dialog) {
        auto& form = static_cast<TAssistenzaForm&>(dialog);
        signInAndDescribe(form);
        form.aggiungiFile({ big });
        form.ui()->btnInvia->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.ui()->btnInvia->isEnabled());
        EXPECT_TRUE(form.ui()->btnIndietro->isEnabled());
    });
    m_dialogs.onNext(giveConsent);
    MostraAssistenza();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    // The file is 16781312 bytes, about 16.004 Mb, so the message rounds to 16,0 although the
    // limit is exceeded.
    EXPECT_TRUE(m_boxes.shown()[0].text.startsWith("La dimensione del file creato è pari a 16,0 Mb"))
        << m_boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(lastPost().isEmpty());
    EXPECT_TRUE(ticketArchives().isEmpty());
}

// Ticks the statements one at a time and presses OK after each. The first two attempts are refused
// with a box each, and only the third closes the dialog.
TEST(ConsentDialog, RemoteAssistanceNeedsAllThreeStatements)
{
    ScriptedMessageBoxes boxes;
    ScriptedModalDialogs dialogs;
    dialogs.onNext([&](QDialog& dialog) {
        auto& consent = static_cast<TConsensoTicketForm&>(dialog);
        auto& ui = *consent.ui();
        EXPECT_FALSE(ui.cbTicket1->isVisibleTo(&consent));
        for (QCheckBox* box : { ui.cbRemoto1, ui.cbRemoto2 }) {
            box->setChecked(true);
            ui.btnOK->click();
            EXPECT_TRUE(consent.isVisible());
        }
        ui.cbRemoto3->setChecked(true);
        ui.btnOK->click();
    });
    EXPECT_TRUE(ChiediConsenso(true));
    EXPECT_EQ(boxes.shown().size(), 2);
    dialogs.onNext(
        [](QDialog& dialog) { static_cast<TConsensoTicketForm&>(dialog).ui()->btnAnnulla->click(); });
    EXPECT_FALSE(ChiediConsenso(true));
}

// With the work path empty, the wizard must stop with a single message and open no dialog.
TEST(TicketWizardWorkPath, DoesNotOpenWithoutAPrivateWorkPath)
{
    ScriptedMessageBoxes boxes;
    ScriptedModalDialogs dialogs;
    const QString saved = Settaggi::cTempPath;
    Settaggi::cTempPath.clear();
    MostraAssistenza();
    // Restored before the checks, because an ASSERT that fails would leave the test early and the
    // other tests read the same setting.
    Settaggi::cTempPath = saved;
    EXPECT_TRUE(dialogs.captions().isEmpty());
    ASSERT_EQ(boxes.shown().size(), 1);
}

} // namespace
