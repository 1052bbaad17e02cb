#pragma once

struct CorpoRelazione;

/// The blocks the chapters of the report body print inside themselves. A block that returns a
/// result returns true when it printed something; the caller then adds a blank line.
namespace BlocchiRelazione {

/// "Giudizio di conformità: " + the judgement of \a value, bold.
void StampaGiudizioConformita(CorpoRelazione& body, int value);
/// The regularisation costs of analysis \a idAnalisi (REGOLARIZZAZIONI, IDANALISI): a table of
/// description (wrapped), times and amount with their total, summed in cents.
bool StampaCostiRegolarizzazione(CorpoRelazione& body, int idAnalisi);
/// The commercial surface table (SUPERFICI) with the method of DATI TIPOCALCOLOSUP and the
/// total SUPERFICIE.
bool StampaCalcoloSuperfici(CorpoRelazione& body);
/// One row per analysis not left out: its name, its judgement and, for a judgement 4 with a
/// positive cost, the cost; then the total of those costs when above 0.
bool StampaConformitaECosti(CorpoRelazione& body);
/// The place and print date, "IL TECNICO", the signature line (and picture) and the brief
/// description of the technician.
void StampaFirmaTecnico(CorpoRelazione& body);

} // namespace BlocchiRelazione
