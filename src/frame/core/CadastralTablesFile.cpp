/*
 * Loads the cadastral multipliers and usufruct bands from table files into memory and computes a
 * cadastral value from them. The loaders share readTable(), which turns the dataset's exceptions
 * into a false return and a message, so a DataSetError does not leave these functions. Nothing is
 * cached: each calculation opens its files again.
 */
#include "frame/core/CadastralTablesFile.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDir>

namespace MethodsGenerali {

namespace {

    void setError(QString* error, const QString& text)
    {
        if (error)
            *error = text;
    }

    QString tablePath(const QString& folder, const QString& name)
    {
        const QString found = casefolder::findFileIgnoringCase(folder, name);
        // When nothing matches, the plain name is returned, so that loading fails on the expected
        // path and the message can name it.
        return found.isEmpty() ? QDir(folder).filePath(name) : found;
    }

    // Loads the table and hands every record, in file order, to readRow; false with the message
    // when the file or one of its fields is missing.
    template <typename ReadRow>
    bool readTable(
        const QString& folder, const QString& name, const QString& fields, ReadRow readRow, QString* error)
    {
        const QString path = tablePath(folder, name);
        dataset::DataSet table;
        try {
            table.loadFromFile(path);
            // The fields come back in the order of the list in the string, which is what the f[0],
            // f[1] indexes of the callers rely on.
            const QList<dataset::Field*> list = table.fieldList(fields);
            // No index is set, so the view is the file order.
            for (table.first(); !table.eof(); table.next())
                readRow(list);
        } catch (const dataset::DataSetError& e) {
            // A file error's message is passed on as it is; other errors get the path put in
            // front, so that the user knows which table is meant.
            if (e.kind() == dataset::DataSetError::Kind::File)
                setError(error, e.message());
            else
                setError(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), e.message()));
            // Rows read before the error may already be in the caller's list; the callers drop it
            // by returning nullopt.
            return false;
        }
        return true;
    }

}

bool usesUsufructBands(const QString& right)
{
    // An exact comparison, with case and the straight apostrophe: any other spelling counts as a
    // right without bands, and "USU.CDS" is then not read.
    return right == QLatin1String("NUDA PROPRIETA'") || right == QLatin1String("USUFRUTTO");
}

std::optional<InMemoryCadastralTables> loadCadastralTables(
    const QString& folder, bool withUsufructBands, QString* error)
{
    QList<CategoryMultiplier> multipliers;
    const bool multiRead = readTable(
        folder, QStringLiteral("MULTI.CDS"), QStringLiteral("CATEGORIA;MULTIPC;MULTIALTRO;RIVALUTA"),
        [&multipliers](const QList<dataset::Field*>& f) {
            multipliers.append({ f[0]->asString(), f[1]->asDouble(), f[2]->asDouble(), f[3]->asDouble() });
        },
        error);
    if (!multiRead)
        return std::nullopt;

    // Stays empty when the bands are not asked for, so a missing "USU.CDS" does not stop
    // calculations that have no use for it.
    QList<UsufructBand> bands;
    if (withUsufructBands) {
        const bool usuRead = readTable(
            folder, QStringLiteral("USU.CDS"), QStringLiteral("DAETA;AETA;COEFF"),
            [&bands](const QList<dataset::Field*>& f) {
                bands.append({ f[0]->asInteger(), f[1]->asInteger(), f[2]->asDouble() });
            },
            error);
        if (!usuRead)
            return std::nullopt;
    }
    return InMemoryCadastralTables(std::move(multipliers), std::move(bands));
}

std::optional<InMemoryCadastralTables> loadCadastralTables(bool withUsufructBands, QString* error)
{
    return loadCadastralTables(Settaggi::cSystemPath, withUsufructBands, error);
}

std::optional<double> CalcolaValoreCatastale(const QString& category, double income, int numerator,
    int denominator, const QString& right, int age, bool firstHome, QString* error)
{
    const std::optional<InMemoryCadastralTables> tables
        = loadCadastralTables(usesUsufructBands(right), error);
    if (!tables)
        return std::nullopt;
    return CalcolaValoreCatastale(*tables, category, income, numerator, denominator, right, age, firstHome);
}

}
