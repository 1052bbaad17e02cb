/*
 * Builds a 16-character Italian tax code from personal data and checks the control letter of a
 * given one. The setters just store their values, apart from the date, which is parsed and
 * normalised at once; Calcola then makes the parts in code order, through the letter helpers and
 * the municipality lookup, and adds the control letter. Calcola and Verifica share
 * m_codiceFiscale: Verifica judges whatever stands there, be it the last computed code or one set
 * from outside. The lookup is a borrowed pointer and must outlive its use by Calcola.
 */
#include "Codfis.h"

#include "frame/core/TaxCodeCheck.h"
#include "frame/core/TextRoutines.h"

#include <utility>

namespace {

const QString maschile = QStringLiteral("MASCHILE");
const QString femminile = QStringLiteral("FEMMINILE");
// Indexed by month minus one: April, month 4, reads index 3 and gives D.
constexpr char monthLetters[] = "ABCDEHLMPRST";

// Changes a to z alone; accented letters pass through untouched and are left to codeLetter.
QString upperAZ(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return s;
}

QString trimLeftBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() <= 0x20)
        ++i;
    return text.mid(i);
}

// The letter that counts for the code: A-Z as they are, an accented vowel as its plain vowel,
// nothing for anything else.
std::optional<QChar> codeLetter(QChar c)
{
    if (c >= u'A' && c <= u'Z')
        return c;
    if (c.decompositionTag() == QChar::Canonical) {
        // The decomposition of à starts with a, so the letter counts as A; ç leads to C, which is
        // no vowel and drops out.
        const QChar base = c.decomposition().at(0).toUpper();
        if (QStringLiteral("AEIOU").contains(base))
            return base;
    }
    return std::nullopt;
}

bool isVowel(QChar c) { return QStringLiteral("AEIOU").contains(c); }

// The three letters of a surname (isName false) or given name; nullopt when it has fewer than
// two letters.
std::optional<QString> namePart(const QString& text, bool isName)
{
    QString consonants;
    QString vowels;
    for (const QChar c : text) {
        if (const std::optional<QChar> letter = codeLetter(c))
            (isVowel(*letter) ? vowels : consonants) += *letter;
    }
    if (consonants.size() + vowels.size() < 2)
        return std::nullopt;
    // A given name with four or more consonants uses the first, third and fourth: GIANFRANCO has G
    // N F R N C and gives GFR.
    if (isName && consonants.size() >= 4)
        return QString(consonants.at(0)) + consonants.at(2) + consonants.at(3);
    // Consonants go before vowels and X fills the rest: MARIO gives MR plus AIO, cut to MRA, and
    // FO gives FOX.
    return (consonants + vowels + QStringLiteral("XXX")).left(3);
}

std::optional<QChar> controlLetter(QStringView code) { return taxCodeControlLetter(code); }

}

InMemoryMunicipalities::InMemoryMunicipalities(QList<QPair<QString, QString>> rows)
    : m_rows(std::move(rows))
{
}

std::optional<QString> InMemoryMunicipalities::codiceComune(const QString& name) const
{
    for (const auto& [comune, codice] : m_rows) {
        if (comune.compare(name, Qt::CaseInsensitive) == 0)
            return codice;
    }
    return std::nullopt;
}

TCodiceFiscale::TCodiceFiscale(QObject* owner)
    : QObject(owner)
{
}

TCodiceFiscale::~TCodiceFiscale() = default;

void TCodiceFiscale::setCognome(const QString& value)
{
    if (value != m_cognome)
        m_cognome = value;
}

void TCodiceFiscale::setNome(const QString& value)
{
    if (value != m_nome)
        m_nome = value;
}

void TCodiceFiscale::setLuogodiNascita(const QString& value)
{
    if (value != m_luogoDiNascita)
        m_luogoDiNascita = value;
}

void TCodiceFiscale::setDatadiNascita(const QString& value)
{
    if (value.isEmpty()) {
        m_dataDiNascita.clear();
        m_data = QDate();
        return;
    }
    // Equal text is already parsed. A rejected text is not stored, so entering it again reports
    // the error again.
    if (value == m_dataDiNascita)
        return;
    const QDate date = Routine::parseShortDate(value);
    if (!date.isValid()) {
        m_dataDiNascita.clear();
        m_data = QDate();
        emit errorMessage(QStringLiteral("Data non valida"));
        return;
    }
    m_data = date;
    m_dataDiNascita = Routine::formatShortDate(date);
}

void TCodiceFiscale::setSesso(const QString& value)
{
    if (value != m_sesso)
        m_sesso = value;
}

void TCodiceFiscale::setCodiceFiscale(const QString& value)
{
    if (value != m_codiceFiscale)
        m_codiceFiscale = value;
}

QString TCodiceFiscale::Calcola()
{
    m_cognome = upperAZ(trimLeftBlanks(m_cognome));
    m_nome = upperAZ(trimLeftBlanks(m_nome));
    m_luogoDiNascita = Routine::trimBlanks(m_luogoDiNascita);
    m_codiceComune.clear();

    bool complete = true;
    // A missing part sets complete to false but keeps its width in blanks, so the later parts stay
    // at their fixed positions.
    const auto part = [&complete](const std::optional<QString>& value, int width) {
        if (value)
            return *value;
        complete = false;
        return QString(width, u' ');
    };

    std::optional<QString> year;
    std::optional<QString> month;
    std::optional<QString> day;
    if (m_data.isValid()) {
        year = QStringLiteral("%1").arg(m_data.year() % 100, 2, 10, QLatin1Char('0'));
        month = QString(QLatin1Char(monthLetters[m_data.month() - 1]));
        const bool male = m_sesso.compare(maschile, Qt::CaseInsensitive) == 0;
        const bool female = m_sesso.compare(femminile, Qt::CaseInsensitive) == 0;
        // Women have 40 added to the day: the 9th gives 49 for FEMMINILE and 09 for MASCHILE.
        // Another value of sex leaves the day missing.
        if (male || female)
            day = QStringLiteral("%1").arg(m_data.day() + (female ? 40 : 0), 2, 10, QLatin1Char('0'));
    }

    std::optional<QString> municipality;
    if (!m_luogoDiNascita.isEmpty() && m_comuni) {
        if (const std::optional<QString> code = m_comuni->codiceComune(m_luogoDiNascita.toUpper())) {
            m_codiceComune = *code;
            // A shorter code cannot make the four characters of the municipality.
            if (code->size() >= 4)
                municipality = code->left(4);
        }
    }

    QString code = part(namePart(m_cognome, false), 3);
    code += part(namePart(m_nome, true), 3);
    code += part(year, 2);
    code += part(month, 1);
    code += part(day, 2);
    code += part(municipality, 4);

    // By now the parts make 3 + 3 + 2 + 1 + 2 + 4 = 15 characters. The control letter is the 16th;
    // a blank takes its place when a part is missing.
    const std::optional<QChar> control = complete ? controlLetter(code) : std::nullopt;
    code += control ? *control : QChar(u' ');
    m_codiceFiscale = code;
    return code;
}

void TCodiceFiscale::Verifica()
{
    m_valido = false;
    QString code = m_codiceFiscale;
    const qsizetype blank = code.indexOf(u' ');
    if (blank >= 0)
        code.remove(blank, 1);
    // Guards at(15) below, which needs 16 characters; m_valido is already false here.
    if (code.size() < 16)
        return;
    const std::optional<QChar> control = controlLetter(code);
    m_valido = control && code.at(15) == *control;
}
