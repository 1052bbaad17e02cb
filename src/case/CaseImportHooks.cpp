/*
 * Keeps one process-wide set of import hooks, which the setter replaces as a whole.
 */
#include "case/CaseImportHooks.h"

namespace {

CaseImportHooks& hooks()
{
    static CaseImportHooks instance;
    return instance;
}

} // namespace

void setCaseImportHooks(CaseImportHooks newHooks) { hooks() = std::move(newHooks); }

const CaseImportHooks& caseImportHooks() { return hooks(); }
