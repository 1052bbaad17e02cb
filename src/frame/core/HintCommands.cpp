/*
 * Runs the commands that forms write into hints: a command word followed by the names of the
 * dataset fields it reads and fills. parseHint picks the command and cuts off the word, and the
 * matching function takes the remaining text, resolves fields by position through itemField, and
 * writes one target field. Lookups go through findIn on the reference tables and leave the target
 * alone when no row matches. Target fields are resolved before anything is stored, so an
 * incomplete list throws without a partial change.
 */
#include "frame/core/HintCommands.h"

#include "frame/core/CadastralTablesFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"

#include <array>

namespace MethodsGenerali {

using dataset::DataSet;
using dataset::DataSetError;
using dataset::Field;

namespace {

    struct CommandWord
    {
        HintCommand command;
        QLatin1String word;
    };

    // The semicolon belongs to the word, so a bare "TROVACAP" matches nothing. No word is the
    // beginning of another, so the order of the entries does not matter.
    constexpr std::array<CommandWord, 5> commandWords { {
        { HintCommand::CalcolaCF, QLatin1String("CALCOLACF;") },
        { HintCommand::TrovaProvincia, QLatin1String("TROVAPROVINCIA;") },
        { HintCommand::CalcolaValoreImmobile, QLatin1String("CALCOLAVALOREIMMOBILE;") },
        { HintCommand::TrovaCap, QLatin1String("TROVACAP;") },
        { HintCommand::TrovaCodiceUfficio, QLatin1String("TROVACODICEUFFICIO;") },
    } };

    constexpr qsizetype maxItemsLength = 999;

    // The field named by the item at 1-based @p position; a list too short for its command is as
    // much a fault of the form as a name the dataset lacks.
    Field* itemField(const DataSet& dataSet, const QStringList& items, int position)
    {
        if (position > items.size())
            throw DataSetError(DataSetError::Kind::FieldNotFound,
                QStringLiteral("Comando incompleto: manca il campo n. %1").arg(position));
        return dataSet.fieldByName(items.at(position - 1));
    }

    // Reference tables are optional: a null or closed one makes a lookup find nothing instead of
    // failing.
    bool usable(const DataSet* table) { return table && table->isActive(); }

    // The value of @p resultField in the first row, in the table's order, whose @p keyField equals
    // @p key exactly; nullopt when there is none. The table's cursor does not move.
    std::optional<QVariant> findIn(
        const DataSet* table, const QString& keyField, const QString& key, const QString& resultField)
    {
        if (!usable(table) || key.isEmpty())
            return std::nullopt;
        // Asking for the key too tells a row with a null result from no row at all.
        const QVariant found = table->lookup(keyField, key, keyField + QLatin1Char(';') + resultField);
        if (!found.isValid())
            return std::nullopt;
        // Index 0 is the key field and index 1 the requested one. A matching row with a null
        // result therefore returns a null value, not nullopt, and the callers store it over the
        // target's old content.
        return found.toList().value(1);
    }

    // Copies the looked-up value into @p target, with the dataset in edit state.
    void store(DataSet& dataSet, Field* target, const QVariant& value)
    {
        dataSet.edit();
        target->setValue(value);
    }

}

std::optional<ParsedHint> parseHint(const QString& hint)
{
    for (const CommandWord& c : commandWords) {
        // "TROVACAP;COMUNE;CAP" gives TrovaCap with the items "COMUNE;CAP". The match is
        // case-sensitive and must start at the first character, and anything past maxItemsLength
        // characters is dropped.
        if (hint.startsWith(c.word, Qt::CaseSensitive))
            return ParsedHint { c.command, hint.mid(c.word.size(), maxItemsLength) };
    }
    return std::nullopt;
}

// Empty pieces do not hold a position: in "A;;B" the name B is item 2, not item 3.
QStringList hintItems(const QString& items) { return items.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

void CalcolaCodiceFiscaleDaHint(const QString& items, DataSet& dataSet, const ReferenceTables& tables)
{
    if (dataSet.isReadOnly())
        return;
    const QStringList names = hintItems(items);
    // Item 7 is an optional switch: the size is tested first so that a list of six items runs
    // unconditionally instead of throwing in itemField.
    if (names.size() > 6 && !itemField(dataSet, names, 7)->asBoolean())
        return;
    if (!tables.taxCode)
        return;

    TaxCodeInput input;
    input.surname = itemField(dataSet, names, 1)->displayText().toUpper();
    input.givenName = itemField(dataSet, names, 2)->displayText().toUpper();
    input.birthplace = itemField(dataSet, names, 3)->displayText().toUpper();
    input.sex = itemField(dataSet, names, 4)->displayText().toUpper();
    input.birthDate = itemField(dataSet, names, 5)->displayText().toUpper();
    Field* target = itemField(dataSet, names, 6);

    // The calculator gets the table of towns only when it is open, and null otherwise.
    const QString code
        = tables.taxCode->calcolaCodiceFiscale(input, usable(tables.comuni) ? tables.comuni : nullptr)
              .trimmed();
    // Any result that is not 16 characters long is discarded, without putting the dataset in edit
    // state or touching the code already there.
    if (code.size() == 16)
        store(dataSet, target, code);
}

void TrovaProvinciaDaHint(const QString& items, DataSet& dataSet, const ReferenceTables& tables)
{
    if (dataSet.isReadOnly())
        return;
    const QStringList names = hintItems(items);
    const QString comune = itemField(dataSet, names, 1)->asString();
    Field* target = itemField(dataSet, names, 2);
    if (const std::optional<QVariant> provincia
        = findIn(tables.comuni, QStringLiteral("COMUNE"), comune, QStringLiteral("PROVINCIA")))
        store(dataSet, target, *provincia);
}

void TrovaCapDaHint(const QString& items, DataSet& dataSet, const ReferenceTables& tables)
{
    if (dataSet.isReadOnly())
        return;
    const QStringList names = hintItems(items);
    // findIn compares exactly, so the upper-cased name matches only towns stored in capitals.
    const QString comune = itemField(dataSet, names, 1)->asString().toUpper();
    Field* target = itemField(dataSet, names, 2);
    if (const std::optional<QVariant> cap
        = findIn(tables.comuni, QStringLiteral("COMUNE"), comune, QStringLiteral("CAP")))
        store(dataSet, target, *cap);
}

// Looks up the name exactly as given, without changing its case. A town whose CAP is null gives an
// empty string, while nullopt means no such town, an empty name or no open table.
std::optional<QString> TrovaCap(const QString& comune, const ReferenceTables& tables)
{
    if (const std::optional<QVariant> cap
        = findIn(tables.comuni, QStringLiteral("COMUNE"), comune, QStringLiteral("CAP")))
        return cap->toString();
    return std::nullopt;
}

void TrovaCodiceUfficioDaHint(const QString& items, DataSet& dataSet, const ReferenceTables& tables)
{
    if (dataSet.isReadOnly())
        return;
    const QStringList names = hintItems(items);
    const QString citta = itemField(dataSet, names, 1)->asString().toUpper();
    Field* target = itemField(dataSet, names, 2);
    if (const std::optional<QVariant> codice
        = findIn(tables.uffici, QStringLiteral("CITTA"), citta, QStringLiteral("CODICE")))
        store(dataSet, target, *codice);
}

void CalcolaValoreImmobileDaHint(const QString& items, DataSet& dataSet)
{
    const QStringList names = hintItems(items);
    // Item 9 is a mandatory switch: when its field is false the stored value stays as it is, and a
    // list shorter than nine throws here.
    if (!itemField(dataSet, names, 9)->asBoolean())
        return;
    const QString catasto = itemField(dataSet, names, 1)->asString();
    const QString categoria = itemField(dataSet, names, 2)->asString();
    Field* rendita = itemField(dataSet, names, 3);
    const QString diritto = itemField(dataSet, names, 4)->asString();
    Field* dividendo = itemField(dataSet, names, 5);
    Field* divisore = itemField(dataSet, names, 6);
    Field* eta = itemField(dataSet, names, 7);
    Field* target = itemField(dataSet, names, 8);

    // Stays 0, and is stored as 0, when the right or the cadastre code is not one handled below,
    // so an earlier value does not survive a change of right.
    double value = 0;
    const bool rightCounts = diritto == QLatin1String("PIENA PROPRIETA'") || usesUsufructBands(diritto);
    const bool fabbricati = catasto == QLatin1String("CF");
    if (rightCounts && (fabbricati || catasto == QLatin1String("CT"))) {
        QString error;
        // Land ("CT") has no category of its own here: the fixed text "TERRENI" replaces whatever
        // the category field holds.
        const std::optional<double> computed
            = CalcolaValoreCatastale(fabbricati ? categoria : QStringLiteral("TERRENI"), rendita->asDouble(),
                dividendo->asInteger(), divisore->asInteger(), diritto, eta->asInteger(), false, &error);
        // A failed calculation shows its message and returns before edit(), so the previous value
        // remains.
        if (!computed) {
            MostraErrore(error);
            return;
        }
        value = *computed;
    }
    dataSet.edit();
    target->setAsDouble(value);
}

// Returns the AUTOINC of the row matching both town and province, since the name alone need not
// identify a town. -1 means that no row matched or that one of the datasets is not open.
int TrovaIdComune(const DataSet& dati, const DataSet* comuni)
{
    if (!usable(comuni) || !dati.isActive())
        return -1;
    const QString comune = dati.fieldByName(QStringLiteral("COMUNE"))->asString();
    const QString provincia = dati.fieldByName(QStringLiteral("PROVINCIA"))->asString();
    // COMUNE is requested along with AUTOINC for the reason given in findIn: a matching row with a
    // null AUTOINC yields 0, not -1.
    const QVariant found = comuni->lookup(QStringLiteral("COMUNE;PROVINCIA"),
        QVariantList { comune, provincia }, QStringLiteral("COMUNE;AUTOINC"));
    if (!found.isValid())
        return -1;
    return found.toList().value(1).toInt();
}

}
