/*
 * Checks the program update from parsing the version answer to handing over the downloaded
 * package. The dialog tests set up routes on a local HTTPS server, then call run, which queues a
 * script and blocks until the dialog closes. The string it returns is either the path of a checked
 * package or one of the words NOUPDATE and ANNULLAOP. A download counts only when its signature
 * matches, and the tests look into the updates folder afterwards, because any other ending must
 * leave it empty.
 */
#include "frame/core/AutoUpdate.h"

#include "WebServicesFixture.h"
#include "frame/RicercaAggiornamenti.h"
#include "ui_AutoUpdate.h"

#include <QPushButton>

using namespace autoupdate;

// Defines a member that the fixture's class only declares. It must stand outside the unnamed
// namespace, since a member can be defined only in a namespace that encloses its class.
QString WebServicesFixture::updatesFolder() { return cartellaAggiornamenti(); }

namespace {

// --- The answer of the version query -------------------------------------------------------------

struct AnswerCase
{
    const char* name;
    const char* body;
    // When false, the parser must return no value at all, and the two fields below are not looked
    // at.
    bool valid;
    const char* version = "";
    // Must be set in each valid row, because the test dereferences it without a check.
    std::optional<Esito> outcome = std::nullopt;
};

class VersionAnswerTest : public ::testing::TestWithParam<AnswerCase>
{
};

// Parsing and judging are separate steps: leggiRispostaVersione takes the text apart, and
// valutaRisposta compares the result with the running program.
TEST_P(VersionAnswerTest, ReadsWellFormedAnswersAndRefusesTheOthers)
{
    const auto answer = leggiRispostaVersione(GetParam().body);
    ASSERT_EQ(answer.has_value(), GetParam().valid);
    // A refused answer has nothing further to compare, and reading it would be undefined.
    if (!answer)
        return;
    EXPECT_EQ(answer->versione, GetParam().version);
    EXPECT_EQ(valutaRisposta(*answer), *GetParam().outcome);
}

// The running program is version 1.01b of 2020. The same year with 1.02 is a free update, 2021
// makes it a paid one, and 1.01a or 1.01b offers nothing. Empty pieces and a trailing line end are
// skipped. The version becomes part of a file name, so path characters and blanks are refused, and
// the link must be a full https address.
INSTANTIATE_TEST_SUITE_P(Answers, VersionAnswerTest,
    ::testing::Values(AnswerCase { "free_update", "ANNO=2020<br>VERSIONE=1.02<br>https://h/setup102.deb",
                          true, "1.02", Esito::Gratuito },
        AnswerCase { "paid_upgrade", "ANNO=2021<br>VERSIONE=1.02<br>https://h/s.deb", true, "1.02",
            Esito::APagamento },
        AnswerCase { "older_version", "ANNO=2020<br>VERSIONE=1.01a<br>https://h/s.deb", true, "1.01a",
            Esito::NessunAggiornamento },
        AnswerCase { "same_version_empty_pieces",
            "<br>ANNO=2020<br><br>VERSIONE=1.01b<br>https://h/s.deb\r\n", true, "1.01b",
            Esito::NessunAggiornamento },
        AnswerCase { "two_pieces", "ANNO=2020<br>VERSIONE=1.02", false },
        AnswerCase { "short_version_piece", "ANNO=2020<br>VERSIONE<br>https://h/s.deb", false },
        AnswerCase { "html_page", "<html><body>Errore</body></html>", false },
        AnswerCase { "version_with_path", "ANNO=2020<br>VERSIONE=../../x<br>https://h/s.deb", false },
        AnswerCase { "version_with_blank", "ANNO=2020<br>VERSIONE=1 02<br>https://h/s.deb", false },
        AnswerCase { "http_link", "ANNO=2020<br>VERSIONE=1.02<br>http://h/setup102.deb", false },
        AnswerCase { "relative_link", "ANNO=2020<br>VERSIONE=1.02<br>/setup102.deb", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoUpdateTexts, SizeNameAndProgressFollowTheLocale)
{
    // 2048000 / 1024 is 2000, written with a dot between the thousands.
    EXPECT_EQ(testoDimensione(2048000), "Dimensione del file: 2.000 Kb.");
    // The dot of the version is left out, so 1.02 becomes setup102.deb.
    EXPECT_EQ(nomeFileSetup("/c/updates", "1.02"), "/c/updates/setup102.deb");
    // The last argument is the elapsed time in milliseconds. Half of the file took 10 seconds, so
    // another 10 remain.
    EXPECT_EQ(testoProgresso(1024 * 1500, 1024 * 3000, 10000),
        "Download in corso (1.500 Kb. di 3.000 Kb.) - 00:00:10 al termine");
    // With nothing received there is no speed to calculate from, and the time left is shown as
    // zero.
    EXPECT_EQ(testoProgresso(0, 2048, 5000), "Download in corso (0 Kb. di 2 Kb.) - 00:00:00 al termine");
    // The path is lowered for display only; the file keeps its own name, so this text must not be
    // used to open it.
    EXPECT_EQ(
        testoFileSalvato("/home/Anna/Setup102.deb"), "Il file è stato salvato in: /home/anna/setup102.deb");
}

// --- The dialog against the test server ----------------------------------------------------------

class AutoUpdateDialogTest : public WebServicesFixture
{
public:
    /// A package of \a size bytes served at /dl/setup102.deb with its signature (\a goodSignature:
    /// of this content by the test's key; else of other content).
    void servePackage(qint64 size, bool goodSignature = true, QJsonObject route = {})
    {
        // Kept in the fixture so that a test can compare the saved file with what was served.
        m_package = QByteArray(size, 'p');
        const QString file = server().path("/setup102.deb");
        HttpsTestServer::writeFile(file, m_package);
        const QString signedFile = server().path("/signed.bin");
        // One extra byte is enough to give a well-formed signature that does not fit the package.
        HttpsTestServer::writeFile(signedFile, goodSignature ? m_package : m_package + "x");
        HttpsTestServer::writeFile(server().path("/setup102.deb.sig"), server().sign(signedFile).toBase64());
        // The caller's route may already hold settings that slow down or stall the transfer. Only
        // the package gets them; the signature is served normally.
        route.insert("file", file);
        server().setRoute("/dl/setup102.deb", route);
        server().setRoute("/dl/setup102.deb.sig", { { "file", server().path("/setup102.deb.sig") } });
    }
    void answerVersion(const QString& body, int status = 200)
    {
        server().setRoute("/velbin/update.aspx", { { "body", body }, { "status", status } });
    }
    // Takes the address from the running server; year 2020 and version 1.02 make the answer a free
    // update.
    QString freeUpdateBody() const
    {
        return "ANNO=2020<br>VERSIONE=1.02<br>" + server().url("/dl/setup102.deb");
    }

    /// Runs the dialog; \a work drives it.
    QString run(const std::function<void(TAutoUpdateForm&)>& work, bool automatic = false)
    {
        // Queued before the call below, which returns only after the dialog has closed. That also
        // keeps the captured reference to work valid.
        m_dialogs.onNext([&](QDialog& dialog) { work(static_cast<TAutoUpdateForm&>(dialog)); });
        return RicercaAggiornamenti(automatic);
    }
    static bool waitFor(const std::function<bool()>& condition, int ms = 8000)
    {
        return QTest::qWaitFor(condition, ms);
    }
    /// Forward from the welcome page, then waits for the check to end.
    static void check(TAutoUpdateForm& form)
    {
        form.ui()->btnAvanti->click();
        // Two texts belong to the running check. Any other ends the wait, including "Connessione
        // non disponibile", which does not begin with either of them.
        ASSERT_TRUE(waitFor([&] {
            const QString status = form.ui()->lblStato->text();
            return !status.startsWith("Connessione in corso")
                && !status.startsWith("Connessione disponibile");
        }));
    }
    // Hidden files are listed as well, so a partial download under a dotted name would not go
    // unnoticed.
    QStringList updateFiles() const { return QDir(updatesFolder()).entryList(QDir::Files | QDir::Hidden); }

    QByteArray m_package;
};

// Follows the whole successful path, then uses its result to test the hand-over to the desktop.
// The texts are copied out within the script, as the form is at hand only there.
TEST_F(AutoUpdateDialogTest, AFreeUpdateIsDownloadedCheckedAndReturned)
{
    answerVersion(freeUpdateBody());
    servePackage(2048000);
    QString statusAfterCheck, detail;
    const QString result = run([&](TAutoUpdateForm& form) {
        EXPECT_FALSE(form.ui()->lblAutomatico->isVisibleTo(&form));
        check(form);
        statusAfterCheck = form.ui()->lblStato->text();
        detail = form.ui()->lblDettaglio->text();
        EXPECT_TRUE(form.ui()->btnNovita->isVisibleTo(&form));
        form.ui()->btnNovita->click();
        form.ui()->btnAvanti->click();
        ASSERT_TRUE(waitFor([&] { return form.ui()->PageControl->currentWidget() == form.ui()->pageFine; }));
        // Goes through the same helper because the label shows the path in lower case, which need
        // not equal cFileName.
        EXPECT_EQ(form.ui()->lblFileSalvato->text(), testoFileSalvato(form.cFileName));
        // On the last page this button closes the dialog, and the path becomes the result of run.
        form.ui()->btnAvanti->click();
    });
    EXPECT_EQ(statusAfterCheck, "E' disponibile un aggiornamento gratuito alla versione 1.02");
    EXPECT_EQ(detail, "Dimensione del file: 2.000 Kb.");
    EXPECT_EQ(result, updatesFolder() + "/setup102.deb");
    QFile saved(result);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), m_package);
    // The package is data for the desktop's installer, so none of the execute permissions may be
    // set.
    EXPECT_FALSE(saved.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    // Exactly one file: the downloaded signature must not remain beside the package.
    EXPECT_EQ(updateFiles(), QStringList { "setup102.deb" });
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join('|').toStdString();

    // The query carried the program's product, version and year.
    const auto served = requests();
    // The version query comes first, then a HEAD request, which gives the size without fetching
    // the package, and the signature is fourth.
    ASSERT_GE(served.size(), 4);
    EXPECT_EQ(served[0]["path"].toString(), "/velbin/update.aspx?prodotto=31&versione=1.01b&anno=2020");
    EXPECT_EQ(served[1]["method"].toString(), "HEAD");
    EXPECT_EQ(served[3]["path"].toString(), "/dl/setup102.deb.sig");

    // The caller hands the package to the desktop and may end only when it was taken.
    EXPECT_TRUE(AvviaSetupScaricato(result));
    EXPECT_EQ(m_shell.opened(), QStringList { result });
    EXPECT_EQ(m_shell.openedUrls(), QList<QUrl> { QUrl("https://localhost/novita") });
    // From here the desktop reports a failure. The call must return false and name the package in
    // a box, so the user can still find it.
    m_shell.setResult(31);
    EXPECT_FALSE(AvviaSetupScaricato(result));
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_TRUE(m_boxes.shown()[0].text.contains(result));
    // The two words that stand for no package are not paths. They must give false and open
    // nothing.
    EXPECT_FALSE(AvviaSetupScaricato("NOUPDATE"));
    EXPECT_FALSE(AvviaSetupScaricato("ANNULLAOP"));
}

// The forward button starts the download, and the failed signature then closes the dialog by
// itself. The result is the same word as for a cancelled download, so a caller cannot take it for
// a path.
TEST_F(AutoUpdateDialogTest, APackageWithABadSignatureIsDeletedAndNeverReachesTheLastPage)
{
    answerVersion(freeUpdateBody());
    servePackage(50000, false);
    bool reachedLastPage = false;
    const QString result = run([&](TAutoUpdateForm& form) {
        check(form);
        form.ui()->btnAvanti->click();
        // The outcome of the wait is not checked here; the result below shows whether the dialog
        // ended as expected.
        waitFor([&] { return !form.isVisible(); });
        reachedLastPage = form.ui()->PageControl->currentWidget() == form.ui()->pageFine;
    });
    EXPECT_EQ(result, "ANNULLAOP");
    EXPECT_FALSE(reachedLastPage);
    EXPECT_TRUE(updateFiles().isEmpty()) << updateFiles().join(',').toStdString();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_TRUE(
        m_boxes.shown()[0].text.startsWith("Il file scaricato non porta una firma valida del produttore"));
}

struct RefusedCase
{
    const char* name;
    // Prepares the server or the settings for one row. The functions sit outside the fixture,
    // which is why its helpers are public.
    std::function<void(AutoUpdateDialogTest&)> serve;
    const char* message; ///< start of the error box, empty for none
};

// The fixture has no parameter of its own, so the parameter interface is added as a second base.
// This way the rows can use all the helpers of the dialog tests.
class AutoUpdateRefusalTest : public AutoUpdateDialogTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// Each of these ends on "Connessione non disponibile" with nothing downloaded.
TEST_P(AutoUpdateRefusalTest, EndsWithoutConnectionAndLeavesNoFile)
{
    // Must run before the dialog opens, since the check reads the routes and the settings.
    GetParam().serve(*this);
    QString status, cancelCaption;
    // Starts as the opposite of the expected value, so the check fails if the script did not get
    // that far.
    bool forwardEnabled = true;
    const QString result = run([&](TAutoUpdateForm& form) {
        check(form);
        status = form.ui()->lblStato->text();
        cancelCaption = form.ui()->btnAnnulla->text();
        forwardEnabled = form.ui()->btnAvanti->isEnabled();
        form.ui()->btnAnnulla->click();
    });
    EXPECT_EQ(status, "Connessione non disponibile");
    EXPECT_EQ(cancelCaption, "Chiudi");
    EXPECT_FALSE(forwardEnabled);
    EXPECT_EQ(result, "NOUPDATE");
    EXPECT_TRUE(updateFiles().isEmpty());
    // A HEAD request for the package is allowed, as some rows fail only there; a GET would mean
    // that a download had begun.
    for (const QJsonObject& request : requests())
        EXPECT_FALSE(request["method"].toString() == "GET" && request["path"].toString().startsWith("/dl/"))
            << request["path"].toString().toStdString();
    if (*GetParam().message) {
        ASSERT_EQ(m_boxes.shown().size(), 1);
        EXPECT_TRUE(m_boxes.shown()[0].text.startsWith(GetParam().message))
            << m_boxes.shown()[0].text.toStdString();
    } else {
        EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join('|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AutoUpdateRefusalTest,
    ::testing::Values(RefusedCase { "malformed_body",
                          [](AutoUpdateDialogTest& t) { t.answerVersion("ANNO=2020<br>1.02"); }, "" },
        RefusedCase {
            "status_500", [](AutoUpdateDialogTest& t) { t.answerVersion(t.freeUpdateBody(), 500); }, "" },
        RefusedCase { "http_link",
            [](AutoUpdateDialogTest& t) {
                // The package really is served, so the refusal must come from the http scheme and
                // not from a missing file.
                t.answerVersion("ANNO=2020<br>VERSIONE=1.02<br>http://localhost:"
                    + QString::number(t.server().port()) + "/dl/setup102.deb");
                t.servePackage(1000);
            },
            "" },
        RefusedCase { "redirect_to_http",
            [](AutoUpdateDialogTest& t) {
                t.answerVersion(t.freeUpdateBody());
                // The prefix catches the request for the package. The target is a plain http
                // address, and the dialog must stop at the redirect without following it.
                t.server().setRoute("/dl/", { { "redirect", "http://127.0.0.1:1/setup102.deb" } });
            },
            "Il sito ha rimandato a un indirizzo non sicuro" },
        RefusedCase { "stalled_answer",
            [](AutoUpdateDialogTest& t) {
                // The delay is longer than the client is willing to wait, so its own timeout ends
                // the check.
                t.server().setRoute("/velbin/update.aspx", { { "body", "ANNO=2020" }, { "delay", 5 } });
            },
            "Il sito non risponde" },
        RefusedCase { "untrusted_certificate",
            [](AutoUpdateDialogTest& t) {
                t.answerVersion(t.freeUpdateBody());
                // The settings name a certificate file that was not created, so the server's
                // certificate cannot be verified although the server itself answers.
                t.writeMachineSettings(t.server().host(), t.server().path("/missing.pem"));
            },
            "Il certificato del sito non è valido" },
        RefusedCase { "nothing_listening",
            [](AutoUpdateDialogTest& t) { t.writeMachineSettings("localhost:1"); },
            "Impossibile stabilire il collegamento al sito" }),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the dialog twice, first with a paid upgrade and then automatically with an older version.
// Both return NOUPDATE and differ in what the page offers.
TEST_F(AutoUpdateDialogTest, PaidUpgradesAndOlderVersionsOfferNoDownload)
{
    answerVersion("ANNO=2021<br>VERSIONE=1.02<br>" + server().url("/dl/setup102.deb"));
    QString status;
    bool forwardVisible = true;
    QString result = run([&](TAutoUpdateForm& form) {
        check(form);
        status = form.ui()->lblStato->text();
        // For a paid upgrade the button is hidden, not merely disabled as after a failed
        // connection.
        forwardVisible = form.ui()->btnAvanti->isVisibleTo(&form);
        form.ui()->btnAnnulla->click();
    });
    EXPECT_EQ(status, "E' disponibile un aggiornamento a pagamento alla v. 1.02");
    EXPECT_FALSE(forwardVisible);
    EXPECT_EQ(result, "NOUPDATE");

    answerVersion("ANNO=2020<br>VERSIONE=1.01a<br>" + server().url("/dl/setup102.deb"));
    QString caption;
    result = run(
        [&](TAutoUpdateForm& form) {
            // The note about the automatic check appears only when run is told so; the free update
            // test checks that it is absent otherwise.
            EXPECT_TRUE(form.ui()->lblAutomatico->isVisibleTo(&form));
            check(form);
            status = form.ui()->lblStato->text();
            caption = form.ui()->btnAnnulla->text();
            form.ui()->btnAnnulla->click();
        },
        true);
    EXPECT_EQ(status, "Nessun aggiornamento attualmente disponibile");
    // A check that worked but found nothing ends with "Fine"; one that failed shows "Chiudi".
    EXPECT_EQ(caption, "Fine");
    EXPECT_EQ(result, "NOUPDATE");
    EXPECT_TRUE(updateFiles().isEmpty());
}

// Two interrupted downloads in turn, one through the server falling silent and one through the
// user. In both cases the partial file must be gone.
TEST_F(AutoUpdateDialogTest, AStalledOrCancelledDownloadLeavesNoFile)
{
    answerVersion(freeUpdateBody());
    // The server sends 1000 of the 200000 bytes and then pauses for longer than the client waits.
    servePackage(200000, true, { { "stall_after", 1000 }, { "delay", 6 } });
    QString result = run([&](TAutoUpdateForm& form) {
        check(form);
        form.ui()->btnAvanti->click();
        // The flag drops when the transfer has ended, and the partial file must be removed by
        // then.
        ASSERT_TRUE(waitFor([&] { return !form.lDownloadInCorso; }));
        EXPECT_TRUE(form.ui()->btnAvanti->isEnabled());
        EXPECT_TRUE(updateFiles().isEmpty());
        form.ui()->btnAnnulla->click(); // asks; the default is Cancel, so the dialog stays
        EXPECT_TRUE(form.isVisible());
    });
    // (Closing the dialog at the end of the script asks once more.)
    ASSERT_GE(m_boxes.shown().size(), 2);
    EXPECT_TRUE(m_boxes.shown()[0].text.startsWith("Il sito non risponde"));
    EXPECT_EQ(m_boxes.shown()[1].text, "Annullare il download del service pack?");
    EXPECT_TRUE(updateFiles().isEmpty());

    m_boxes.clear();
    // In pieces of 4096 bytes the package takes 98 sends with a pause between them, which leaves
    // time to cancel in the middle.
    servePackage(400000, true, { { "chunk", 4096 }, { "pause", 0.05 } });
    result = run([&](TAutoUpdateForm& form) {
        check(form);
        form.ui()->btnAvanti->click();
        // Cancels only after data has arrived, so there is a partial file to remove.
        ASSERT_TRUE(waitFor([&] { return form.ui()->ProgressBarDownload->value() > 0; }));
        EXPECT_TRUE(form.ui()->lblStatoDownload->text().startsWith("Download in corso ("));
        // Replaces the default answer, which would keep the download running.
        m_boxes.answer(mrOk);
        form.ui()->btnAnnulla->click();
    });
    EXPECT_EQ(result, "ANNULLAOP");
    EXPECT_EQ(m_boxes.texts(), QStringList { "Annullare il download del service pack?" });
    // Lets the event loop run once more, so that late events of the stopped transfer would show up
    // as a file.
    QTest::qWait(50);
    EXPECT_TRUE(updateFiles().isEmpty()) << updateFiles().join(',').toStdString();
}

} // namespace
