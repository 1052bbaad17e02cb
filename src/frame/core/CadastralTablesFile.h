#pragma once

#include "frame/core/ValoreCatastale.h"

#include <QString>
#include <optional>

/// The cadastral value tables as installed in the system folder, read afresh for every
/// calculation (they hold a few dozen rows):
/// - "MULTI.CDS": CATEGORIA (text), MULTIPC, MULTIALTRO, RIVALUTA (floating point), one row per
///   category, "TERRENI" for land;
/// - "USU.CDS": DAETA, AETA (integers, an inclusive age band), COEFF (floating point, the usufruct
///   as a percentage of the full ownership).
/// Both are data packets in any form (binary or XML); the file names are found ignoring case.
/// Rows are kept in file order, so the lookup rules of InMemoryCadastralTables apply to them.
namespace MethodsGenerali {

/// Reads "MULTI.CDS" and, when @p withUsufructBands, "USU.CDS" of @p folder. A null value reads
/// as 0 (or an empty category). nullopt when a file is missing or unreadable or lacks one of the
/// fields above; @p error then holds the Italian message to show, naming the file.
std::optional<InMemoryCadastralTables> loadCadastralTables(
    const QString& folder, bool withUsufructBands, QString* error = nullptr);

/// loadCadastralTables() of Settaggi::cSystemPath.
std::optional<InMemoryCadastralTables> loadCadastralTables(bool withUsufructBands, QString* error = nullptr);

/// The cadastral value (see the overload on tables) with the tables of Settaggi::cSystemPath;
/// "USU.CDS" is read only for the rights "NUDA PROPRIETA'" and "USUFRUTTO", which are the only
/// ones that use it. nullopt, with @p error set, when a table cannot be read.
std::optional<double> CalcolaValoreCatastale(const QString& category, double income, int numerator,
    int denominator, const QString& right, int age, bool firstHome, QString* error = nullptr);

/// True for the two rights whose value depends on the usufructuary's age.
bool usesUsufructBands(const QString& right);

}
