#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

/// Where the tax code finds the cadastral code of a municipality of birth.
class MunicipalityCodeLookup
{
public:
    virtual ~MunicipalityCodeLookup() = default;
    /// The code (CODICE, "H501") of the first municipality whose name (COMUNE) equals @p name
    /// without regard to case; nullopt when there is none.
    virtual std::optional<QString> codiceComune(const QString& name) const = 0;
};

/// The municipalities as (COMUNE, CODICE) pairs in table order.
class InMemoryMunicipalities final : public MunicipalityCodeLookup
{
public:
    InMemoryMunicipalities() = default;
    explicit InMemoryMunicipalities(QList<QPair<QString, QString>> rows);
    std::optional<QString> codiceComune(const QString& name) const override;

private:
    QList<QPair<QString, QString>> m_rows;
};

/// The Italian tax code (codice fiscale) of a natural person, computed from surname, given name,
/// municipality of birth, date of birth and sex by the published rules, and the check of the
/// control letter of an existing code.
///
/// Example: Rossi, Mario, born in ROMA (H501) on 09/04/1980, "MASCHILE" -> "RSSMRA80D09H501V".
/// A part that cannot be made (fewer than two letters in the surname or name, no date, a sex
/// that is neither "MASCHILE" nor "FEMMINILE", a municipality not found or with a code shorter
/// than four characters) is written as blanks of its width and the code then ends with a blank
/// instead of the control letter, so that only a complete code has 16 characters when trimmed.
class TCodiceFiscale : public QObject
{
    Q_OBJECT

public:
    explicit TCodiceFiscale(QObject* owner = nullptr);
    ~TCodiceFiscale() override;

    QString Cognome() const { return m_cognome; }
    void setCognome(const QString& value);
    QString Nome() const { return m_nome; }
    void setNome(const QString& value);
    QString LuogodiNascita() const { return m_luogoDiNascita; }
    void setLuogodiNascita(const QString& value);

    /// The date of birth in the short date format "dd/MM/yyyy", or empty.
    QString DatadiNascita() const { return m_dataDiNascita; }
    /// An empty value clears the date; any other is read as a date ("9/4/80") and stored in the
    /// short date format ("09/04/1980"). A text that is no date clears the date and emits
    /// errorMessage("Data non valida").
    void setDatadiNascita(const QString& value);

    /// "MASCHILE" or "FEMMINILE", in any case.
    QString Sesso() const { return m_sesso; }
    void setSesso(const QString& value);

    /// The code computed by the last Calcola, or the code that Verifica checks.
    QString CodiceFiscale() const { return m_codiceFiscale; }
    void setCodiceFiscale(const QString& value);

    /// The municipalities table; not owned, may be null (the municipality is then missing).
    const MunicipalityCodeLookup* DataSetCOMUNI() const { return m_comuni; }
    void setDataSetCOMUNI(const MunicipalityCodeLookup* comuni) { m_comuni = comuni; }

    QString Versione() const { return QStringLiteral("1.08a"); }
    /// Has no effect: the version is fixed.
    void setVersione(const QString&) { }

    /// The municipality code found by the last Calcola (empty when none was found).
    QString CodiceComune() const { return m_codiceComune; }
    /// The outcome of the last Verifica; true before any.
    bool Valido() const { return m_valido; }

    /// Computes the code, stores it in CodiceFiscale and returns it. Surname and name come back
    /// in upper case without leading blanks, the birthplace without blanks at both ends.
    QString Calcola();

    /// Sets Valido: true when the 16th character of CodiceFiscale (its first blank removed) is
    /// the control letter of the first fifteen. A shorter code is not valid.
    void Verifica();

signals:
    /// An error to show to the user in an error box.
    void errorMessage(const QString& text);

private:
    QString m_cognome;
    QString m_nome;
    QString m_luogoDiNascita;
    QString m_dataDiNascita;
    QDate m_data;
    QString m_sesso = QStringLiteral("Femminile");
    QString m_codiceFiscale;
    QString m_codiceComune;
    const MunicipalityCodeLookup* m_comuni = nullptr;
    bool m_valido = true;
};
