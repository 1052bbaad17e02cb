/*
 * Composes a letter from an RTF base text by replacing its $...$ placeholders with data of the
 * case, the professional and the letterhead. ComponiTestoRTF drives the work: it parses the
 * template, lets RiempiSegnaposto search and replace, appends the result to the letter and saves
 * it under a dated name. The values come from one static vocabulary, whose entries pair a name
 * with a function of DatiComposizione and a rule for empty values. The kind of text, taken from
 * its file name by regoleTestoBase, decides which subjects are offered and how they are described.
 * The privacy notice is filled once per subject, other texts once.
 */
#include "LettereTestiBase.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/DescrizioniPratica.h"
#include "frame/core/RichTextRoutines.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/TextRoutines.h"
#include "platform/dataset/DataSet.h"
#include "platform/textcontrol/DocumentFile.h"
#include "platform/textcontrol/RtfReader.h"
#include "platform/textcontrol/TextControl.h"
#include "report/core/IntestazioneStudio.h"
#include "report/core/TestiCorpo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <functional>

namespace lettere {

namespace {

    // Separates lines inside a value; inserisciTesto later turns each one into a paragraph break.
    const QString kCrLf = QStringLiteral("\r\n");
    const QString kSoggetti = QStringLiteral("SOGGETTI");
    const QString kPersonaFisica = QStringLiteral("PERSONA FISICA");

    // These names are keys as well as file names: regoleTestoBase compares them exactly, letter
    // case included, so a renamed template falls into another kind.
    const QString kInformativa = QStringLiteral("Informativa relativa al trattamento dei dati personali.rtf");
    const QString kCertificato = QStringLiteral("Richiesta certificato di destinazione urbanistica.rtf");
    const QString kDelegaAtti = QStringLiteral("Delega per l'accesso agli atti urbanistici.rtf");
    const QString kDelegaPlanimetrie = QStringLiteral("Delega per l'accesso alle planimetrie.pdf");

    QString campo(const SnapshotRow& row, const char* field)
    {
        return TestiCorpo::campo(row, QLatin1String(field));
    }

    qint64 idOf(const SnapshotRow& row) { return row.value(QStringLiteral("IDUNICO")).toLongLong(); }

    // Returns a copy of the first row with this id, or nullopt when no subject has it, so callers
    // have to allow for an id that no longer matches a row.
    std::optional<SnapshotRow> soggetto(const CaseSnapshot& snapshot, qint64 id)
    {
        for (const SnapshotRow& row : snapshot.table(kSoggetti))
            if (idOf(row) == id)
                return row;
        return std::nullopt;
    }

    bool isPersona(const SnapshotRow& row) { return row.text(QStringLiteral("NATURA")) == kPersonaFisica; }
    bool isFemmina(const SnapshotRow& row)
    {
        return row.text(QStringLiteral("SESSO")) == QLatin1String("FEMMINILE");
    }

    /// The subject the gendered placeholders speak of: the one of the copy being filled for the
    /// privacy notice; the checked one when exactly one is checked; else the case window's.
    std::optional<SnapshotRow> soggettoCorrente(const DatiComposizione& dati)
    {
        const qint64 id = dati.tipo != TipoTestoBase::Informativa && dati.selezionati.size() == 1
            ? dati.selezionati.first()
            : dati.soggettoCorrente;
        return soggetto(*dati.snapshot, id);
    }

    QString frase(const SnapshotRow& row, bool maritalStatus, bool copyAttached)
    {
        return MethodsGenerali::DescriviSoggetto(row, false, true, maritalStatus, copyAttached, false)
            .trimmed();
    }

    // Describes the subject or subjects of the letter. The privacy notice uses the subject of the
    // current copy and ignores the ticked ones. One ticked subject gives a bare phrase for
    // DelegaAtti and a phrase led by "- " for the other kinds. Several give one such line each,
    // and ids without a row are passed over. With nobody ticked the text is empty, which under
    // this placeholder's rule leaves it in the letter.
    std::optional<QString> datiSoggetto(const DatiComposizione& dati)
    {
        const CaseSnapshot& s = *dati.snapshot;
        if (dati.tipo == TipoTestoBase::Informativa) {
            const auto row = soggetto(s, dati.soggettoCorrente);
            return row ? frase(*row, true, false) : QString();
        }
        if (dati.selezionati.size() == 1) {
            const auto row = soggetto(s, dati.selezionati.first());
            if (!row)
                return std::nullopt;
            if (dati.tipo == TipoTestoBase::DelegaAtti)
                return frase(*row, false, true);
            return (QStringLiteral("- ") + frase(*row, true, false)).trimmed();
        }
        QString text;
        for (const qint64 id : dati.selezionati)
            if (const auto row = soggetto(s, id))
                text += QStringLiteral("- ") + frase(*row, true, false) + kCrLf;
        // Trimming drops the line break that the loop puts after the last subject.
        return text.trimmed();
    }

    // Agrees with the number ticked: two or more give the plural, none gives nullopt and so keeps
    // the placeholder. A single subject gets the masculine form only when SESSO is exactly
    // "MASCHILE"; every other case takes the feminine one.
    std::optional<QString> intestaImmobile(const DatiComposizione& dati)
    {
        if (dati.selezionati.size() >= 2)
            return QStringLiteral("quali intestatari");
        if (dati.selezionati.isEmpty())
            return std::nullopt;
        const auto row = soggetto(*dati.snapshot, dati.selezionati.first());
        const bool maschio = row && row->text(QStringLiteral("SESSO")) == QLatin1String("MASCHILE");
        return maschio ? QStringLiteral("quale intestatario") : QStringLiteral("quale intestataria");
    }

    // Takes the place from the first subject with TIPO 1 that is flagged RICHIEDENTE, in table
    // order. Without one the placeholder stays, but an applicant whose place is empty replaces it
    // with nothing, because the entry uses Modo::Diventa.
    std::optional<QString> luogoStampa(const DatiComposizione& dati)
    {
        for (const SnapshotRow& row : dati.snapshot->table(kSoggetti))
            if (row.integer(QStringLiteral("TIPO")) == 1 && row.flag(QStringLiteral("RICHIEDENTE")))
                return LuogoSoggetto(row);
        return std::nullopt;
    }

    std::optional<QString> titolarePrivacy(const DatiComposizione& dati)
    {
        // Tells a letterhead without this field from one where it is empty. Both leave the
        // placeholder in place, the first through nullopt and the second through the rule for
        // empty values.
        if (!dati.intestazione.hasField(QStringLiteral("TITOLAREPRIVACY")))
            return std::nullopt;
        return campo(dati.intestazione, "TITOLAREPRIVACY");
    }

    QString professionista(const DatiComposizione& dati, const char* field)
    {
        return campo(dati.snapshot->record(QStringLiteral("PROFESSIONISTA")), field);
    }

    QString immobile(const DatiComposizione& dati, const char* field)
    {
        return campo(dati.snapshot->record(QStringLiteral("DATI")), field);
    }

    /// How a placeholder's value replaces it.
    enum class Modo {
        Sostituisci, ///< always, even by an empty value
        SostituisciSeValorizzato, ///< an empty value leaves the placeholder
        Diventa, ///< the value decides; nullopt leaves the placeholder
    };

    // One entry of the vocabulary: the exact text looked for, how to treat its value, and the
    // function that works the value out. A function may return a plain QString, which converts to
    // an optional that is always set.
    struct Segnaposto
    {
        QString nome;
        Modo modo;
        std::function<std::optional<QString>(const DatiComposizione&)> valore;
    };

    using Dati = const DatiComposizione&;

    std::function<std::optional<QString>(Dati)> tecnico(const char* field)
    {
        // Only the pointer is captured, and the function lives on in a static list, so field has
        // to be a string literal or something that lasts as long.
        return [field](Dati d) { return professionista(d, field); };
    }
    std::function<std::optional<QString>(Dati)> datiImmobile(const char* field)
    {
        return [field](Dati d) { return immobile(d, field); };
    }

    // The single source of placeholder names, built on first use and kept. Both the search pattern
    // and the lookup come from it, so a new placeholder needs just one entry here. The closing $
    // is part of each name, which keeps $DATI-CATASTALI$ from matching the start of
    // $DATI-CATASTALI-CT$.
    const QList<Segnaposto>& vocabolario()
    {
        using M = Modo;
        static const QList<Segnaposto> list {
            { QStringLiteral("$ILSOTTOSCRITTOPROFESSIONISTA$"), M::Diventa,
                [](Dati d) {
                    return std::optional<QString>(
                        isFemmina(d.snapshot->record(QStringLiteral("PROFESSIONISTA")))
                            ? QStringLiteral("La sottoscritta")
                            : QStringLiteral("Il sottoscritto"));
                } },
            { QStringLiteral("$DATI-PROFESSIONISTA$"), M::SostituisciSeValorizzato,
                [](Dati d) { return DatiProfessionista(*d.snapshot, d.tipo == TipoTestoBase::DelegaAtti); } },
            { QStringLiteral("$DATI-SOGGETTO$"), M::SostituisciSeValorizzato, &datiSoggetto },
            { QStringLiteral("$COMUNE-IMMOBILE$"), M::SostituisciSeValorizzato,
                [](Dati d) { return Routine::MaiuscoleIniziali(immobile(d, "COMUNE")); } },
            { QStringLiteral("$INDIRIZZO-IMMOBILE$"), M::SostituisciSeValorizzato,
                [](Dati d) {
                    return Routine::MaiuscoleIniziali(
                        immobile(d, "INDIRIZZO") + QStringLiteral(", ") + immobile(d, "NCIVICO"));
                } },
            { QStringLiteral("$DATI-CATASTALI$"), M::SostituisciSeValorizzato,
                [](Dati d) { return DatiCatastaliCF(*d.snapshot); } },
            { QStringLiteral("$INTESTA-IMMOBILE$"), M::Diventa, &intestaImmobile },
            { QStringLiteral("$LUOGOSTUDIO$"), M::SostituisciSeValorizzato,
                [](Dati d) { return Routine::MaiuscoleIniziali(professionista(d, "LSEDELEG")); } },
            { QStringLiteral("$LUOGOSTAMPA$"), M::Diventa, &luogoStampa },
            { QStringLiteral("$DATASTAMPA$"), M::SostituisciSeValorizzato,
                [](Dati d) { return Routine::DataInLettere(d.dataStampa); } },
            { QStringLiteral("$INTESTAZIONE-RAGIONESOCIALE$"), M::SostituisciSeValorizzato,
                [](Dati d) {
                    return professionista(d, "COGNOME-RAGSOC") + QLatin1Char(' ') + professionista(d, "NOME");
                } },
            { QStringLiteral("$INTESTAZIONE-SEDE$"), M::SostituisciSeValorizzato, tecnico("LSEDELEG") },
            { QStringLiteral("$INTESTAZIONE-PROVINCIA$"), M::SostituisciSeValorizzato, tecnico("PSEDELEG") },
            { QStringLiteral("$INTESTAZIONE-CAP$"), M::SostituisciSeValorizzato, tecnico("CAPSEDELEG") },
            { QStringLiteral("$INTESTAZIONE-INDIRIZZO$"), M::SostituisciSeValorizzato, tecnico("ISEDELEG") },
            { QStringLiteral("$INTESTAZIONE-NCIVICO$"), M::SostituisciSeValorizzato,
                tecnico("NCIVICOSEDELEG") },
            { QStringLiteral("$INTESTAZIONE-CODICEFISCALE$"), M::SostituisciSeValorizzato,
                tecnico("CODFIS") },
            { QStringLiteral("$INTESTAZIONE-PARTITAIVA$"), M::SostituisciSeValorizzato, tecnico("PIVA") },
            { QStringLiteral("$INTESTAZIONE-TELEFONO$"), M::SostituisciSeValorizzato, tecnico("TELEFONO") },
            { QStringLiteral("$INTESTAZIONE-FAX$"), M::SostituisciSeValorizzato, tecnico("FAX") },
            { QStringLiteral("$INTESTAZIONE-EMAIL$"), M::SostituisciSeValorizzato, tecnico("EMAIL") },
            { QStringLiteral("$INTESTAZIONE-SITOWEB$"), M::SostituisciSeValorizzato, tecnico("SITOWEB") },
            { QStringLiteral("$INTESTAZIONE-TITOLARE-PRIVACY$"), M::SostituisciSeValorizzato,
                &titolarePrivacy },
            { QStringLiteral("$ILSOTTOSCRITTO$"), M::Diventa,
                [](Dati d) {
                    // The feminine form needs a subject that is found, is a natural person and is
                    // marked female. A company, or an id without a row, gets the masculine form.
                    const auto row = soggettoCorrente(d);
                    return std::optional<QString>(row && isPersona(*row) && isFemmina(*row)
                            ? QStringLiteral("la sottoscritta")
                            : QStringLiteral("il sottoscritto"));
                } },
            { QStringLiteral("$DATI-CATASTALI-CT$"), M::SostituisciSeValorizzato,
                [](Dati d) { return DatiCatastaliCT(*d.snapshot); } },
            { QStringLiteral("$DIRETTO-INTERESSATO$"), M::Diventa,
                [](Dati d) {
                    const auto row = soggettoCorrente(d);
                    return std::optional<QString>(row && isPersona(*row) && isFemmina(*row)
                            ? QStringLiteral("diretta interessata")
                            : QStringLiteral("diretto interessato"));
                } },
            { QStringLiteral("$SITUAZIONE-URBANISTICA$"), M::Diventa,
                [](Dati d) { return SituazioneUrbanistica(*d.snapshot); } },
            { QStringLiteral("$DANTICAUSA-NOMINATIVI$"), M::Sostituisci,
                [](Dati d) { return MethodsGenerali::ElencaNominativiSoggetti(*d.snapshot, false, true); } },
            { QStringLiteral("$AVENTICAUSA-NOMINATIVI$"), M::Sostituisci,
                [](Dati d) { return MethodsGenerali::ElencaNominativiSoggetti(*d.snapshot, true, true); } },
            { QStringLiteral("$IMMOBILE-DESCRIZIONE_E_CONFINI$"), M::Sostituisci,
                datiImmobile("IMMOBILIDESCRIZIONECONFINI") },
            { QStringLiteral("$IMMOBILE-STATODICONSERVAZIONE$"), M::Sostituisci,
                datiImmobile("IMMOBILISTATO") },
            { QStringLiteral("$IMMOBILE-IMPIANTITECNOLOGICI$"), M::Sostituisci,
                datiImmobile("IMMOBILIIMPIANTI") },
            { QStringLiteral("$IMMOBILE-PARTICOMUNI$"), M::Sostituisci, datiImmobile("IMMOBILIPARTICOMUNI") },
        };
        return list;
    }

    /// Replaces the selection of \a cursor by \a text in the format of the selection's last
    /// character, one paragraph per line of the text; the cursor ends after it.
    void inserisciTesto(QTextCursor& cursor, const QString& text)
    {
        // "\r\n" stands first so that the pair counts as one break: "a\r\nb" gives two lines,
        // where a match on "\r" alone would give an empty one between them.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        // Read before the removal, while the selected text still exists to supply its format.
        const QTextCharFormat format = cursor.charFormat();
        cursor.removeSelectedText();
        const QStringList lines = text.split(lineBreak);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Breaks go between lines, not after the last, so a value of one line stays inside the
            // paragraph of its placeholder.
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(lines.at(i), format);
        }
    }

    /// Removes the last two paragraphs of \a document with the break before them.
    void eliminaUltimeDueRighe(QTextDocument& document)
    {
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        // With 5 paragraphs keep is 3, and the selection runs from the end of the document back to
        // the end of the text of paragraph number 2, counted from 0. That takes in the last two
        // paragraphs and the break before them. With two paragraphs or fewer keep is not positive,
        // and the whole text goes.
        const int keep = document.blockCount() - 2;
        cursor.setPosition(keep > 0 ? document.findBlockByNumber(keep - 1).position()
                    + document.findBlockByNumber(keep - 1).length() - 1
                                    : 0,
            QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

    bool leggiTestoBase(const QByteArray& rtf, QTextDocument& document, textcontrol::PageLayout* page)
    {
        document.setUndoRedoEnabled(false);
        return textcontrol::readRtf(rtf, document, page);
    }

} // namespace

// Classifies a base text by its file name alone; the folder plays no part. The four exact names
// are tried first, then "ATTESTAZIONE" anywhere in the name and in any letter case, so "Nuova
// attestazione.rtf" is an Attestazione. The rest falls to Altro.
RegoleTestoBase regoleTestoBase(const QString& cFileName)
{
    // Brings composed and decomposed spellings of accented letters to one form, since QString
    // compares code units.
    const QString name = QFileInfo(cFileName).fileName().normalized(QString::NormalizationForm_C);
    const QString selezione = QStringLiteral("Selezione soggetto");
    if (name == kInformativa)
        return { TipoTestoBase::Informativa, false, false, QString() };
    if (name == kCertificato)
        return { TipoTestoBase::CertificatoDestinazione, true, true,
            QStringLiteral("Selezione soggetto richiedente") };
    if (name == kDelegaAtti)
        return { TipoTestoBase::DelegaAtti, true, true, selezione };
    if (name == kDelegaPlanimetrie)
        return { TipoTestoBase::DelegaPlanimetrie, true, true, selezione };
    if (name.toUpper().contains(QLatin1String("ATTESTAZIONE")))
        return { TipoTestoBase::Attestazione, true, false,
            QStringLiteral("Selezionare soggetti affidatari dell'incarico") };
    return { TipoTestoBase::Altro, true, true, selezione };
}

bool isLetteraRtf(const QString& cFileName)
{
    return QFileInfo(cFileName).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
}

bool isNellaCartellaTesti(const QString& cFileName, const QString& folder)
{
    const QFileInfo file(cFileName);
    // Canonical paths have links and ".." resolved, so a link inside the folder to a file
    // elsewhere does not count as being in it. The file has to lie directly in the folder, not in
    // a subfolder. A folder that does not exist gives an empty path and the answer false.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (!file.isFile() || canonicalFolder.isEmpty())
        return false;
    return QFileInfo(file.canonicalFilePath()).absolutePath() == canonicalFolder;
}

// Builds the list of subjects to choose from, keeping table order and only rows with TIPO 1, with
// the initial ticks set by the kind of text. Attestazione ticks those flagged COMMITTENTE, the
// other kinds those flagged RICHIEDENTE.
QList<VoceSoggetto> CaricaSoggetti(const CaseSnapshot& snapshot, TipoTestoBase tipo)
{
    QList<VoceSoggetto> items;
    bool richiedenteTrovato = false;
    for (const SnapshotRow& row : snapshot.table(kSoggetti)) {
        if (row.integer(QStringLiteral("TIPO")) != 1)
            continue;
        VoceSoggetto item;
        item.testo = row.text(QStringLiteral("COGNOME-RAGSOC"));
        if (isPersona(row))
            item.testo += QLatin1Char(' ') + row.text(QStringLiteral("NOME"));
        item.idUnico = idOf(row);
        if (tipo == TipoTestoBase::Attestazione) {
            item.selezionato = row.flag(QStringLiteral("COMMITTENTE"));
        } else {
            item.selezionato = row.flag(QStringLiteral("RICHIEDENTE"));
            // The certificate starts with at most one applicant ticked, the first. If the second
            // and third subjects are both flagged, only the second is ticked here, while a text of
            // kind Altro ticks both.
            if (tipo == TipoTestoBase::CertificatoDestinazione) {
                item.selezionato = item.selezionato && !richiedenteTrovato;
                richiedenteTrovato = richiedenteTrovato || item.selezionato;
            }
        }
        items.append(item);
    }
    // A lone subject is ticked whatever its flags say, as there is nothing to choose between.
    if (items.size() == 1)
        items.first().selezionato = true;
    return items;
}

SnapshotRow intestazioneStudio(const QString& systemPath)
{
    // A failed read is not reported here: the row is returned as it was constructed, so a caller
    // that needs the reason has to use LeggiIntestazioneStudio itself.
    SnapshotRow intestazione;
    LeggiIntestazioneStudio(systemPath, intestazione, nullptr);
    return intestazione;
}

const QStringList& elencoSegnaposto()
{
    static const QStringList names = [] {
        QStringList out;
        for (const Segnaposto& s : vocabolario())
            out << s.nome;
        return out;
    }();
    return names;
}

// Works out what takes the place of one text found in a letter; nullopt means that it stays as it
// is. The comparison respects letter case although the search in RiempiSegnaposto does not, so
// "$datastampa$" is found there but matches no entry here and is left alone.
std::optional<QString> SostituisciSegnaposto(const QString& found, const DatiComposizione& dati)
{
    for (const Segnaposto& s : vocabolario()) {
        if (found != s.nome)
            continue;
        std::optional<QString> value = s.valore(dati);
        // Here a missing value counts as an empty one, so the placeholder always disappears.
        if (s.modo == Modo::Sostituisci)
            return value.value_or(QString());
        if (s.modo == Modo::SostituisciSeValorizzato && value && value->isEmpty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// Replaces the placeholders in one pass from start to end and returns how many occurrences were
// replaced, not how many different names. Those left in place are not counted.
int RiempiSegnaposto(QTextDocument& document, const DatiComposizione& dati)
{
    static const QRegularExpression any = [] {
        QStringList names;
        // "$" is an anchor in a regular expression, so without escaping the names would never
        // match.
        for (const QString& name : elencoSegnaposto())
            names << QRegularExpression::escape(name);
        return QRegularExpression(names.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
    }();
    // The values do not change during a pass: each text found is worked out once.
    QHash<QString, std::optional<QString>> values;
    int replaced = 0;
    // Where the next search starts. It moves past each match, replaced or not, which makes the
    // loop end and keeps a placeholder that occurs inside an inserted value from being expanded in
    // turn.
    int position = 0;
    for (;;) {
        QTextCursor found = document.find(any, position);
        if (found.isNull())
            break;
        const QString text = found.selectedText();
        auto cached = values.constFind(text);
        // The key is the text as found, so two spellings that differ in letter case are kept
        // apart. A nullopt is stored too, and a placeholder that stays is not worked out again.
        if (cached == values.constEnd())
            cached = values.insert(text, SostituisciSegnaposto(text, dati));
        const std::optional<QString>& value = *cached;
        if (!value) {
            // Without this step the same unresolved placeholder would be found again forever.
            position = found.selectionEnd();
            continue;
        }
        inserisciTesto(found, *value);
        // The cursor now stands after the new text. For "$DATASTAMPA$", 12 characters at position
        // 10, a value of 4 characters makes the search go on from 14; left in place, it would go
        // on from 22.
        position = found.position();
        ++replaced;
    }
    return replaced;
}

// Builds the description of the professional in one sentence, adding a part only when its field is
// filled. The brief form puts an article before the known titles and leaves out the register,
// telephone, fax, e-mail and VAT number. The studio and the tax code belong to both forms.
QString DatiProfessionista(const CaseSnapshot& snapshot, bool breve)
{
    const SnapshotRow p = snapshot.record(QStringLiteral("PROFESSIONISTA"));
    const QString titolo = campo(p, "TITOLOPROFESSIONALE");
    const QString upper = titolo.toUpper();
    QString s = titolo;
    if (breve) {
        // Compares the start of the title in capitals, so "Architetto" and "ARCHITETTO junior"
        // both take "L'", and "Geometra" becomes "Il Geometra". A title outside both lists gets no
        // article.
        const auto begins = [&upper](std::initializer_list<const char*> words) {
            return std::any_of(words.begin(), words.end(),
                [&upper](const char* w) { return upper.startsWith(QLatin1String(w)); });
        };
        if (begins({ "ARCHITETTO", "INGEGNERE", "AGENTE IMMOBILIARE" }))
            s = QStringLiteral("L'") + titolo;
        else if (begins({ "DOTTORE AGRONOMO", "GEOMETRA", "PERITO" }))
            s = QStringLiteral("Il ") + titolo;
    }
    s += QLatin1Char(' ') + campo(p, "NOME") + QLatin1Char(' ') + campo(p, "COGNOME-RAGSOC");
    const auto se = [&p, &s](const char* prefix, const char* field) {
        const QString value = campo(p, field);
        if (!value.isEmpty())
            s += QLatin1String(prefix) + value;
    };
    if (!breve && !campo(p, "ALBO").isEmpty()) {
        // Unlike the test for the article, this one needs the exact spelling; the estate agent's
        // register takes "nella" and "al n.", the others "all'" and "al numero".
        if (titolo == QLatin1String("Agente Immobiliare"))
            s += QStringLiteral(", iscritto nella ") + campo(p, "ALBO") + QStringLiteral(" al n. ")
                + campo(p, "NUMEROALBO");
        else
            s += QStringLiteral(", iscritto all'") + campo(p, "ALBO") + QStringLiteral(" al numero ")
                + campo(p, "NUMEROALBO");
    }
    // The street depends on the town: without LSEDELEG the whole studio part is left out, even
    // when ISEDELEG is filled.
    if (!campo(p, "LSEDELEG").isEmpty()) {
        s += QStringLiteral(", con studio in ") + Routine::MaiuscoleIniziali(campo(p, "LSEDELEG"))
            + QStringLiteral(" (") + campo(p, "PSEDELEG") + QLatin1Char(')');
        if (!campo(p, "ISEDELEG").isEmpty())
            s += QStringLiteral(", ") + campo(p, "ISEDELEG") + QLatin1Char(' ') + campo(p, "NCIVICOSEDELEG");
    }
    if (!breve) {
        se(", tel. ", "TELEFONO");
        se(", fax ", "FAX");
        se(", e-mail ", "EMAIL");
        se(", partita IVA ", "PIVA");
    }
    se(", codice fiscale ", "CODFIS");
    // An empty title leaves a space at the start, which is trimmed here.
    return s.trimmed();
}

QString LuogoSoggetto(const SnapshotRow& subject)
{
    // A natural person is placed by the residence field, any other subject by the field of its
    // seat.
    return Routine::MaiuscoleIniziali(
        isPersona(subject) ? campo(subject, "LDIRES") : campo(subject, "LSEDELEG"));
}

// Lists the rows of IMMOBILI whose CATASTO is "CF", one line each and in table order. Empty fields
// are dropped together with their prefix, while sheet and parcel are always written.
QString DatiCatastaliCF(const CaseSnapshot& snapshot)
{
    const SnapshotTable& rows = snapshot.table(QStringLiteral("IMMOBILI"));
    const auto isCF
        = [](const SnapshotRow& r) { return r.text(QStringLiteral("CATASTO")) == QLatin1String("CF"); };
    QString s;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SnapshotRow& r = rows.at(i);
        if (isCF(r)) {
            s += QStringLiteral("- foglio ") + campo(r, "FOGLIO") + QStringLiteral(", particella ")
                + campo(r, "MAPPALE");
            for (const auto& [prefix, field] : { std::pair { ", sub. ", "SUB" }, { ", cat. ", "CATEGORIA" },
                     { ", classe ", "CLASSE" }, { ", consistenza ", "CONSISTENZA" } }) {
                const QString value = campo(r, field);
                if (!value.isEmpty())
                    s += QLatin1String(prefix) + value;
            }
            const double rendita = r.number(QStringLiteral("RENDITA"));
            // An income of zero is left out, not printed as an amount.
            if (rendita > 0)
                s += QStringLiteral(", rendita Euro ") + TestiCorpo::importo(rendita);
            const QString graffati = campo(r, "GRAFFATITESTO");
            if (!graffati.isEmpty())
                s += QStringLiteral(", ") + graffati;
        }
        // The break goes before every building unit that follows, whatever this row was.
        if (i + 1 < rows.size() && isCF(rows.at(i + 1)))
            s += kCrLf;
    }
    return s;
}

QString DatiCatastaliCT(const CaseSnapshot& snapshot)
{
    QString s;
    for (const SnapshotRow& r : snapshot.table(QStringLiteral("IMMOBILI"))) {
        if (r.text(QStringLiteral("CATASTO")) != QLatin1String("CT"))
            continue;
        // Here the break depends on the text gathered so far, so rows of the other register,
        // wherever they stand, add nothing.
        if (!s.isEmpty())
            s += kCrLf;
        s += QStringLiteral("foglio di mappa numero ") + campo(r, "FOGLIO") + QStringLiteral(", particella ")
            + campo(r, "MAPPALE");
        for (const auto& [prefix, field] : { std::pair { ", sub. ", "SUB" }, { ", sezione ", "SEZIONE" },
                 { ", consistenza ", "CONSISTENZA" } }) {
            const QString value = campo(r, field);
            if (!value.isEmpty())
                s += QLatin1String(prefix) + value;
        }
    }
    return s;
}

// Joins the general note and one sentence per row of URBANISTICA. The result is always a value,
// and its entry uses Modo::Diventa, so a case without notes and rows empties the placeholder.
QString SituazioneUrbanistica(const CaseSnapshot& snapshot)
{
    QString s = campo(snapshot.record(QStringLiteral("DATI")), "NOTEURBANISTICA");
    // This break and the one in the loop make a blank line after the note: note N with sentences A
    // and B gives N, an empty line, A, B.
    if (!s.isEmpty())
        s += kCrLf;
    for (const SnapshotRow& r : snapshot.table(QStringLiteral("URBANISTICA"))) {
        if (!s.isEmpty())
            s += kCrLf;
        s += TestiCorpo::fraseUrbanistica(r);
    }
    return s;
}

// Forms the letter's name from the print date and the base text's name without its last four
// characters, the ".rtf". A date of 5 March 2024 and "Lettera.rtf" give "2024.03.05. Lettera", to
// which NomeDocumentoUnivoco is asked to add the RTF extension.
QString nomeLettera(const QString& cArchivioPath, const QDate& dataStampa, const QString& cFileName)
{
    const QString name = QFileInfo(cFileName).fileName();
    // The lower bound matters for names under four characters: QString::left returns the whole
    // string for a negative length.
    return NomeDocumentoUnivoco(cArchivioPath + QLatin1Char('/') + DataPerNomeFile(dataStampa)
            + QStringLiteral(". ") + name.left(qMax(0, name.size() - 4)),
        QStringLiteral("RTF"), true);
}

// Fills the base text and saves it as a new letter in the case folder. The saving comes last, so a
// template that cannot be opened or parsed leaves no letter behind, and letterPath is set only on
// success.
bool ComponiTestoRTF(const QString& cFileName, const QString& cArchivioPath, const DatiComposizione& dati,
    QString* letterPath, QString* error)
{
    QString localError;
    QString& err = error ? *error : localError;
    QFile file(cFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        err = QStringLiteral("Impossibile leggere il testo base %1.")
                  .arg(QDir::toNativeSeparators(cFileName));
        return false;
    }
    // Kept in memory because the template is parsed afresh for each copy: filling uses up the
    // placeholders, so a filled document cannot serve the next subject.
    const QByteArray rtf = file.readAll();
    textcontrol::TextControl letter;
    letter.document().setUndoRedoEnabled(false);
    textcontrol::PageLayout page;
    // Parses, fills and appends one copy. Placeholders are replaced in the copy before it joins
    // the letter, so the search never runs over the copies already added.
    const auto riempi = [&](const DatiComposizione& d) {
        QTextDocument copy;
        if (!leggiTestoBase(rtf, copy, &page))
            return false;
        RiempiSegnaposto(copy, d);
        QTextCursor end(&letter.document());
        end.movePosition(QTextCursor::End);
        // Each copy of the privacy notice begins a paragraph of its own.
        if (!letter.document().isEmpty())
            end.insertBlock();
        return Routine::InserisciTestoRTF(copy, end);
    };
    bool ok = true;
    if (dati.tipo == TipoTestoBase::Informativa) {
        // Every row of SOGGETTI gets its copy, whatever its TIPO and whether or not it is ticked.
        for (const SnapshotRow& row : dati.snapshot->table(kSoggetti)) {
            DatiComposizione d = dati;
            // The placeholder functions for this kind read the subject from here, so it has to
            // change before each filling.
            d.soggettoCorrente = idOf(row);
            // Stores the result as well as testing it, so ok still tells after the loop whether a
            // copy failed.
            if (!(ok = riempi(d)))
                break;
        }
        // Done once on the joined text, so only the end of the last copy is cut and the earlier
        // copies keep theirs.
        eliminaUltimeDueRighe(letter.document());
    } else {
        ok = riempi(dati);
    }
    if (!ok) {
        err = QStringLiteral("Il testo base %1 non è un documento RTF valido.")
                  .arg(QDir::toNativeSeparators(cFileName));
        return false;
    }
    // The page is set by the parsing inside riempi, so it can be applied only after at least one
    // filling; the copies share one template and so one layout.
    letter.setPageLayout(page);
    // Runs after the filling so that it covers the inserted values along with the template's own
    // text.
    Routine::ApplicaMaiuscoleMinuscole(letter.document());
    const QString name = nomeLettera(cArchivioPath, dati.dataStampa, cFileName);
    const textcontrol::SaveResult saved = textcontrol::saveDocument(letter, name);
    if (!saved.ok) {
        err = QStringLiteral("Impossibile salvare la lettera %1.").arg(QDir::toNativeSeparators(name));
        // The reason given by the save is added only when there is one, so the message does not
        // end in a stray space.
        if (!saved.message.isEmpty())
            err += QLatin1Char(' ') + saved.message;
        return false;
    }
    if (letterPath)
        *letterPath = name;
    return true;
}

} // namespace lettere
