/*
 * Prepares and interprets what a support ticket exchanges with the web service, but sends nothing
 * itself. The sign-in reply yields the customer code, which moduloTicket() puts into the form with
 * the problem text and, if there are files, the zip written by creaArchivio(). That function
 * reports the archive's size without comparing it with kDimensioneMassima, so the caller has to do
 * so before it builds the form. The functions keep no state between calls; the work folder and the
 * archive on disk are what they share.
 */
#include "frame/core/Assistenza.h"

#include "frame/core/ServizioWeb.h"
#include "platform/net/HttpsClient.h"
#include "platform/zip/EntryName.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QLocale>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <unistd.h>

namespace assistenza {

namespace {

    const QString kPercorso = QStringLiteral("/velbin/insertticket.aspx");

    // Encodes reserved characters too, so a value such as "a&b" becomes "a%26b" and cannot split
    // the query.
    QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

    QHttpPart textPart(const char* name, const QByteArray& value)
    {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
        part.setBody(value);
        return part;
    }

} // namespace

QUrl indirizzoLogin(const QString& host, const QString& email, const QString& password)
{
    QUrl url = net::HttpsClient::serviceUrl(host, kPercorso);
    // An invalid address is returned without a query, so the caller can test isValid().
    if (url.isValid())
        url.setQuery(QStringLiteral("mode=login&email=") + encoded(email) + QStringLiteral("&password=")
                + encoded(password),
            QUrl::StrictMode);
    return url;
}

QUrl indirizzoTicket(const QString& host)
{
    QUrl url = net::HttpsClient::serviceUrl(host, kPercorso);
    if (url.isValid())
        url.setQuery(QStringLiteral("mode=insert"));
    return url;
}

RispostaLogin interpretaRispostaLogin(int status, const QByteArray& body)
{
    // The outcome starts as Fallito, so each early return that leaves it alone reports a failure.
    RispostaLogin risposta;
    if (status != 200)
        return risposta;
    const QString text = QString::fromUtf8(body).trimmed();
    if (text == QLatin1String("NOLOGIN")) {
        risposta.esito = EsitoLogin::Rifiutato;
        return risposta;
    }
    // The whole body must be one number with at most one separator: "1.234,5" and an HTML page
    // both fail. Blanks inside are accepted only after the sign.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\s*[0-9]+([.,][0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return risposta;
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("\\s")));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // The C locale expects "." whatever the user's settings: "- 12,6" has become "-12.6" and ends
    // as -13.
    const double value = QLocale::c().toDouble(plain, &ok);
    // Below this bound a double still holds whole numbers exactly and qRound64() cannot overflow.
    if (!ok || std::abs(value) > 1e15)
        return risposta;
    risposta.esito = EsitoLogin::Accettato;
    risposta.codice = qRound64(value);
    return risposta;
}

QString testoProblema(const QString& titolo, const QString& descrizione, const QString& infoSistema)
{
    QString testo = descrizione;
    // Line ends are first reduced to LF; replacing LF directly would turn an existing CR LF into
    // CR CR LF.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    testo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return titolo + QStringLiteral(" v. ") + kVersioneProgramma + QStringLiteral("\r\n\r\n") + testo
        + QStringLiteral("\r\n\r\n") + infoSistema;
}

QString nomeArchivio(const QString& cartella, const QDateTime& quando)
{
    // pulisciCartellaLavoro() recognises archives by this "TICKET" prefix and ".ZIP" ending, so
    // they must change together. Two calls within the same second give the same name.
    return cartella + QStringLiteral("/TICKET_") + quando.date().toString(QStringLiteral("yyyy.MM.dd"))
        + QLatin1Char('_') + quando.time().toString(QStringLiteral("HH.mm.ss")) + QStringLiteral(".ZIP");
}

bool cartellaLavoroValida(const QString& cartella)
{
    // Guards the deletions in pulisciCartellaLavoro(). A link to a folder is refused, and the
    // canonical path also catches spellings of the root such as "/tmp/..".
    const QFileInfo info(cartella);
    return !cartella.isEmpty() && info.isAbsolute() && info.isDir() && !info.isSymLink()
        && QDir(cartella).canonicalPath() != QLatin1String("/") && info.ownerId() == uint(::getuid());
}

void pulisciCartellaLavoro(const QString& cartella)
{
    if (!cartellaLavoroValida(cartella))
        return;
    const QDir dir(cartella);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Upper-casing makes the match ignore case, so "ticket_a.zip" is deleted as well.
        const QString name = entry.fileName().toUpper();
        if (name.startsWith(QLatin1String("TICKET")) && name.endsWith(QLatin1String(".ZIP")))
            QFile::remove(entry.absoluteFilePath());
    }
    const QFileInfo staging(dir.filePath(QStringLiteral("TICKET")));
    // The link test must come first because isDir() follows links: a recursive removal would
    // otherwise empty the folder the link points to.
    if (staging.isSymLink())
        QFile::remove(staging.absoluteFilePath());
    else if (staging.isDir())
        QDir(staging.absoluteFilePath()).removeRecursively();
}

QStringList fileTrascinati(const QMimeData& data)
{
    QStringList candidates;
    // URLs take precedence; the text is read only when the drop has none.
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) {
            if (url.isLocalFile())
                candidates << url.toLocalFile();
        }
    } else if (data.hasText()) {
        for (QString line : data.text().split(QRegularExpression(QStringLiteral("\r?\n")))) {
            line = line.trimmed();
            if (line.startsWith(QLatin1String("file://")))
                line = QUrl(line).toLocalFile();
            if (!line.isEmpty())
                candidates << line;
        }
    }
    QStringList files;
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        // A relative path is dropped, as it would depend on the program's current folder.
        if (info.isAbsolute() && info.isFile())
            files << info.absoluteFilePath();
    }
    return files;
}

Archivio creaArchivio(const QStringList& files, const QString& archivio)
{
    Archivio result;
    QList<zipfile::WriteEntry> entries;
    QSet<QString> names;
    for (const QString& file : files) {
        const QFileInfo info(file);
        const QString name = info.fileName();
        QFile probe(file);
        // The first file of a name wins: after "Atto.pdf", an "ATTO.PDF" from another folder goes
        // to esclusi. The probe is opened only to prove that the file can be read and closes at
        // the end of the pass.
        if (names.contains(zipfile::caseInsensitiveKey(name)) || !info.isFile()
            || !zipfile::entryNameProblem(name).isEmpty() || !probe.open(QIODevice::ReadOnly)) {
            result.esclusi << file;
            continue;
        }
        names.insert(zipfile::caseInsensitiveKey(name));
        entries << zipfile::WriteEntry { name, info.absoluteFilePath(), {}, {} };
    }
    zipfile::AtomicArchiveWriter writer(archivio);
    // commit() runs only after a successful write; Replace::Yes lets it take the place of an
    // archive with the same name.
    if (!writer.write(entries) || !writer.commit(zipfile::AtomicArchiveWriter::Replace::Yes)) {
        result.errore = writer.errorString();
        return result;
    }
    result.ok = true;
    // The size is read after commit(), when the file stands under its final name.
    result.dimensione = QFileInfo(archivio).size();
    return result;
}

QString testoDimensioneEccessiva(qint64 bytes)
{
    // For example, 18350080 bytes give 17.5, written "17,5" under an Italian locale.
    const double mb = double(bytes) / 1024.0 / 1024.0;
    return QStringLiteral("La dimensione del file creato è pari a ") + QLocale().toString(mb, 'f', 1)
        + QStringLiteral(" Mb (superiore alla dimensione massima consentita di 16 Mb).\r\n\r\nIl ticket di "
                         "assistenza non verrà creato.");
}

QHttpMultiPart* moduloTicket(
    const QString& email, qint64 codice, const QString& problema, const QString& archivio)
{
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(textPart("email", email.toUtf8()));
    form->append(textPart("codicetessaro", QByteArray::number(codice)));
    form->append(textPart("prodotto", kCodiceProdotto.toUtf8()));
    QHttpPart text = textPart("problema", problema.toUtf8());
    text.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain; charset=utf-8"));
    text.setRawHeader("Content-Transfer-Encoding", "8bit");
    form->append(text);
    if (!archivio.isEmpty()) {
        // The form is the file's parent, so deleting the form also closes and frees the file. The
        // caller owns the returned form and must keep it until the request has finished.
        auto* file = new QFile(archivio, form);
        if (!file->open(QIODevice::ReadOnly)) {
            delete form;
            return nullptr;
        }
        QHttpPart part;
        // The archive's name is ours (TICKET_<date>_<time>.ZIP): nothing to quote in it.
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"allegato\"; filename=\"%1\"")
                .arg(QFileInfo(archivio).fileName()));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        // The part reads from the device while the form is being sent and does not own it, so the
        // file has to stay open until then.
        part.setBodyDevice(file);
        form->append(part);
    }
    return form;
}

QUrl linkEmail(const QString& indirizzo, const QString& titolo, const QString& corpoCodificato)
{
    const QString subject
        = QStringLiteral("Richiesta assistenza per ") + titolo + QStringLiteral(" v. ") + kVersioneProgramma;
    // The body is joined as it comes, since encoding it again would turn "%0D" into "%250D". The
    // address gets its "@" back after encoding.
    return QUrl(QStringLiteral("mailto:")
            + encoded(indirizzo).replace(QStringLiteral("%40"), QStringLiteral("@"))
            + QStringLiteral("?subject=") + encoded(subject) + QStringLiteral("&body=") + corpoCodificato,
        QUrl::StrictMode);
}

} // namespace assistenza
