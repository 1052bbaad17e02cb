#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace dataset {
class DataSet;
}

/// A natural person named by a survey.
struct SurveySubject
{
    QString COGNOME; ///< surname, as the survey writes it (upper case)
    QString NOME; ///< first name, upper case
    QDate DDINAS; ///< date of birth; null when the survey's date did not convert
    QString LDINAS; ///< place of birth
    QString CODICEFISCALE; ///< tax code; empty when the survey gave none that checks
    bool SELEZIONE = false; ///< the tick; unticked when read

    friend bool operator==(const SurveySubject&, const SurveySubject&) = default;
};

/**
 * Reader of the persons a cadastral survey PDF names, from its page text (PdfPageText lines,
 * `x,y,#RRGGBB,size,"font","text"`; the value of a line is its last field without quotes).
 *
 * A line whose upper-cased text holds "NATO A", "NATA A", "NATO IN" or "NATA IN" and not "C.F."
 * names a person; the next line's value starts with the tax code. The person's value reads
 * surname, name, place and date of birth.
 *
 * Before/after: "ROSSI Mario nato a ROMA il 01/01/1950" followed by "RSSMRA50A01H501Q" gives
 * ROSSI / MARIO / ROMA / 1 January 1950 / RSSMRA50A01H501Q.
 *
 * - The surname is the leading words written wholly in capitals (accented ones included, and
 *   apostrophes): "DE LUCA Anna" gives DE LUCA, "CANTÙ Marco" gives CANTÙ. A word is never cut.
 * - The tax code is the first 16 characters of the next line's value when they hold no blank and
 *   their last one is the control letter of the others; anything else gives no tax code.
 * - A person whose tax code was read before is listed once; persons without a code never merge.
 * - Born in ORTONOVO is listed as LUNI, in SERMIDE as SERMIDE E FELONICA.
 *
 * The persons come sorted by surname and name (Italian collation), then in reading order.
 */
class SurveySubjectReader
{
public:
    static constexpr int MaxPages = 500;
    static constexpr qsizetype MaxLines = 200000;

    /// Reads the survey PDF \a fileName; true when it names at least one person.
    bool read(const QString& fileName);
    /// Applies the rules to page-text lines already extracted (all pages, in order).
    bool readLines(const QStringList& lines);

    const QList<SurveySubject>& subjects() const { return m_subjects; }
    QList<SurveySubject>& subjects() { return m_subjects; }

    /// "Sono stati importati n. <n> soggetti." and the notice that they are shown for checking;
    /// the message routine adds the final ".".
    QString doneMessage() const;
    /// "Nessun dato relativo a soggetti è disponibile nel file selezionato".
    static QString noDataMessage();

private:
    QList<SurveySubject> m_subjects;
};

/**
 * Appends the ticked \a subjects to the case's subjects (`SOGGETTI`) of the group \a tipo, each
 * a natural person (`NATURA` "PERSONA FISICA"): `COGNOME-RAGSOC`, `NOME`, `LDINAS`, `DDINAS` and `CODFIS`;
 * each gets a fresh `IDUNICO` when it is posted. Returns the number appended; a failure of the dataset layer
 * stops and is thrown on.
 */
int appendSurveySubjects(dataset::DataSet& SOGGETTI, const QList<SurveySubject>& subjects, int tipo);
