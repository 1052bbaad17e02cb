#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace dataset {
class DataSet;
}

/// The three one-record tables of the system folder that the settings dialog edits:
/// "INTESTAZIONE.CDS" (the studio letterhead and its logo `FIGURA`), "AUTOUPDATE.CDS"
/// (`LASTUPDATE`, `FREQUENZA`) and "OPZIONI.CDS" (`USESKIN`, `TIPOWP` and the report options,
/// which are kept as they are).
///
/// load() reads them from the folder given at construction (binary or XML packets); save()
/// writes each back to its own file as a binary packet, atomically, in the order
/// INTESTAZIONE, AUTOUPDATE, OPZIONI.
class SettingsTables
{
public:
    explicit SettingsTables(const QString& systemPath);
    ~SettingsTables();
    SettingsTables(const SettingsTables&) = delete;
    SettingsTables& operator=(const SettingsTables&) = delete;

    /// Loads the three tables. On failure (a missing or damaged file) returns false with the
    /// dataset layer's message, naming the file, in \a errore.
    bool load(QString* errore = nullptr);

    dataset::DataSet* intestazione() const { return m_intestazione.get(); }
    dataset::DataSet* autoUpdate() const { return m_autoUpdate.get(); }
    dataset::DataSet* opzioni() const { return m_opzioni.get(); }

    /// For each table in turn: posts a pending edit, merges the change log and saves it. Before
    /// "OPZIONI.CDS" is saved, when its `USESKIN` differs from `lUsaSkin`, `lUsaSkin` takes the
    /// new value and \a applicaSkin runs. Every table is attempted even when one fails; the
    /// messages of the failures, joined by CR LF, go to \a errore and the result is false.
    bool save(const std::function<void()>& applicaSkin, QString* errore = nullptr);

    /// The path of a table of the folder ("INTESTAZIONE.CDS", ...).
    QString filePath(const QString& name) const;

private:
    QString m_systemPath;
    std::unique_ptr<dataset::DataSet> m_intestazione;
    std::unique_ptr<dataset::DataSet> m_autoUpdate;
    std::unique_ptr<dataset::DataSet> m_opzioni;
};

/// One choice of a combo box of the settings dialog: the text shown and the value stored.
struct SettingsChoice
{
    QString text;
    QVariant value;
};

/// The items of "Frequenza aggiornamento del programma:" with their `FREQUENZA` (days):
/// "Mai" 0, "Settimanale" 7, "Mensile" 30, "Trimestrale" 90.
QList<SettingsChoice> sceltaFrequenzaAggiornamento();

/// The items of "Elaboratore di testi predefinito:" with their `TIPOWP`, in display order:
/// "Formato Microsoft Word" "2", "Formato Velmora Tindal" "1", "Formato RTF" "3".
QList<SettingsChoice> sceltaElaboratoreTesti();
