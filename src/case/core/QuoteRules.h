#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

/// \file
/// The ownership quotas of a case or of one property, as the quota dialog edits them.
///
/// The encoded list (QUOTE): rows joined by CR LF, each row six fields joined by TAB:
/// ORDINE, SOGGETTO, CODFIS, DIVENDO (numerator), DIVORE (denominator), DIRITTO (the right in
/// upper case with an apostrophe for the accent, "PIENA PROPRIETA'"; may be empty). Reading skips
/// empty lines and keeps empty fields; a missing field counts as empty (0 for the numbers), extra
/// fields are ignored, and a number that does not read as one counts as 0.
///
/// The sentence (QUOTETESTO): one part per row with a numerator above 0, joined by "; ":
/// "ALFA (1/2 piena proprietà); BETA (1/2 nuda proprietà)".
///
/// The check adds the quotas up as exact fractions (64-bit numerator and denominator, reduced by
/// their greatest common divisor), never in floating point.
namespace dataset {
class DataSet;
}

namespace quote {

/// One owner's quota.
struct QuotaRow
{
    qint64 ordine = 0;
    QString soggetto;
    QString codfis;
    qint64 divendo = 0; ///< numerator
    qint64 divore = 1; ///< denominator
    QString diritto;

    friend bool operator==(const QuotaRow&, const QuotaRow&) = default;
};

/// The rights the editor offers, in the order shown.
const QStringList& dirittiOfferti();

inline const QString kPienaProprieta = QStringLiteral("PIENA PROPRIETA'");
inline const QString kNudaProprieta = QStringLiteral("NUDA PROPRIETA'");
inline const QString kUsufrutto = QStringLiteral("USUFRUTTO");

/// The row a new owner starts with: "Nuovo soggetto", 0/1 of full ownership, \a ordine.
QuotaRow nuovaQuota(qint64 ordine);

/// The ORDINE for a row appended to \a rows: one more than the largest (1 for an empty list), so
/// that it never repeats one left by a deletion.
qint64 prossimoOrdine(const QList<QuotaRow>& rows);

/// The rows of the encoded list \a cQuote, in the order written (see the file comment).
QList<QuotaRow> leggiQuote(const QString& cQuote);

/// The encoded list of \a rows, every row included. A TAB, CR or LF inside a text field becomes
/// a blank, so that the list reads back as written.
QString componiQuote(const QList<QuotaRow>& rows);

/// The right in words: lower case, "a'" → "à", "u'" → "ù"; an empty right is "piena proprietà".
/// "PROPRIETA' PER L'AREA" → "proprietà per l'area"; "SERVITU'" → "servitù".
QString dirittoInParole(const QString& diritto);

/// The sentence of \a rows (see the file comment).
QString componiQuoteTesto(const QList<QuotaRow>& rows);

/// An exact non-negative or negative fraction, kept reduced with a positive denominator.
struct Frazione
{
    qint64 num = 0;
    qint64 den = 1;

    friend bool operator==(const Frazione&, const Frazione&) = default;
    /// "num/den" ("1/2", "1/1", "3/2").
    QString testo() const;
};

/// \a num / \a den reduced; nullopt when \a den is 0 or the reduced value does not fit.
std::optional<Frazione> frazione(qint64 num, qint64 den);
/// The exact sum; nullopt when the reduced result does not fit in 64 bits.
std::optional<Frazione> somma(const Frazione& a, const Frazione& b);

/// What pressing OK on the quota list comes to.
struct VerificaQuote
{
    enum class Esito {
        Accettate, ///< accepted at once
        Domanda, ///< the question below must be asked; Yes accepts
        Traboccamento, ///< the sums do not fit: refused, with the message below
    };
    Esito esito = Esito::Accettate;
    QString cQuote; ///< the encoded list to return (empty when the shares are all equal)
    QString cQuoteTesto; ///< the sentence
    QString messaggio; ///< the question or the refusal
};

/// The check of the quota dialog's OK.
///
/// Rows of full ownership ("PIENA PROPRIETA'" or an empty right), bare ownership and usufruct
/// are summed apart. A row with a numerator above 0 and any other right accepts the list without
/// a check. Otherwise the list is accepted when the bare-ownership sum equals the usufruct sum
/// and full + (bare + usufruct) / 2 is exactly 1; when, besides, only full-ownership rows exist
/// and they all hold the same quota, only the sentence is kept (cQuote empty). Else the question
/// lists the sums above 0 ("Piena proprietà = 3/2").
///
/// A row with denominator 0 is left out of the sums and adds the line "Quota non valida: <nome>"
/// to the question, which is then always asked. Sums that do not fit in 64 bits give
/// Traboccamento.
VerificaQuote verificaQuote(const QList<QuotaRow>& rows);

/// One of the case's subjects offered as an owner: what the picker shows and the row it adds.
struct Committente
{
    QString voce; ///< "ROSSI MARIO - RSSMRA80D09H501V"; a legal person shows its VAT number
    QuotaRow riga; ///< the trimmed name, the code, 0/1 of full ownership
};

/// Every subject of \a soggetti in view order, whatever its kind: surname or company name
/// (COGNOME-RAGSOC), a blank and NOME, trimmed, then " - " and CODFIS, or PIVA when NATURA is
/// "PERSONA GIURIDICA".
QList<Committente> committenti(const dataset::DataSet& soggetti);

} // namespace quote
