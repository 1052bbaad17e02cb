#pragma once

#include <QDate>
#include <QList>
#include <QSize>
#include <QString>

/// The rules behind the small dialogs of the case window, without widgets.
namespace smalldialogs {

/// The age in completed years on \a deed of someone born on \a birth: the difference of the
/// years, less one before the birthday. 0 when a date is missing or the birth is after the deed
/// (nothing is then stored). 15/06/1950 on 14/06/2020 → 69; on 15/06/2020 → 70.
int etaInAnni(const QDate& birth, const QDate& deed);

/// One joined parcel: sheet, parcel number, sub-unit, each cut to its field size (7, 8, 5).
struct Graffato
{
    QString foglio;
    QString mappale;
    QString sub;

    friend bool operator==(const Graffato&, const Graffato&) = default;
};

/// The joined parcels of the text GRAFFATI: lines split at CR LF (empty lines skipped), fields at
/// TAB (missing ones empty); a line whose three fields are all empty is skipped.
/// "12\t345\t\r\n\t\t" → one parcel 12 / 345.
QList<Graffato> leggiGraffati(const QString& cGraffati);

/// The text of \a rows: FOGLIO TAB MAPPALE TAB SUB lines joined by CR LF; empty for no rows.
/// TAB, CR and LF inside a field become blanks.
QString componiGraffati(const QList<Graffato>& rows);

/// How the picture viewer sizes itself for a picture of \a picture pixels.
struct ViewerGeometry
{
    bool keepWindowSize = false; ///< a large picture: the window keeps its size and scrolls
    QSize windowSize; ///< otherwise: the window's size
};

/// At least 800 wide or 600 high: the window keeps its size; otherwise picture + (10, 26), at
/// least 250 × 200. 300 × 150 → 310 × 200.
ViewerGeometry viewerGeometry(const QSize& picture);

/// The general-data field that holds the regularisation costs of analysis \a idAnalisi (1 to 8:
/// "COSTIIPOCATASTALE", "COSTIURBANISTICA", "COSTILEGALE", "COSTIIMPIANTI", "COSTISTRUTTURALE",
/// "COSTISICUREZZA", "COSTIAMBIENTALE", "COSTIMANUTENZIONE"); empty for another number.
QString campoCostiAnalisi(int idAnalisi);
/// The analysis whose costs \a field holds (the inverse of campoCostiAnalisi()); 0 for none.
int analisiDelCampoCosti(const QString& field);

} // namespace smalldialogs
