/*
 * Rebuilds survey rows from the text lines of a PDF, telling cells apart by the position each line
 * carries. read(), readData() and readLines() all end in finish(), which prepares the lines, runs
 * SurveyRules over them and replaces the rows of the previous read. The rules visit the lines in
 * order and keep the current municipality, section and register from the headings. A sheet number
 * in the column expected for that register then starts a walk ahead that fills one or more rows
 * until the next sheet cell. unitCount(), errorString() and doneMessage() are worked out from the
 * stored rows.
 */
#include "SurveyPdfReader.h"

#include "importers/core/CadastralSectionLookup.h"
#include "importers/core/SurveyTextTerms.h"
#include "platform/pdf/PdfPageText.h"

#include <algorithm>

namespace {

const QString kJoinedNote = QStringLiteral("Graffato al precedente progressivo");
const QString kFullOwnership = QStringLiteral("PIENA PROPRIETA'");

// Land areas and incomes of one portion of a parcel.
struct Portion
{
    qint64 hectares = 0;
    qint64 ares = 0;
    qint64 centiares = 0;
    double dominical = 0;
    double agrarian = 0;

    // In square metres: 1 hectare, 2 ares and 3 centiares give 10000 + 200 + 3 = 10203.
    qint64 surface() const { return hectares * 10000 + ares * 100 + centiares; }
};

// One pass of the rules over the lines. Every walk over the cells of a unit or parcel starts at the
// line that opens it and stops at the line that opens the next one; the outer loop still visits every
// line, so headings inside a walk take effect once the walk is over.
class SurveyRules
{
public:
    SurveyRules(
        const QStringList& lines, const SurveyTextTerms& terms, const CadastralSectionLookup* sections)
        : m_lines(lines)
        , m_terms(terms)
        , m_sections(sections)
    {
    }

    QList<SurveyRow> run();
    bool perImmobile() const { return lPerImmobile; }

private:
    // Lines outside the text fail every test and have an empty value.
    bool col(qsizetype k, int n, double min, double max) const
    {
        return k >= 0 && k < m_lines.size() && m_terms.columnTest(m_lines.at(k), n, min, max);
    }
    QString value(qsizetype k) const
    {
        return k >= 0 && k < m_lines.size() ? SurveyTextTerms::value(m_lines.at(k)) : QString();
    }

    void municipalityHeading(const QString& line, const QString& upper);
    void registerHeading(const QString& line, const QString& upper);
    void buildingUnit(qsizetype i, const QString& sheet);
    void landParcelPerSoggetto(qsizetype i, const QString& sheet);
    void landParcelPerImmobile(qsizetype i, const QString& sheet);

    qsizetype appendRow(const QString& catasto);
    qsizetype appendBuildingRow(const QString& section, const QString& sheet, bool joined);
    qsizetype appendLandRow(const QString& sheet);
    void addressCell(qsizetype k);
    double income(const QString& line, bool* ok) const;

    // Held by reference, as are the terms: both must outlive this object, which finish() ensures
    // by keeping them as locals around run().
    const QStringList& m_lines;
    const SurveyTextTerms& m_terms;
    const CadastralSectionLookup* m_sections;
    QList<SurveyRow> m_rows;

    // Reading state, all empty at the start.
    bool lPerImmobile = false;
    QString cComune;
    QString cSezione;
    QString cCatasto;
    QString cCodiceSezione;
    // Shared state: buildingUnit() clears it, addressCell() builds it up, and run() reads what the
    // last building walk left in it.
    QString cIndirizzo;
    bool lVariazione = false;
};

QList<SurveyRow> SurveyRules::run()
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines.at(i);
        const QString upper = SurveyTextTerms::upper(line);

        // The layout is decided by a title within the first twenty lines and never switched back.
        // It selects which sheet column opens a land parcel.
        if (i < 20
            && (upper.contains(QLatin1String("VISURA PER IMMOBILE"))
                || upper.contains(QLatin1String("VISURA SINTETICA PER IMMOBILE"))))
            lPerImmobile = true;

        // Headings are handled before the sheet tests, because a row takes its municipality and
        // section from this state at the moment it is created.
        municipalityHeading(line, upper);
        registerHeading(line, upper);

        // A unit opens only on a number in this column, while a walk stops at any text there.
        // Cells that follow a non-numeric text are therefore ignored until the next sheet number.
        if (cCatasto == QLatin1String("CF") && col(i, 6, 114, 122)) {
            const QString sheet = value(i);
            if (m_terms.isNumber(sheet))
                buildingUnit(i, sheet);
        }
        // Land: the same sheet column opens and closes a parcel (see landParcelPerSoggetto).
        if (cCatasto == QLatin1String("CT") && !lPerImmobile && col(i, 5, 59.5, 71.5)) {
            const QString sheet = value(i);
            if (m_terms.isNumber(sheet))
                landParcelPerSoggetto(i, sheet);
        }
        // The two land columns, 59.5 to 71.5 and 72 to 78, do not overlap, and the layout flag
        // lets only one of them open parcels.
        if (cCatasto == QLatin1String("CT") && lPerImmobile && col(i, 5, 72, 78)) {
            const QString sheet = value(i);
            if (m_terms.isNumber(sheet))
                landParcelPerImmobile(i, sheet);
        }
    }

    // In this layout the last address read goes to the first row and the other rows lose theirs.
    // It is empty when no building unit was read.
    if (lPerImmobile && !m_rows.isEmpty()) {
        m_rows.first().UBICAZIONE = cIndirizzo;
        for (qsizetype r = 1; r < m_rows.size(); ++r)
            m_rows[r].UBICAZIONE.clear();
    }
    return m_rows;
}

// Recognises the full phrase anywhere, but a bare "COMUNE DI" only under stricter conditions; when
// these fail, the previous municipality and section stay in force.
void SurveyRules::municipalityHeading(const QString& line, const QString& upper)
{
    QString t;
    qsizetype p = upper.indexOf(QLatin1String("SITI NEL COMUNE DI"));
    if (p < 0)
        p = upper.indexOf(QLatin1String("SITE NEL COMUNE DI"));
    if (p >= 0) {
        // Skips the 18 characters of the phrase and the blank after it. The position was found in
        // the upper-case text but is used on the original, so both must have the same length.
        t = line.mid(p + 19, 99);
    } else {
        p = upper.indexOf(QLatin1String("COMUNE DI"));
        if (p < 0 || upper.contains(QLatin1String("PROVENIENTE"))
            || upper.contains(QLatin1String("TRASFERITO")) || !m_terms.columnTest(line, 6, 0, 500))
            return;
        t = line.mid(p + 10, 99);
    }

    // The name is what stands before the parenthesis; a heading without one sets an empty
    // municipality.
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    QString comune = paren >= 0 ? t.left(paren).trimmed() : QString();
    const QString upperComune = SurveyTextTerms::upper(comune);
    const qsizetype q = upperComune.indexOf(QLatin1String("SEZIONE DI"));
    if (q >= 0) {
        const qsizetype named = upperComune.indexOf(QLatin1String("SEZIONE DI "));
        // Read before the name is shortened in the next step. From "ALBA SEZIONE DI BORGO" the
        // section is "BORGO" and the municipality "ALBA".
        cSezione = named >= 0 ? comune.mid(named + 11, 99) : QString();
        comune = comune.left(q).trimmed();
    } else {
        cSezione.clear();
    }
    // Backquotes become apostrophes in both names, so that "SANT`ANGELO" matches tables that spell
    // it "SANT'ANGELO".
    cComune = comune.replace(QLatin1Char('`'), QLatin1Char('\''));
    cSezione.replace(QLatin1Char('`'), QLatin1Char('\''));
}

void SurveyRules::registerHeading(const QString& line, const QString& upper)
{
    if (upper.contains(QLatin1String("CATASTO DEI FABBRICATI"))
        || upper.contains(QLatin1String("CATASTO FABBRICATI"))) {
        cCatasto = QStringLiteral("CF");
        cCodiceSezione.clear();
        // The code is taken only when municipalityHeading() has already found a section.
        // buildingUnit() falls back on it for units without a section cell of their own.
        if (!cSezione.isEmpty()) {
            const qsizetype p = upper.indexOf(QLatin1String("(CODICE"));
            if (p >= 0)
                cCodiceSezione = line.mid(p + 12, 1);
        }
    }
    // The "COL CATASTO TERRENI" exclusion keeps a mere mention of the land register from switching
    // the reading of buildings to land rules.
    if ((upper.contains(QLatin1String("CATASTO DEI TERRENI"))
            || upper.contains(QLatin1String("CATASTO TERRENI")))
        && !upper.contains(QLatin1String("COL CATASTO TERRENI")))
        cCatasto = QStringLiteral("CT");
}

// Rows start ticked, with a 1/1 quota of full ownership. The result is an index, not a reference,
// because a later append can move the rows.
qsizetype SurveyRules::appendRow(const QString& catasto)
{
    SurveyRow row;
    row.PROG = int(m_rows.size()) + 1;
    row.IMPORT = true;
    row.SELEZIONE = true;
    row.CATASTO = catasto;
    row.DIVENDO = 1;
    row.DIVORE = 1;
    row.DIRITTO = kFullOwnership;
    row.COMUNE = cComune;
    row.GRAFFATO = 0;
    m_rows.append(std::move(row));
    return m_rows.size() - 1;
}

qsizetype SurveyRules::appendBuildingRow(const QString& section, const QString& sheet, bool joined)
{
    const qsizetype r = appendRow(QStringLiteral("CF"));
    SurveyRow& row = m_rows[r];
    row.SEZIONE = section;
    row.FOGLIO = sheet;
    if (joined) {
        row.GRAFFATO = 1;
        row.OSSERVAZIONI = kJoinedNote;
    }
    return r;
}

qsizetype SurveyRules::appendLandRow(const QString& sheet)
{
    const qsizetype r = appendRow(QStringLiteral("CT"));
    // The section is stored as its code, looked up by municipality and section name together. When
    // no code is found SEZIONE is left unset instead of taking the name.
    if (!cSezione.isEmpty() && m_sections) {
        const QString nome
            = SurveyTextTerms::upper(cComune.trimmed()) + QLatin1Char(' ') + cSezione.trimmed();
        const QString sigla = m_sections->sectionCode(nome);
        if (!sigla.isEmpty())
            m_rows[r].SEZIONE = sigla;
    }
    m_rows[r].FOGLIO = sheet;
    return r;
}

// Reports success through ok, so that an amount of 0 can be told from a line that holds no amount.
double SurveyRules::income(const QString& line, bool* ok) const
{
    *ok = false;
    if (!line.contains(QLatin1String("Euro")))
        return 0;
    const QString t = m_terms.incomeText(line);
    if (!m_terms.isNumber(t))
        return 0;
    *ok = true;
    return m_terms.toNumber(t);
}

void SurveyRules::buildingUnit(qsizetype i, const QString& sheet)
{
    // A unit of its own has a cell in the 34 to 42 column just before the sheet, or two lines
    // before it when a section cell stands between. Without one, the row is joined to the unit
    // above.
    const bool joined = !(col(i - 1, 5, 34, 42) || col(i - 2, 5, 34, 42));
    QString section;
    if (col(i - 1, 2, 68, 76)) {
        section = value(i - 1);
        // A note can fall in the section column; its heading word must not be taken for a section.
        if (SurveyTextTerms::upper(section) == QLatin1String("ANNOTAZIONE"))
            section.clear();
    }
    if (section.isEmpty())
        section = cCodiceSezione;

    // The flag and the address belong to one unit. Left set, the flag would make addressCell()
    // ignore every address cell of the next units.
    lVariazione = false;
    qsizetype r = appendBuildingRow(section, sheet, joined);
    cIndirizzo.clear();

    // A further parcel or subordinate closes the row so far and opens a joined row for it.
    const auto openJoinedRow = [&](bool keepParcel, const QString& v) {
        m_rows[r].UBICAZIONE = cIndirizzo;
        cIndirizzo.clear();
        // Copied out before the append below, which can move the rows. Given parcel 15 with sub 2,
        // a further sub 3 opens a joined row with parcel 15 and sub 3, while a further parcel 20
        // opens one with no sub.
        const QString foglio = m_rows.at(r).FOGLIO;
        const QString mappale = m_rows.at(r).MAPPALE;
        r = appendBuildingRow(section, foglio, true);
        if (keepParcel) {
            m_rows[r].MAPPALE = mappale;
            m_rows[r].SUB = v;
        } else {
            m_rows[r].MAPPALE = v;
        }
    };

    for (qsizetype k = i + 1; k < m_lines.size() && !col(k, 6, 114, 122); ++k) {
        const QString& line = m_lines.at(k);
        // Fetched again on each turn, because openJoinedRow() changes r and can move the rows; do
        // not use it after that call.
        SurveyRow& row = m_rows[r];
        if (col(k, 3, 162, 172) && !SurveyTextTerms::upper(line).contains(QLatin1String("COMPRENDE"))) {
            const QString v = value(k);
            if (m_terms.isParcelNumber(v)) {
                // The first parcel may have any form isParcelNumber() accepts, but only a plain
                // number opens a further joined row.
                if (row.MAPPALE.isEmpty())
                    row.MAPPALE = v;
                else if (m_terms.isNumber(v))
                    openJoinedRow(false, v);
            }
        } else if (col(k, 3, 204, 211)) {
            const QString v = value(k);
            if (m_terms.isNumber(v)) {
                if (row.SUB.isEmpty())
                    row.SUB = v;
                else
                    openJoinedRow(true, v);
            }
        } else if (col(k, 3, 235, 244)) {
            const QString v = value(k);
            if (m_terms.isNumber(v))
                row.ZONA = v;
        } else if (col(k, 3, 304, 312)) {
            row.CATEGORIA = value(k);
        } else if (col(k, 3, 349, 351)) {
            const QString v = value(k);
            if (m_terms.isNumber(v) || v == QLatin1String("U"))
                row.CLASSE = v;
        } else if (col(k, 3, 379, 390)) {
            // The whole text of the run, commas included ("5,5 vani").
            QString s = line.mid(line.indexOf(QLatin1String(",\"")) + 2);
            // Passes over the first quoted field and keeps all the rest, since splitting at commas
            // would break a text such as "5,5 vani".
            s = s.mid(s.indexOf(QLatin1String("\",")) + 2);
            s = SurveyTextTerms::withoutQuotes(s);
            // The first text found in this column wins; later ones are ignored.
            if (row.CONSISTENZA.isEmpty())
                row.CONSISTENZA = s;
        } else if (col(k, 3, 500, 517)) {
            // RENDITA is written only when an amount was read, so a unit without one keeps the
            // row's initial value. A later amount replaces an earlier one.
            bool ok = false;
            const double v = income(line, &ok);
            if (ok)
                row.RENDITA = v;
        } else if (line.startsWith(QLatin1String("562"))) {
            addressCell(k);
        } else if (line.startsWith(QLatin1String("32.00"))) {
            // Here the label and the address are separate lines, so the address is the value of
            // the next line; it replaces anything gathered so far.
            if (SurveyTextTerms::upper(value(k)) == QLatin1String("INDIRIZZO"))
                cIndirizzo = value(k + 1);
        }
    }

    // Cleaned only after the walk, when all pieces are joined. A text containing "DATA:" is
    // dropped as not being an address, and the result goes to the last row opened, since earlier
    // ones got theirs in openJoinedRow().
    cIndirizzo.remove(QLatin1Char(';'));
    cIndirizzo = cIndirizzo.trimmed();
    if (SurveyTextTerms::upper(cIndirizzo).contains(QLatin1String("DATA:")))
        cIndirizzo.clear();
    m_rows[r].UBICAZIONE = cIndirizzo;
}

void SurveyRules::addressCell(qsizetype k)
{
    const QString& line = m_lines.at(k);
    // A cell without a semicolon can only start an address; once there is one, only cells with a
    // semicolon may extend it.
    if (!line.contains(QLatin1Char(';')) && !cIndirizzo.isEmpty())
        return;
    QString a = value(k);
    const QStringList f = SurveyTextTerms::fields(line);
    if (f.size() > 6) {
        // A text with a comma was split; join its first two pieces again.
        a = SurveyTextTerms::withoutQuotes(f.at(5).trimmed() + QLatin1String(", ") + f.at(6).trimmed());
    }
    // From the first such text on, the remaining address cells of this unit are ignored, and the
    // address gathered before it is kept.
    if (!lVariazione && a.startsWith(QLatin1String("VARIAZIONE")))
        lVariazione = true;
    if (lVariazione)
        return;
    // The semicolon ends the useful part: "VIA PO" followed by "n. 3;piano 1" gives "VIA PO n. 3".
    const qsizetype semicolon = a.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        cIndirizzo = cIndirizzo.trimmed() + QLatin1Char(' ') + a.left(semicolon);
    else
        cIndirizzo = a;
}

void SurveyRules::landParcelPerSoggetto(qsizetype i, const QString& sheet)
{
    const qsizetype r = appendLandRow(sheet);
    // This reference stays valid through the walk, which appends no rows.
    SurveyRow& row = m_rows[r];
    Portion first;
    Portion second;

    for (qsizetype k = i + 1; k < m_lines.size() && !col(k, 5, 59.5, 71.5); ++k) {
        const QString& line = m_lines.at(k);
        // Area cells count for the first portion until a second quality has been read, and for the
        // second portion from then on.
        Portion& current = row.UBICAZIONE2.isEmpty() ? first : second;
        int whole = 0;
        if (col(k, 5, 96.3, 111)) {
            const QString v = value(k);
            if (m_terms.isParcelNumber(v))
                row.MAPPALE = v;
        } else if (col(k, 6, 142, 149)) {
            const QString v = value(k);
            if (m_terms.isNumber(v))
                row.SUB = v;
        } else if (col(k, 6, 188, 200)) {
            QString quality = value(k);
            // A quality may run over two lines. The second line is visited again on the next turn,
            // where the portion label required below normally keeps it from being taken for a
            // second quality.
            if (!quality.isEmpty() && col(k + 1, 6, 189, 201))
                quality += QLatin1Char(' ') + value(k + 1);
            QString portion;
            // The label stands on the line just before the quality and counts only when it is
            // exactly two characters long.
            if (col(k - 1, 6, 163, 166)) {
                portion = value(k - 1);
                if (portion.size() != 2)
                    portion.clear();
            }
            if (row.UBICAZIONE.isEmpty()) {
                row.UBICAZIONE = quality;
                if (!portion.isEmpty())
                    row.PORZIONE = portion;
            } else if (row.UBICAZIONE2.isEmpty() && !portion.isEmpty()) {
                row.UBICAZIONE2 = quality;
                row.PORZIONE2 = portion;
            }
        } else if (col(k, 6, 268, 273)) {
            // Several area cells of one portion are added up; a text that is not a whole number is
            // skipped.
            if (m_terms.isWholeNumber(value(k), &whole))
                current.hectares += whole;
        } else if (col(k, 6, 291, 294)) {
            if (m_terms.isWholeNumber(value(k), &whole))
                current.ares += whole;
        } else if (col(k, 6, 315, 318)) {
            if (m_terms.isWholeNumber(value(k), &whole))
                current.centiares += whole;
        } else if (col(k, 6, 384, 394)) {
            bool ok = false;
            const double v = income(line, &ok);
            if (ok) {
                // Incomes are shared out by order and not by portion: 10.50 and then 3.20 give
                // RENDITA 10.50 and RENDITA2 3.20. As long as the first is still 0, the next
                // amount goes there.
                if (first.dominical <= 0)
                    first.dominical += v;
                else
                    second.dominical = v;
            }
        } else if (col(k, 6, 456, 464)) {
            bool ok = false;
            const double v = income(line, &ok);
            if (ok) {
                if (first.agrarian <= 0)
                    first.agrarian += v;
                else
                    second.agrarian = v;
            }
        }
    }

    // The second portion's figures are written even when there is none, as 0 and not as null. A
    // reader of the row must also look at UBICAZIONE2 to know whether the portion exists.
    row.CONSISTENZA = SurveyTextTerms::surfaceText(first.surface());
    row.CONSISTENZA2 = SurveyTextTerms::surfaceText(second.surface());
    row.RENDITA = first.dominical;
    row.RAL = first.agrarian;
    row.RENDITA2 = second.dominical;
    row.RAL2 = second.agrarian;
}

void SurveyRules::landParcelPerImmobile(qsizetype i, const QString& sheet)
{
    const qsizetype r = appendLandRow(sheet);
    SurveyRow& row = m_rows[r];
    // This layout is read as a single portion, so all areas and incomes up to the next sheet cell
    // are added together, and no quality is read.
    Portion parcel;

    for (qsizetype k = i + 1; k < m_lines.size() && !col(k, 5, 72, 78); ++k) {
        const QString& line = m_lines.at(k);
        int whole = 0;
        if (col(k, 5, 117, 126)) {
            const QString v = value(k);
            if (m_terms.isNumber(v))
                row.MAPPALE = v;
        } else if (col(k, 6, 160, 167)) {
            const QString v = value(k);
            if (m_terms.isNumber(v))
                row.SUB = v;
        } else if (col(k, 6, 310, 320)) {
            if (m_terms.isWholeNumber(value(k), &whole))
                parcel.hectares += whole;
        } else if (col(k, 6, 330, 340)) {
            if (m_terms.isWholeNumber(value(k), &whole))
                parcel.ares += whole;
        } else if (col(k, 6, 350, 360)) {
            if (m_terms.isWholeNumber(value(k), &whole))
                parcel.centiares += whole;
        } else if (col(k, 6, 435, 444)) {
            bool ok = false;
            const double v = income(line, &ok);
            if (ok)
                parcel.dominical += v;
        } else if (col(k, 6, 515, 524)) {
            bool ok = false;
            const double v = income(line, &ok);
            if (ok)
                parcel.agrarian += v;
        }
    }

    row.CONSISTENZA = SurveyTextTerms::surfaceText(parcel.surface());
    row.RENDITA = parcel.dominical;
    row.RAL = parcel.agrarian;
}

} // namespace

SurveyPdfReader::SurveyPdfReader(const CadastralSectionLookup* sections, const QLocale& locale)
    : m_sections(sections)
    , m_locale(locale)
{
}

bool SurveyPdfReader::read(const QString& fileName)
{
    // A file that cannot be opened gives no lines. finish() still runs, so rows of an earlier read
    // are not left behind, and the result is false.
    PdfPageText pdf;
    QStringList lines;
    if (pdf.open(fileName))
        pdf.allLines(&lines, { MaxPages, MaxLines });
    return finish(lines);
}

bool SurveyPdfReader::readData(const QByteArray& data)
{
    PdfPageText pdf;
    QStringList lines;
    if (pdf.openData(data))
        pdf.allLines(&lines, { MaxPages, MaxLines });
    return finish(lines);
}

bool SurveyPdfReader::readLines(const QStringList& lines)
{
    // Too many lines are refused as a whole, not shortened, and the earlier rows are cleared as
    // well.
    if (lines.size() > MaxLines)
        return finish({});
    return finish(lines);
}

bool SurveyPdfReader::finish(const QStringList& pageLines)
{
    const SurveyTextTerms terms(m_locale);
    QStringList lines;
    lines.reserve(pageLines.size());
    // Empty lines are dropped first because the rules look at direct neighbours, such as the line
    // before a sheet or after a quality; a gap would hide them. It also means the twenty title
    // lines are counted without blanks.
    for (const QString& line : pageLines) {
        if (!line.isEmpty())
            lines.append(terms.withRoundedCoordinate(line));
    }
    SurveyRules rules(lines, terms, m_sections);
    m_rows = rules.run();
    m_perImmobile = rules.perImmobile();
    return !m_rows.isEmpty();
}

int SurveyPdfReader::unitCount() const
{
    // Joined rows belong to another unit and are not counted: three rows of which one is joined
    // make 2.
    return int(
        std::count_if(m_rows.cbegin(), m_rows.cend(), [](const SurveyRow& r) { return r.GRAFFATO == 0; }));
}

QString SurveyPdfReader::errorString() const
{
    // Depends only on whether there are rows, so a file that could not be opened and one without
    // any unit give the same text.
    return m_rows.isEmpty() ? QStringLiteral("Nessun dato disponibile nel file selezionato") : QString();
}

QString SurveyPdfReader::doneMessage() const
{
    return QStringLiteral("Operazione terminata. Sono stati importati n. ") + QString::number(unitCount())
        + QStringLiteral(" immobili");
}
