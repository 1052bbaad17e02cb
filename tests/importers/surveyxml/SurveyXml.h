#pragma once

// XML surveys per soggetto written by the tests: a group of units wrapped in the survey elements.

#include <QByteArray>
#include <QString>

namespace surveyxml {

/// A whole survey document holding \a groups (the `GruppoUnitaImmobiliari` elements).
inline QByteArray survey(const QString& groups)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VisuraSoggetto>\n"
                           "  <Intestazione><Ufficio>Ufficio</Ufficio></Intestazione>\n"
                           "  <VisuraSoggettoAttuale>\n")
        + groups + QStringLiteral("  </VisuraSoggettoAttuale>\n</VisuraSoggetto>\n"))
        .toUtf8();
}

/// A group of the register \a type ("F", "T") in the municipality \a code holding \a units.
inline QString group(
    const QString& type, const QString& code, const QString& units, const QString& sezione = {})
{
    return QStringLiteral("<GruppoUnitaImmobiliari><CodiceComune>%1</CodiceComune>"
                          "<TipoCatasto>%2</TipoCatasto><Sezione>%3</Sezione>%4</GruppoUnitaImmobiliari>\n")
        .arg(code, type, sezione, units);
}

/// A `DatiIdentificativi` with its final identifier.
inline QString identifier(const QString& foglio, const QString& particella, const QString& sub = {})
{
    return QStringLiteral("<DatiIdentificativi><IdentificativoDefinitivo><Foglio>%1</Foglio>"
                          "<ParticellaNum>%2</ParticellaNum><Subalterno>%3</Subalterno>"
                          "</IdentificativoDefinitivo></DatiIdentificativi>")
        .arg(foglio, particella, sub);
}

/// A building unit: a flat of category A/2 at Via Roma 3, floor 1, 5 vani, income \a rendita.
inline QString flat(const QString& identifiers, const QString& rendita = QStringLiteral("516,46"))
{
    return QStringLiteral("<ImmobileFabbricati>%1<DatiClassamentoF><ZonaCensuaria>1</ZonaCensuaria>"
                          "<Categoria>A/2</Categoria><Classe>3</Classe><Consistenza><Unita>VANI</Unita>"
                          "<Valore>5</Valore></Consistenza><RenditaEuro>%2</RenditaEuro></DatiClassamentoF>"
                          "<DatiIndirizzo><IndirizzoImm><IndirizzoImm>VIA ROMA</IndirizzoImm>"
                          "<NumeroCivico>3</NumeroCivico></IndirizzoImm><Piano>1</Piano></DatiIndirizzo>"
                          "</ImmobileFabbricati>")
        .arg(identifiers, rendita);
}

/// One classification of a land parcel.
inline QString classification(const QString& porzione, const QString& qualita = QStringLiteral("SEMINATIVO"),
    const QString& ha = QStringLiteral("1"), const QString& are = QStringLiteral("5"),
    const QString& ca = QStringLiteral("0"))
{
    return QStringLiteral("<DatiClassamentoT><Porzione>%1</Porzione><Qualita>%2</Qualita><Classe>2</Classe>"
                          "<SuperficieT><Ha>%3</Ha><Are>%4</Are><Ca>%5</Ca></SuperficieT>"
                          "<RedditoDominicaleEuro>12</RedditoDominicaleEuro>"
                          "<RedditoAgrarioEuro>7</RedditoAgrarioEuro></DatiClassamentoT>")
        .arg(porzione, qualita, ha, are, ca);
}

inline QString parcel(const QString& identifiers, const QString& classifications)
{
    return QStringLiteral("<ImmobileTerreni>%1%2</ImmobileTerreni>").arg(identifiers, classifications);
}

} // namespace surveyxml
