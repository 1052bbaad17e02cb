#pragma once

/// Makes sure poppler's process-wide settings exist for as long as the process runs.
///
/// poppler keeps them in one global object that poppler-qt6 creates with its first document and
/// destroys with its last one; the layer holds a share of it for good, so that neither user of
/// poppler in this layer ever finds it gone.
void ensurePopplerGlobals();
