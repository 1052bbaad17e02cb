#pragma once

#include <QString>
#include <QVector>

class CaseSnapshot;
class SnapshotRow;
struct CorpoRelazione;
using SnapshotTable = QVector<SnapshotRow>;

/// The blocks the chapters of the report body print inside themselves. A block that returns a
/// result returns true when it printed something; the caller then adds a blank line.
namespace BlocchiRelazione {

/// The regularisation costs of analysis \a idAnalisi (REGOLARIZZAZIONI) in "ORDINE;IDUNICO" order.
SnapshotTable costiRegolarizzazione(const CaseSnapshot& snapshot, int idAnalisi);
/// The rows of SUPERFICI in "ORDINE;IDUNICO" order.
SnapshotTable superfici(const CaseSnapshot& snapshot);

/// One analysis of the conformity summary.
struct VoceConformita
{
    QString nome; ///< "legale ed amministrativa", ...
    int giudizio = 0; ///< the ATTESTAZIONE value
    qint64 centesimi = 0; ///< the cost in cents when the judgement is 4 and the cost above 0, else 0
};
/// The analyses of the DATI record \a dati not left out (CHECKANALISI not 2), in summary order.
QVector<VoceConformita> vociConformita(const SnapshotRow& dati);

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
