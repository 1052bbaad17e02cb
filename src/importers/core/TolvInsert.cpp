/*
 * Writes the ticked subjects and properties of a content into two datasets, and can tell
 * beforehand which texts would not fit their fields. The check and the insertion take their values
 * from the same two lists of field names and values, so what is checked is what is written. A
 * caller can run the check, show the question built from its result and then insert; the insertion
 * does not repeat the check.
 */
#include "TolvInsert.h"

#include "frame/core/RoutineDataset.h"
#include "platform/dataset/DataSet.h"

#include <QVariant>
#include <utility>

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// A name listed here that the dataset lacks is skipped by both the check and the insertion, so a
// misspelt one loses its value without an error. An invalid birth date becomes an empty variant,
// and the last three values are the same for every subject.
Values subjectValues(const TolvSubject& s)
{
    return {
        { QStringLiteral("COGNOME-RAGSOC"), s.COGNOME_RAGSOC },
        { QStringLiteral("NOME"), s.NOME },
        { QStringLiteral("LDINAS"), s.LDINAS },
        { QStringLiteral("PDINAS"), s.PDINAS },
        { QStringLiteral("DDINAS"), s.DDINAS.isValid() ? QVariant(s.DDINAS) : QVariant() },
        { QStringLiteral("SESSO"), s.SESSO },
        { QStringLiteral("CALCCODICE"), s.CALCCODICE },
        { QStringLiteral("CODFIS"), s.CODFIS },
        { QStringLiteral("LDIRES"), s.LDIRES },
        { QStringLiteral("PDIRES"), s.PDIRES },
        { QStringLiteral("IDIRES"), s.IDIRES },
        { QStringLiteral("NCIVICODIRES"), s.NCIVICODIRES },
        { QStringLiteral("CAPDIRES"), s.CAPDIRES },
        { QStringLiteral("TIPO"), 1 },
        { QStringLiteral("NATURA"), QStringLiteral("PERSONA FISICA") },
        { QStringLiteral("NAZIONEDIRES"), QStringLiteral("italiana") },
    };
}

Values propertyValues(const TolvProperty& p)
{
    return {
        { QStringLiteral("COMUNE"), p.COMUNE },
        { QStringLiteral("PROVINCIA"), p.PROVINCIA },
        { QStringLiteral("CATASTO"), p.CATASTO },
        { QStringLiteral("UBICAZIONE"), p.UBICAZIONE },
        { QStringLiteral("ZONA"), p.ZONA },
        { QStringLiteral("SEZIONE"), p.SEZIONE },
        { QStringLiteral("FOGLIO"), p.FOGLIO },
        { QStringLiteral("MAPPALE"), p.MAPPALE },
        { QStringLiteral("SUB"), p.SUB },
        { QStringLiteral("CATEGORIA"), p.CATEGORIA },
        { QStringLiteral("CLASSE"), p.CLASSE },
        { QStringLiteral("RENDITA"), p.RENDITA },
        { QStringLiteral("CALVALORECATASTALE"), p.CALVALORECATASTALE },
        { QStringLiteral("VALORECATASTALE"), p.VALORECATASTALE },
        { QStringLiteral("CONSISTENZA"), p.CONSISTENZA },
        { QStringLiteral("DIVENDO"), p.DIVENDO },
        { QStringLiteral("DIVORE"), p.DIVORE },
        { QStringLiteral("DIRITTO"), p.DIRITTO },
        { QStringLiteral("ETA"), p.ETA },
        { QStringLiteral("QUOTETESTO"), QStringLiteral("Parti uguali") },
    };
}

// Lets the field convert each text and lists it when the result differs, so the test follows the
// field's own rule: if a field of 5 turns "ABCDEFG" into "ABCDE", the whole text is reported. Only
// string values meant for text fields are compared.
void cutOf(
    const QString& table, int row, const Values& values, dataset::DataSet& target, QList<TolvCutValue>& out)
{
    for (const auto& [name, value] : values) {
        const dataset::Field* field = target.findField(name);
        if (!field || !field->isText() || value.typeId() != QMetaType::QString)
            continue;
        const QString whole = value.toString();
        if (field->convert(whole).toString() != whole)
            out.append({ table, row, field->name(), whole, field->size() });
    }
}

// Opens, fills and posts one row. An exception on the way leaves the row unfinished, and the
// caller has to cancel it.
void appendRow(dataset::DataSet& target, const Values& values)
{
    target.append();
    for (const auto& [name, value] : values) {
        if (dataset::Field* field = target.findField(name))
            field->setValue(value);
    }
    target.post();
}

} // namespace

QList<TolvCutValue> tolvCutValues(
    const TolvContent& content, dataset::DataSet& SOGGETTI, dataset::DataSet& IMMOBILI)
{
    QList<TolvCutValue> out;
    // Row numbers are positions in the full list from 1, unticked entries included: with the first
    // subject unticked, the second is still reported as 2.
    for (qsizetype i = 0; i < content.subjects.size(); ++i) {
        if (content.subjects[i].IMPORT)
            cutOf(QStringLiteral("SOGGETTI"), int(i) + 1, subjectValues(content.subjects[i]), SOGGETTI, out);
    }
    for (qsizetype i = 0; i < content.properties.size(); ++i) {
        if (content.properties[i].IMPORT)
            cutOf(
                QStringLiteral("IMMOBILI"), int(i) + 1, propertyValues(content.properties[i]), IMMOBILI, out);
    }
    return out;
}

// An empty list still gives the heading and the question, so the caller should ask only when
// something would be cut.
QString tolvCutValuesQuestion(const QList<TolvCutValue>& cut)
{
    QString text = QStringLiteral("I seguenti valori superano la lunghezza del campo e verrebbero troncati:");
    for (const TolvCutValue& value : cut) {
        const QString where = value.table == QLatin1String("SOGGETTI") ? QStringLiteral("soggetto")
                                                                       : QStringLiteral("immobile");
        // One arg() call with all the texts replaces every marker in a single pass, so a value
        // that itself contains "%1" comes out as it is.
        text += QStringLiteral("\r\n- %1 %2, %3 (%4 caratteri): %5")
                    .arg(where, QString::number(value.row), value.field, QString::number(value.size),
                        value.value);
    }
    return text + QStringLiteral("\r\n\r\nImportare comunque i dati?");
}

// A dataset error is returned in the result and not thrown; other exceptions pass through.
// Subjects are all written before the first property.
TolvInsertResult InserisciTolv(
    const TolvContent& content, dataset::DataSet& SOGGETTI, dataset::DataSet& IMMOBILI)
{
    TolvInsertResult result;
    // Tells the handler which dataset has the unfinished row; it must change together with the
    // loop.
    dataset::DataSet* writing = &SOGGETTI;
    try {
        Routine::RegistraModifiche(SOGGETTI);
        Routine::RegistraModifiche(IMMOBILI);
        for (const TolvSubject& s : content.subjects) {
            if (!s.IMPORT)
                continue;
            appendRow(SOGGETTI, subjectValues(s));
            // Counted only after the row was posted, so a failing row is not included.
            ++result.subjects;
        }
        writing = &IMMOBILI;
        for (const TolvProperty& p : content.properties) {
            if (!p.IMPORT)
                continue;
            appendRow(IMMOBILI, propertyValues(p));
            Routine::CopiaValoreCampo(IMMOBILI, QStringLiteral("IDUNICO"), QStringLiteral("ORDINE"));
            ++result.properties;
        }
    } catch (const dataset::DataSetError& error) {
        // Only the row in progress is cancelled. Rows posted earlier are not taken back here, so
        // the counts can be above zero while an error is set.
        writing->cancel();
        result.error = error.message();
    }
    return result;
}
