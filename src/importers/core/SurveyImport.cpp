/*
 * Turns survey rows into records of the case's property dataset in two stages. plan() sorts the
 * rows, drops the unticked ones, attaches joined parcels to their unit and prepares the field
 * values without writing to the dataset. insert() then appends and posts one record per planned
 * property, with two change handlers set aside. cutValues() runs on the same plan, so a caller can
 * show cutValuesQuestion() first and ask about exactly the values that insert() would store cut.
 */
#include "SurveyImport.h"

#include "frame/core/RoutineDataset.h"
#include "frame/core/TextRoutines.h"
#include "frame/core/ValoreCatastale.h"
#include "importers/core/SurveyTextTerms.h"
#include "platform/dataset/DataSet.h"

#include <QPair>
#include <QVariant>
#include <algorithm>

namespace {

const QString kLand = QStringLiteral("CT");
const QString kLandCategory = QStringLiteral("TERRENI");

// An empty text becomes a null value, so the field is stored as null and not as "".
QVariant text(const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); }

QVariant money(const std::optional<double>& value) { return value ? QVariant(*value) : QVariant(); }

bool isLand(const SurveyRow& row) { return row.CATASTO == kLand; }

bool hasSecondPortion(const SurveyRow& row)
{
    // Both conditions matter: the PDF reader fills RENDITA2 with 0 for a parcel without a second
    // portion, so a value being present is not enough.
    return isLand(row) && !row.UBICAZIONE2.isEmpty() && row.RENDITA2.value_or(0) > 0;
}

std::optional<double> sum(const std::optional<double>& a, const std::optional<double>& b)
{
    // Null only when both are null; a single missing amount counts as 0, so null and 3.20 give
    // 3.20.
    if (!a && !b)
        return std::nullopt;
    return a.value_or(0) + b.value_or(0);
}

// The change handlers of some fields, set aside for the life of the object.
class ChangeHandlersAside
{
public:
    // Remembers and clears the handler of each named field; a name the dataset does not have is
    // passed over. The dataset must outlive this object, which keeps pointers to its fields.
    ChangeHandlersAside(dataset::DataSet& dataSet, std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            if (dataset::Field* field = dataSet.findField(QLatin1String(name))) {
                m_saved.append({ field, field->onChange() });
                field->setOnChange(nullptr);
            }
        }
    }
    ~ChangeHandlersAside()
    {
        for (auto& [field, handler] : m_saved)
            field->setOnChange(std::move(handler));
    }
    ChangeHandlersAside(const ChangeHandlersAside&) = delete;
    ChangeHandlersAside& operator=(const ChangeHandlersAside&) = delete;

private:
    QList<QPair<dataset::Field*, dataset::Field::ChangeHandler>> m_saved;
};

} // namespace

/// One property to append: its field values in the order they are written, and its joined parcels.
struct SurveyImport::Planned
{
    // The PROG of the survey row, carried along so that a cut value can be reported with its row
    // number.
    int prog = 0;
    QList<QPair<QString, QVariant>> values;
    QString graffati;

    void set(const QString& name, const QVariant& value) { values.append({ name, value }); }
};

// What an insertion would write, built in full before the first record is appended.
struct SurveyImport::Plan
{
    QList<Planned> properties;
    QList<int> skippedJoined;
};

QString cutValuesQuestion(const QList<SurveyCutValue>& cut)
{
    QString text
        = QStringLiteral("I seguenti valori della visura superano la lunghezza del campo dell'immobile "
                         "e verrebbero troncati:");
    // The four texts go into one arg() call, which replaces all markers in a single pass; with
    // chained calls, a "%1" inside a survey value would be taken for a marker.
    for (const SurveyCutValue& value : cut) {
        text += QStringLiteral("\r\n- riga %1, %2 (%3 caratteri): %4")
                    .arg(QString::number(value.PROG), value.field, QString::number(value.size), value.value);
    }
    return text + QStringLiteral("\r\n\r\nInserire comunque gli immobili?");
}

SurveyImport::SurveyImport(dataset::DataSet& IMMOBILI, const SurveyImportLookups& lookups)
    : m_immobili(IMMOBILI)
    , m_lookups(lookups)
{
}

// Tries the name as the survey has it, then without blanks. The name is changed only when the
// second form is found; when neither is, it is stored as read and PROVINCIA is null.
void SurveyImport::municipality(Planned& p, const QString& comune) const
{
    QString name = comune;
    QVariant provincia;
    if (m_lookups.COMUNI && !comune.isEmpty()) {
        const auto find = [&](const QString& key) {
            // Both fields, so that a row found with an empty province tells from no row at all.
            const QVariant found
                = m_lookups.COMUNI->lookup(QStringLiteral("COMUNE"), key, QStringLiteral("COMUNE;PROVINCIA"));
            if (!found.isValid())
                return false;
            provincia = found.toList().value(1);
            return true;
        };
        if (!find(comune)) {
            QString joined = comune;
            joined.remove(QLatin1Char(' '));
            if (find(joined))
                name = joined;
        }
    }
    p.set(QStringLiteral("COMUNE"), text(name));
    p.set(QStringLiteral("PROVINCIA"), provincia);
}

QString SurveyImport::landQuality(const QString& quality) const
{
    if (m_lookups.QUALITATERRENI) {
        const QVariant found = m_lookups.QUALITATERRENI->lookup(
            QStringLiteral("DESCVOLTURA"), quality, QStringLiteral("DESCVOLTURA;DESCRIZIONE"));
        // lookup() treats a null text as "", so compare the key as stored.
        const QVariantList fields = found.toList();
        if (found.isValid() && fields.value(0).toString() == quality)
            return fields.value(1).toString();
    }
    return Routine::MaiuscoleInizialiComposte(quality);
}

double SurveyImport::cadastralValue(const SurveyRow& row, double income) const
{
    // Dereferences the tables, so callers must check that they are loaded first. Land is valued
    // under the fixed category, whatever CATEGORIA holds.
    return MethodsGenerali::CalcolaValoreCatastale(*m_lookups.tables,
        isLand(row) ? kLandCategory : row.CATEGORIA, income, row.DIVENDO, row.DIVORE, row.DIRITTO, 0, false);
}

SurveyImport::Planned SurveyImport::property(const SurveyRow& row) const
{
    Planned p;
    p.prog = row.PROG;
    p.set(QStringLiteral("CATASTO"), text(row.CATASTO));
    municipality(p, row.COMUNE);
    // Only land has a quality in UBICAZIONE; for buildings the field holds an address, which must
    // not go through the quality table.
    const QString ubicazione
        = isLand(row) && !row.UBICAZIONE.isEmpty() ? landQuality(row.UBICAZIONE) : row.UBICAZIONE;
    p.set(QStringLiteral("UBICAZIONE"), text(ubicazione));
    p.set(QStringLiteral("SEZIONE"), text(row.SEZIONE));
    p.set(QStringLiteral("FOGLIO"), text(row.FOGLIO));
    p.set(QStringLiteral("MAPPALE"), text(row.MAPPALE));
    p.set(QStringLiteral("SUB"), text(row.SUB));
    p.set(QStringLiteral("ZONA"), text(row.ZONA));
    p.set(QStringLiteral("CATEGORIA"), text(row.CATEGORIA));
    p.set(QStringLiteral("DIVENDO"), row.DIVENDO);
    p.set(QStringLiteral("DIVORE"), row.DIVORE);
    p.set(QStringLiteral("DIRITTO"), text(row.DIRITTO));
    p.set(QStringLiteral("CLASSE"), text(row.CLASSE));
    p.set(QStringLiteral("RENDITA"), money(row.RENDITA));
    p.set(QStringLiteral("CONSISTENZA"), text(row.CONSISTENZA));
    p.set(QStringLiteral("RAL"), money(row.RAL));
    // Without tables the field is left out of the plan altogether. With them, a missing income is
    // valued as 0.
    if (m_lookups.tables)
        p.set(QStringLiteral("VALORECATASTALE"), cadastralValue(row, row.RENDITA.value_or(0)));
    return p;
}

// Differs from property() in the quality, parcel, surface, incomes and value, which come from the
// second portion. Call it only when hasSecondPortion() holds, since the quality is looked up
// without a check for empty.
SurveyImport::Planned SurveyImport::secondPortion(const SurveyRow& row) const
{
    Planned p;
    p.prog = row.PROG;
    p.set(QStringLiteral("CATASTO"), text(row.CATASTO));
    municipality(p, row.COMUNE);
    p.set(QStringLiteral("UBICAZIONE"), text(landQuality(row.UBICAZIONE2)));
    p.set(QStringLiteral("SEZIONE"), text(row.SEZIONE));
    p.set(QStringLiteral("FOGLIO"), text(row.FOGLIO));
    // The portion label tells the two properties of one parcel apart: MAPPALE "120" with PORZIONE2
    // "AB" gives "120/AB", and without a label it stays "120".
    p.set(QStringLiteral("MAPPALE"),
        text(row.PORZIONE2.isEmpty() ? row.MAPPALE : row.MAPPALE + QLatin1Char('/') + row.PORZIONE2));
    p.set(QStringLiteral("SUB"), text(row.SUB));
    p.set(QStringLiteral("ZONA"), text(row.ZONA));
    p.set(QStringLiteral("CATEGORIA"), text(row.CATEGORIA));
    p.set(QStringLiteral("DIVENDO"), row.DIVENDO);
    p.set(QStringLiteral("DIVORE"), row.DIVORE);
    p.set(QStringLiteral("DIRITTO"), text(row.DIRITTO));
    p.set(QStringLiteral("CLASSE"), text(row.CLASSE));
    p.set(QStringLiteral("RENDITA"), money(row.RENDITA2));
    p.set(QStringLiteral("CONSISTENZA"), text(row.CONSISTENZA2));
    p.set(QStringLiteral("RAL"), money(row.RAL2));
    if (m_lookups.tables)
        p.set(QStringLiteral("VALORECATASTALE"), cadastralValue(row, row.RENDITA2.value_or(0)));
    return p;
}

SurveyImport::Plan SurveyImport::plan(const QList<SurveyRow>& rows, const SurveyImportOptions& options) const
{
    QList<const SurveyRow*> ordered;
    for (const SurveyRow& row : rows)
        ordered.append(&row);
    // The sort is stable, so rows with the same PROG keep the order they came in. Order matters
    // because a joined row belongs to the unit before it.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const SurveyRow* a, const SurveyRow* b) { return a->PROG < b->PROG; });

    Plan out;
    // The property made from the unit row that the following joined rows belong to; -1 when that
    // unit was not inserted.
    qsizetype unit = -1;
    for (const SurveyRow* row : ordered) {
        if (row->GRAFFATO == 1) {
            // An unticked joined row is dropped without being reported; only ticked ones can end
            // up in skippedJoined.
            if (!row->IMPORT)
                continue;
            if (unit < 0) {
                out.skippedJoined.append(row->PROG);
                continue;
            }
            // The unit is kept as an index and looked up anew, because appending to the list can
            // move its elements.
            QString& graffati = out.properties[unit].graffati;
            if (!graffati.isEmpty())
                graffati += QLatin1String("\r\n");
            graffati += row->FOGLIO + QLatin1Char('\t') + row->MAPPALE + QLatin1Char('\t') + row->SUB;
            continue;
        }

        // Reset by each unit row, ticked or not. With unit 1 ticked, unit 2 unticked and row 3
        // joined, row 3 is reported as skipped and not added to unit 1.
        unit = -1;
        if (!row->IMPORT)
            continue;
        if (hasSecondPortion(*row) && !options.dividiInPorzioni) {
            // One property for the whole parcel: both portions' surfaces and incomes.
            SurveyRow whole = *row;
            // Widened to 64 bits before the addition, so two large surfaces cannot overflow an
            // int.
            const qint64 surface = qint64(Routine::NumeroPuntatoInIntero(row->CONSISTENZA))
                + qint64(Routine::NumeroPuntatoInIntero(row->CONSISTENZA2));
            whole.CONSISTENZA = SurveyTextTerms::surfaceText(surface);
            // The value is computed later from this sum: incomes of 10.50 and 3.20 give one
            // property valued on 13.70.
            whole.RENDITA = sum(row->RENDITA, row->RENDITA2);
            whole.RAL = sum(row->RAL, row->RAL2);
            out.properties.append(property(whole));
            unit = out.properties.size() - 1;
            continue;
        }
        out.properties.append(property(*row));
        // Set before the second portion is appended, so joined rows that follow go to the first
        // portion's property.
        unit = out.properties.size() - 1;
        if (hasSecondPortion(*row))
            out.properties.append(secondPortion(*row));
    }
    return out;
}

QList<SurveyCutValue> SurveyImport::cutValues(const Plan& plan) const
{
    QList<SurveyCutValue> out;
    for (const Planned& p : plan.properties) {
        for (const auto& [name, value] : p.values) {
            const dataset::Field* field = m_immobili.findField(name);
            // Numbers and null values cannot be cut, so only texts going into text fields are
            // compared.
            if (!field || !field->isText() || value.typeId() != QMetaType::QString)
                continue;
            const QString whole = value.toString();
            // The field's own conversion decides: a text that comes back changed is one the field
            // cannot hold whole.
            if (field->convert(whole).toString() != whole)
                out.append({ p.prog, field->name(), whole, field->size() });
        }
    }
    return out;
}

QList<SurveyCutValue> SurveyImport::cutValues(
    const QList<SurveyRow>& rows, const SurveyImportOptions& options) const
{
    return cutValues(plan(rows, options));
}

SurveyImportResult SurveyImport::insert(const QList<SurveyRow>& rows, const SurveyImportOptions& options)
{
    SurveyImportResult result;
    // The plan is made once and serves both the report of cut values and the writing, so the two
    // cannot disagree.
    const Plan planned = plan(rows, options);
    result.skippedJoined = planned.skippedJoined;
    result.cut = cutValues(planned);

    // Declared before the try block, so the handlers stay aside during the cancel and the final
    // move too. Being declared first, it is destroyed last: the controls come back before the
    // handlers do.
    ChangeHandlersAside handlers(m_immobili, { "CATASTO", "CALVALORECATASTALE" });
    dataset::ControlsDisabler controls(m_immobili);
    try {
        Routine::RegistraModifiche(m_immobili);
        for (const Planned& p : planned.properties) {
            m_immobili.append();
            for (const auto& [name, value] : p.values)
                m_immobili.fieldByName(name)->setValue(value);
            if (!p.graffati.isEmpty()) {
                m_immobili.fieldByName(QStringLiteral("GRAFFATI"))->setAsString(p.graffati);
                m_immobili.fieldByName(QStringLiteral("GRAFFATITESTO"))
                    ->setAsString(Routine::DescriviParticelleGraffate(p.graffati));
            }
            m_immobili.post();
            // Counted as soon as the record is posted, so the total stays right even if copying
            // ORDINE fails afterwards.
            ++result.properties;
            // Lines are separated by CR LF with none at the end, so the parcels are the line feeds
            // plus one: two lines hold one line feed and count as 2.
            if (!p.graffati.isEmpty())
                result.joinedParcels += int(p.graffati.count(QLatin1Char('\n'))) + 1;
            Routine::CopiaValoreCampo(m_immobili, QStringLiteral("IDUNICO"), QStringLiteral("ORDINE"));
        }
    } catch (const dataset::DataSetError& error) {
        // Drops only the record being written; those already posted remain, and result.properties
        // tells how many.
        m_immobili.cancel();
        result.error = error.message();
    }
    if (m_immobili.isActive() && !m_immobili.isEmpty())
        m_immobili.last();
    return result;
}
