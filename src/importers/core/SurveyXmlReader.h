#pragma once

#include "importers/core/SurveyRow.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class SurveyTextTerms;

/**
 * Reader of Italian cadastral surveys per soggetto given as XML.
 *
 * Format (element names exact and case-sensitive; "A / B" is a direct child B of A, the first of
 * that name unless "each" is said; an element's value is its character data, trimmed, and empty
 * when the element is missing):
 * - document root (any name) / `VisuraSoggettoAttuale` / each `GruppoUnitaImmobiliari`: one
 *   municipality (`CodiceComune`, the cadastral code), one register (`TipoCatasto` "F" buildings,
 *   "T" land; any other value skips the group) and a section (`Sezione`);
 * - buildings: each `ImmobileFabbricati` with a `DatiIdentificativi` gives a unit row (sheet,
 *   parcel and subordinate from `DatiIdentificativi` / `IdentificativoDefinitivo` / `Foglio`,
 *   `ParticellaNum`, `Subalterno`; `DatiClassamentoF` with `ZonaCensuaria`, `Categoria`,
 *   `Classe`, `RenditaEuro` and `Consistenza` / `Unita`, `Valore`; `DatiIndirizzo` /
 *   `IndirizzoImm` / `IndirizzoImm`, `NumeroCivico` and `DatiIndirizzo` / `Piano`), then each
 *   further `DatiIdentificativi` with an `IdentificativoDefinitivo` a joined row (GRAFFATO 1);
 * - land: each `ImmobileTerreni` with a `DatiIdentificativi` gives one row per `DatiClassamentoT`
 *   (`Porzione`, `Qualita`, `Classe`, `RedditoDominicaleEuro`, `RedditoAgrarioEuro`,
 *   `SuperficieT` / `Ha`, `Are`, `Ca`).
 *
 * Before/after: `<SuperficieT><Ha>1</Ha><Are>5</Are><Ca>0</Ca></SuperficieT>` gives CONSISTENZA
 * "001.05.00"; `<Consistenza><Unita>VANI</Unita><Valore>5</Valore></Consistenza>` gives "vani 5";
 * the parcel 1234 with the portion AA gives MAPPALE "1234 (AA)".
 *
 * Incomes are numbers in the reader's locale; another text leaves the income empty. The file is
 * read as a stream, one group at a time. Refused whole (no rows, errorString() set): a document
 * type declaration, a document that is not well-formed, more than MaxBytes bytes, elements nested
 * deeper than MaxDepth, more than MaxRows rows.
 */
class SurveyXmlReader
{
public:
    static constexpr qint64 MaxBytes = 64LL * 1024 * 1024;
    static constexpr int MaxDepth = 64;
    static constexpr qsizetype MaxRows = 100000;

    /// The municipality of a cadastral code, or an empty text when the code is unknown.
    using MunicipalityLookup = std::function<QString(const QString& code)>;

    explicit SurveyXmlReader(MunicipalityLookup municipality = {}, const QLocale& locale = QLocale());
    ~SurveyXmlReader();
    SurveyXmlReader(SurveyXmlReader&&) noexcept;

    /// Reads a survey file; true when at least one row was found.
    bool read(const QString& fileName);
    /// Reads a survey from \a device (open for reading, or openable).
    bool read(QIODevice& device);
    bool readData(const QByteArray& data);

    /// The rows of the last read, PROG from 1 in document order; empty after a refusal.
    const QList<SurveyRow>& rows() const { return m_rows; }
    /// "Nessun dato disponibile nel file selezionato" after a read without rows, else empty.
    QString errorString() const;
    /// Why the last read was refused (for a log or a developer); empty when it was not.
    const QString& refusal() const { return m_refusal; }

private:
    struct Element;
    bool fail(const QString& why);
    void addGroup(const Element& group);
    void addBuilding(const SurveyRow& base, const Element& unit);
    void addLand(const SurveyRow& base, const Element& parcel);
    void append(SurveyRow row);

    MunicipalityLookup m_municipality;
    std::unique_ptr<const SurveyTextTerms> m_terms;
    QList<SurveyRow> m_rows;
    QString m_refusal;
    bool m_tooMany = false;
};
