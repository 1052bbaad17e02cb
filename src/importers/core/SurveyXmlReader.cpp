/*
 * Turns a cadastral survey in XML into a flat list of numbered rows. The three ways to read meet
 * in the read() on a device, which streams the document and builds a small element tree for one
 * group at a time. When a group closes, its tree goes through addGroup() to the building or land
 * rules, which fill rows from a common base and hand them to append() for numbering. A refusal at
 * any point goes through fail(), which drops the rows gathered so far, so a caller never sees part
 * of a refused document.
 */
#include "importers/core/SurveyXmlReader.h"

#include "importers/core/SurveyTextTerms.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kNoData = QStringLiteral("Nessun dato disponibile nel file selezionato");
// Put on every row by addGroup(); no right is read from the survey.
const QString kFullOwnership = QStringLiteral("PIENA PROPRIETA'");

} // namespace

/// One element of a group: its name, its trimmed character data and its child elements.
struct SurveyXmlReader::Element
{
    QString name;
    QString text;
    // Each child is held by pointer so that its address stays the same when the vector grows; the
    // stack of open elements in read() keeps such addresses.
    std::vector<std::unique_ptr<Element>> children;

    // Looks at direct children only and returns the first in document order, or null. The pointer
    // is good only while the group's tree lives.
    const Element* child(QLatin1String childName) const
    {
        for (const auto& c : children) {
            if (c->name == childName)
                return c.get();
        }
        return nullptr;
    }
    /// `ValoreNodoXML`: the value of the first child named \a childName, or an empty text.
    QString value(QLatin1String childName) const
    {
        const Element* c = child(childName);
        return c ? c->text : QString();
    }
    template <typename F> void forEach(QLatin1String childName, F&& f) const
    {
        for (const auto& c : children) {
            if (c->name == childName)
                f(*c);
        }
    }
};

// The lookup may be empty; addGroup() tests it before calling.
SurveyXmlReader::SurveyXmlReader(MunicipalityLookup municipality, const QLocale& locale)
    : m_municipality(std::move(municipality))
    , m_terms(std::make_unique<SurveyTextTerms>(locale))
{
}

// The header only declares Element and SurveyTextTerms, so the destructor and the move constructor
// are defined here, where both types are complete.
SurveyXmlReader::~SurveyXmlReader() = default;
// The reader moved from is left without m_terms, which the row rules dereference, so it must not
// read again.
SurveyXmlReader::SurveyXmlReader(SurveyXmlReader&&) noexcept = default;

bool SurveyXmlReader::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_rows.clear();
        return fail(file.errorString());
    }
    return read(file);
}

// The buffer is handed over unopened; read() opens it.
bool SurveyXmlReader::readData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    return read(buffer);
}

// Always returns false, so that a caller can refuse and leave in one statement.
bool SurveyXmlReader::fail(const QString& why)
{
    m_rows.clear();
    m_refusal = why;
    return false;
}

// Depth counts the open elements with the root as 1, so the survey element is at 2 and its groups
// at 3. A result of false with an empty refusal() means a well-formed document that held no rows.
bool SurveyXmlReader::read(QIODevice& device)
{
    m_rows.clear();
    m_refusal.clear();
    m_tooMany = false;
    // A device that is already open is read from where it stands.
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return fail(device.errorString());
    if (!device.isSequential() && device.size() > MaxBytes)
        return fail(QStringLiteral("file too large"));

    QXmlStreamReader xml(&device);
    // The open elements, outermost first: below the survey element a group's elements are kept
    // in `stack` until the group closes, then turned into rows and dropped.
    std::vector<Element*> stack;
    std::unique_ptr<Element> group;
    int depth = 0;
    bool inSurvey = false;
    bool surveySeen = false;
    qint64 consumed = 0;

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // A sequential device has no size to look at first.
        consumed = xml.characterOffset();
        if (consumed > MaxBytes)
            return fail(QStringLiteral("file too large"));
        switch (token) {
        // Entities can be declared only in a document type declaration, so refusing it also keeps
        // out text that grows by entity expansion.
        case QXmlStreamReader::DTD:
            return fail(QStringLiteral("document type declaration"));
        // Predefined entities such as &amp; arrive as characters; this token stands for a name the
        // parser could not resolve.
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("undeclared entity"));
        case QXmlStreamReader::StartElement: {
            // The root makes depth 1, so 64 nested elements are accepted and the 65th is refused.
            if (++depth > MaxDepth)
                return fail(QStringLiteral("elements nested too deep"));
            const QStringView name = xml.name();
            if (group) {
                auto element = std::make_unique<Element>();
                element->name = name.toString();
                // The address is taken before the move, which leaves `element` null.
                Element* raw = element.get();
                stack.back()->children.push_back(std::move(element));
                stack.push_back(raw);
            } else if (depth == 2 && !surveySeen && name == QLatin1String("VisuraSoggettoAttuale")) {
                // Only the first survey element under the root is read; surveySeen stays set after
                // it closes.
                inSurvey = true;
                surveySeen = true;
            } else if (depth == 3 && inSurvey && name == QLatin1String("GruppoUnitaImmobiliari")) {
                group = std::make_unique<Element>();
                group->name = name.toString();
                stack.push_back(group.get());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (group) {
                // Trimmed only at the end, because the character data can arrive in several pieces
                // and blanks between them belong to the value.
                stack.back()->text = stack.back()->text.trimmed();
                stack.pop_back();
                // An empty stack means that the group itself has closed and not one of its
                // descendants.
                if (stack.empty()) {
                    addGroup(*group);
                    group.reset();
                    if (m_tooMany)
                        return fail(QStringLiteral("too many rows"));
                }
            } else if (depth == 2) {
                // Depth is lowered only after this test, so it is still the depth of the closing
                // element.
                inSurvey = false;
            }
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text outside a group has no element to go to and is dropped.
            if (!stack.empty())
                stack.back()->text.append(xml.text());
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error. Rows of groups that closed before the error are dropped
    // with the rest.
    if (xml.hasError())
        return fail(xml.errorString());
    return !m_rows.isEmpty();
}

QString SurveyXmlReader::errorString() const { return m_rows.isEmpty() ? kNoData : QString(); }

void SurveyXmlReader::append(SurveyRow row)
{
    // The limit is reached inside the callbacks of addBuilding() and addLand(), which cannot stop
    // the read, so a flag is left for read() to test once the group is done.
    if (m_rows.size() >= MaxRows) {
        m_tooMany = true;
        return;
    }
    row.PROG = int(m_rows.size()) + 1;
    m_rows.append(std::move(row));
}

void SurveyXmlReader::addGroup(const Element& group)
{
    const QString code = group.value(QLatin1String("CodiceComune"));
    const QString type = group.value(QLatin1String("TipoCatasto"));
    if (type != QLatin1String("F") && type != QLatin1String("T"))
        return;
    SurveyRow base;
    // An unknown code, or a reader without a lookup, leaves the code itself as the municipality.
    const QString comune = m_municipality ? m_municipality(code) : QString();
    base.COMUNE = comune.isEmpty() ? code : comune;
    // Gives "CF" for buildings and "CT" for land.
    base.CATASTO = QLatin1Char('C') + type;
    base.SEZIONE = group.value(QLatin1String("Sezione"));
    base.DIVENDO = 1;
    base.DIVORE = 1;
    base.DIRITTO = kFullOwnership;
    base.IMPORT = true;
    base.SELEZIONE = true;
    if (type == QLatin1String("F"))
        group.forEach(
            QLatin1String("ImmobileFabbricati"), [&](const Element& unit) { addBuilding(base, unit); });
    else
        group.forEach(
            QLatin1String("ImmobileTerreni"), [&](const Element& parcel) { addLand(base, parcel); });
}

namespace {

// Sheet, parcel and subordinate of a `DatiIdentificativi`; false when it has no final identifier.
bool identify(SurveyRow& row, const auto& dati)
{
    // The parameter type is deduced because Element is a private type of the reader, which a free
    // function cannot name. On false the row is left as it was.
    const auto* id = dati.child(QLatin1String("IdentificativoDefinitivo"));
    if (!id)
        return false;
    row.FOGLIO = id->value(QLatin1String("Foglio"));
    row.MAPPALE = id->value(QLatin1String("ParticellaNum"));
    row.SUB = id->value(QLatin1String("Subalterno"));
    return true;
}

std::optional<double> income(const SurveyTextTerms& terms, const QString& text)
{
    // Keeps a missing income apart from a real zero: "0" gives 0, an empty text gives no value. In
    // an Italian locale "1234,56" is read, but "1.234,56" is not, because thousands separators are
    // refused.
    if (!terms.isNumber(text))
        return std::nullopt;
    return terms.toNumber(text);
}

} // namespace

void SurveyXmlReader::addBuilding(const SurveyRow& base, const Element& unit)
{
    const Element* first = unit.child(QLatin1String("DatiIdentificativi"));
    if (!first)
        return;
    const SurveyTextTerms& terms = *m_terms;
    SurveyRow row = base;
    // The result is ignored on purpose of the row: a unit whose first identification lacks a final
    // identifier still gives a row, with sheet, parcel and subordinate unset.
    identify(row, *first);
    if (const Element* classamento = unit.child(QLatin1String("DatiClassamentoF"))) {
        row.ZONA = classamento->value(QLatin1String("ZonaCensuaria"));
        row.CATEGORIA = classamento->value(QLatin1String("Categoria"));
        row.CLASSE = classamento->value(QLatin1String("Classe"));
        row.RENDITA = income(terms, classamento->value(QLatin1String("RenditaEuro")));
        if (const Element* consistenza = classamento->child(QLatin1String("Consistenza")))
            row.CONSISTENZA = consistenza->value(QLatin1String("Unita")).toLower() + QLatin1Char(' ')
                + consistenza->value(QLatin1String("Valore"));
    }
    if (const Element* indirizzo = unit.child(QLatin1String("DatiIndirizzo"))) {
        if (const Element* imm = indirizzo->child(QLatin1String("IndirizzoImm"))) {
            row.NCIVICO = imm->value(QLatin1String("NumeroCivico"));
            row.PIANO = indirizzo->value(QLatin1String("Piano"));
            // The street is in a child with the same name as its parent. Trimming covers a missing
            // street or number: "VIA ROMA", "5" and floor "1" give "VIA ROMA 5, piano 1".
            row.UBICAZIONE
                = (imm->value(QLatin1String("IndirizzoImm")) + QLatin1Char(' ') + row.NCIVICO).trimmed();
            if (!row.PIANO.isEmpty())
                row.UBICAZIONE += QLatin1String(", piano ") + row.PIANO;
        }
    }
    // The unit goes in before its joined rows, whose note refers to the preceding number.
    append(std::move(row));

    bool firstSeen = false;
    unit.forEach(QLatin1String("DatiIdentificativi"), [&](const Element& dati) {
        if (!firstSeen) {
            firstSeen = true;
            return;
        }
        // Starts from the base and not from the unit's row, so a joined row carries no category,
        // income or address.
        SurveyRow joined = base;
        if (!identify(joined, dati))
            return;
        joined.GRAFFATO = 1;
        joined.OSSERVAZIONI = QStringLiteral("Graffato al precedente progressivo");
        append(std::move(joined));
    });
}

void SurveyXmlReader::addLand(const SurveyRow& base, const Element& parcel)
{
    const Element* first = parcel.child(QLatin1String("DatiIdentificativi"));
    if (!first)
        return;
    const SurveyTextTerms& terms = *m_terms;
    SurveyRow identified = base;
    identify(identified, *first);
    parcel.forEach(QLatin1String("DatiClassamentoT"), [&](const Element& classamento) {
        // A fresh copy for each classification; otherwise the portion added to MAPPALE for one
        // would stay in the next.
        SurveyRow row = identified;
        const QString porzione = classamento.value(QLatin1String("Porzione"));
        if (!porzione.isEmpty() && porzione != QLatin1String("-"))
            row.MAPPALE += QLatin1String(" (") + porzione + QLatin1Char(')');
        row.CLASSE = classamento.value(QLatin1String("Classe"));
        row.RENDITA = income(terms, classamento.value(QLatin1String("RedditoDominicaleEuro")));
        row.RAL = income(terms, classamento.value(QLatin1String("RedditoAgrarioEuro")));
        // Padding never cuts, so 1234 hectares stay "1234", and a missing part becomes zeros.
        if (const Element* superficie = classamento.child(QLatin1String("SuperficieT")))
            row.CONSISTENZA = superficie->value(QLatin1String("Ha")).rightJustified(3, QLatin1Char('0'))
                + QLatin1Char('.')
                + superficie->value(QLatin1String("Are")).rightJustified(2, QLatin1Char('0'))
                + QLatin1Char('.')
                + superficie->value(QLatin1String("Ca")).rightJustified(2, QLatin1Char('0'));
        // For land the location column holds the crop quality, with only its first letter in
        // capitals: "SEMIN ARBOR" gives "Semin arbor".
        const QString qualita = classamento.value(QLatin1String("Qualita"));
        row.UBICAZIONE = qualita.left(1).toUpper() + qualita.mid(1).toLower();
        append(std::move(row));
    });
}
