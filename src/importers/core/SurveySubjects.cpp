/*
 * Extracts persons from the text of a survey PDF and appends the selected ones to a data set. read
 * turns the PDF into lines, and readLines looks for lines that mention a birth, taking the tax
 * code from the line after. Each such line is consumed from left to right: surname, name, place
 * and date of birth, every step removing what it has read so that the next starts at the front.
 * The result is sorted by surname and name. appendSurveySubjects then writes one record for each
 * subject whose SELEZIONE is set, which the reading itself does not do.
 */
#include "importers/core/SurveySubjects.h"

#include "frame/core/TaxCodeCheck.h"
#include "importers/core/SurveyTextTerms.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/pdf/PdfPageText.h"

#include <QCollator>
#include <QSet>
#include <algorithm>

namespace {

// Expects text already in upper case, as the search is case-sensitive.
bool namesBirth(const QString& upper)
{
    return upper.contains(QLatin1String("NATO A")) || upper.contains(QLatin1String("NATA A"))
        || upper.contains(QLatin1String("NATO IN")) || upper.contains(QLatin1String("NATA IN"));
}

// Only the first occurrence goes: in "ROMA Mario nato a ROMA" the surname is removed and the place
// of birth stays.
QString removedFirst(const QString& text, const QString& part)
{
    if (part.isEmpty())
        return text;
    QString out = text;
    const qsizetype at = out.indexOf(part);
    if (at >= 0)
        out.remove(at, part.size());
    return out;
}

// The leading words written wholly in capitals (and apostrophes), joined by one blank.
QString capitalWords(const QString& value)
{
    QStringList words;
    for (const QString& word : value.split(u' ', Qt::SkipEmptyParts)) {
        // The second test refuses a word made of apostrophes alone. "DE ROSSI Mario" gives "DE
        // ROSSI", since "Mario" ends the run.
        const bool capitals = std::all_of(word.cbegin(), word.cend(), [](QChar c) {
            return c.isUpper() || c == u'\'';
        }) && std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isUpper(); });
        if (!capitals)
            break;
        words.append(word);
    }
    return words.join(u' ');
}

QString taxCode(const QString& nextValue)
{
    // A blank within the first 16 characters marks ordinary text, which yields an empty code.
    const QString code = nextValue.left(16);
    return !code.contains(u' ') && isValidTaxCode(code) ? code : QString();
}

} // namespace

bool SurveySubjectReader::read(const QString& fileName)
{
    PdfPageText pdf;
    QStringList lines;
    // If the file does not open, readLines still runs on an empty list, so subjects of an earlier
    // read are cleared.
    if (pdf.open(fileName))
        pdf.allLines(&lines, { MaxPages, MaxLines });
    return readLines(lines);
}

bool SurveySubjectReader::readLines(const QStringList& pageLines)
{
    m_subjects.clear();
    if (pageLines.size() > MaxLines)
        return false;
    QStringList lines;
    for (const QString& line : pageLines) {
        // Dropping empty lines makes i + 1 below the next line with text. A backtick becomes an
        // apostrophe because capitalWords would otherwise stop at it.
        if (!line.isEmpty())
            lines.append(QString(line).replace(u'`', u'\''));
    }
    QSet<QString> codes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString upper = SurveyTextTerms::upper(lines[i]);
        if (!namesBirth(upper) || upper.contains(QLatin1String("C.F.")))
            continue;
        const QString cf = i + 1 < lines.size() ? taxCode(SurveyTextTerms::value(lines[i + 1])) : QString();
        // The first subject with a given code wins. Those without a code are never compared, so
        // repeats of them stay in the list.
        if (!cf.isEmpty() && codes.contains(cf))
            continue;

        SurveySubject s;
        // Example: "ROSSI Mario nato a ROMA il 01/02/1960" gives COGNOME "ROSSI", NOME "MARIO",
        // LDINAS "ROMA" and the date 1 February 1960.
        QString v = SurveyTextTerms::value(lines[i]);
        s.COGNOME = capitalWords(v);
        v = removedFirst(v, s.COGNOME).trimmed();
        const qsizetype nat = v.indexOf(QLatin1String(" nat"));
        // The original spelling is kept apart from the upper-case NOME, because the removal below
        // must match the text exactly.
        const QString name = nat < 0 ? QString() : v.left(nat);
        s.NOME = SurveyTextTerms::upper(name);
        if (const qsizetype semicolon = s.NOME.indexOf(u';'); semicolon >= 0)
            s.NOME.truncate(semicolon);
        s.NOME = s.NOME.trimmed();
        v = removedFirst(v, name).trimmed();
        const QString upperV = SurveyTextTerms::upper(v);
        // Skips "nato in" (7 characters) or "nato a" (6).
        v = v.mid(
            upperV.contains(QLatin1String("NATO IN")) || upperV.contains(QLatin1String("NATA IN")) ? 7 : 6);
        const qsizetype il = v.indexOf(QLatin1String("il "));
        // il - 1 leaves out the blank before "il". Below 1 the length would be negative, and left
        // would return the whole text as the place.
        const QString place = il < 1 ? QString() : v.left(il - 1);
        s.LDINAS = place.trimmed();
        if (s.LDINAS == QLatin1String("ORTONOVO"))
            s.LDINAS = QStringLiteral("LUNI");
        else if (s.LDINAS == QLatin1String("SERMIDE"))
            s.LDINAS = QStringLiteral("SERMIDE E FELONICA");
        v = removedFirst(v, place + QLatin1String(" il ")).trimmed();
        // Text that does not parse gives an invalid date, and the subject is kept.
        s.DDINAS = QDate::fromString(v.left(10), QStringLiteral("dd/MM/yyyy"));
        s.CODICEFISCALE = cf;
        if (!cf.isEmpty())
            codes.insert(cf);
        m_subjects.append(s);
    }
    // A fixed Italian collation keeps the order independent of the system locale; subjects with
    // equal names stay in survey order.
    QCollator collator(QLocale(QLocale::Italian, QLocale::Italy));
    std::stable_sort(
        m_subjects.begin(), m_subjects.end(), [&collator](const SurveySubject& a, const SurveySubject& b) {
            if (const int c = collator.compare(a.COGNOME, b.COGNOME))
                return c < 0;
            return collator.compare(a.NOME, b.NOME) < 0;
        });
    return !m_subjects.isEmpty();
}

QString SurveySubjectReader::doneMessage() const
{
    return QStringLiteral(
        "Sono stati importati n. %1 soggetti.\r\n\r\nVerranno ora mostrati i dati rilevati al fine "
        "di effettuare il controllo, la selezione e l'inserimento dei dati")
        .arg(m_subjects.size());
}

QString SurveySubjectReader::noDataMessage()
{
    return QStringLiteral("Nessun dato relativo a soggetti è disponibile nel file selezionato");
}

int appendSurveySubjects(dataset::DataSet& SOGGETTI, const QList<SurveySubject>& subjects, int tipo)
{
    int appended = 0;
    for (const SurveySubject& s : subjects) {
        if (!s.SELEZIONE)
            continue;
        SOGGETTI.append();
        try {
            SOGGETTI.fieldByName(QStringLiteral("TIPO"))->setAsInteger(tipo);
            SOGGETTI.fieldByName(QStringLiteral("NATURA"))->setAsString(QStringLiteral("PERSONA FISICA"));
            SOGGETTI.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setAsString(s.COGNOME);
            SOGGETTI.fieldByName(QStringLiteral("NOME"))->setAsString(s.NOME);
            SOGGETTI.fieldByName(QStringLiteral("LDINAS"))->setAsString(s.LDINAS);
            // Without a valid date the field is left unset.
            if (s.DDINAS.isValid())
                SOGGETTI.fieldByName(QStringLiteral("DDINAS"))->setValue(s.DDINAS);
            SOGGETTI.fieldByName(QStringLiteral("CODFIS"))->setAsString(s.CODICEFISCALE);
            SOGGETTI.post();
        } catch (...) {
            // Ends the pending record before passing the exception on. Records posted in earlier
            // rounds are not undone here.
            SOGGETTI.cancel();
            throw;
        }
        ++appended;
    }
    return appended;
}
