/*
 * Lists the lots and properties of a KR3 document as a tree, and imports KR3 and KR1 documents
 * into the open case. Both imports share one Copier and one sequence: general data, subjects,
 * properties, then the list sections, with the same code serving the check and the apply pass. A
 * KR3 import is narrowed to one property and copies its surface rows first, because their sum goes
 * into the general data. A KR1 import takes the whole document and redirects a few fields. The
 * first dataset error ends an import and becomes the message in its outcome.
 */
#include "SiblingDocuments.h"

#include "CopyEngine.h"
#include "importers/PropertyHandlersDetached.h"
#include "platform/dataset/DataSet.h"

namespace casecopy {

namespace {

    const QString kIdImmobile = QStringLiteral("IDIMMOBILE");

    // A field the document lacks reads as empty text, so callers need no test of their own.
    QString textOf(const dataset::DataSet& dataSet, const QString& name)
    {
        const dataset::Field* f = dataSet.findField(name);
        return f ? f->asString() : QString();
    }

    // A missing field and a null both read as 0, so a result of 0 does not prove that a value was
    // stored.
    qint64 integerOf(const dataset::DataSet& dataSet, const QString& name)
    {
        const dataset::Field* f = dataSet.findField(name);
        return f && !f->isNull() ? f->asLargeInt() : 0;
    }

    /// The list sections a sibling document shares with the case, in the order they are copied.
    QList<Section> siblingSections()
    {
        // Only a filter: the order of copying, the files and the prefixes come from
        // caseSections(), so rearranging these names changes nothing.
        static const QStringList combos { QStringLiteral("SOPRALLUOGHI"), QStringLiteral("LEGALE"),
            QStringLiteral("VINCOLI"), QStringLiteral("SERVITU"), QStringLiteral("SITUAZIONEIPO"),
            QStringLiteral("SITUAZIONEURB"), QStringLiteral("CERTIFICAZIONI"),
            QStringLiteral("ALTRADOCUMENTAZIONE"), QStringLiteral("DOCFOTO") };
        QList<Section> list;
        for (const Section& section : caseSections()) {
            if (combos.contains(section.combo))
                list << section;
        }
        return list;
    }

    /// The list sections; constraints and easements only with the legal analysis. With
    /// \a property set, only its rows.
    void copySections(Copier& copier, const SourceFolder& source, const Modes& modes, qint64 property)
    {
        // VINCOLI and SERVITU depend on this as well as on their own combo: SERVITU set to Append
        // is still skipped while LEGALE is on Skip. They go through copySection even then, so the
        // progress moves for them too.
        const bool legal = modeOf(modes, QStringLiteral("LEGALE")) != CopyMode::Skip;
        for (const Section& section : siblingSections()) {
            const bool constraint
                = section.combo == QLatin1String("VINCOLI") || section.combo == QLatin1String("SERVITU");
            const CopyMode mode = constraint && !legal ? CopyMode::Skip : modeOf(modes, section.combo);
            // Ids above 0 select one property; 0 means that the document is taken whole.
            if (property > 0)
                copySection(copier, source, section, mode, kIdImmobile, property);
            else
                copySection(copier, source, section, mode);
        }
    }

    void copySubjects(Copier& copier, const SourceFolder& source, const Modes& modes)
    {
        const CopyMode mode = modeOf(modes, QStringLiteral("SOGGETTI"));
        dataset::DataSet* subjects = copier.target(QStringLiteral("SOGGETTI"));
        if (mode != CopyMode::Skip && subjects) {
            const std::unique_ptr<dataset::DataSet> rows = source.load(QStringLiteral("SOGGETTI.XML"));
            // Sets the order in which the subjects are appended. The source's own TIPO counts
            // here, although it is not the value stored.
            orderBy(*rows, QStringLiteral("TIPO;COGNOME-RAGSOC;NOME;IDUNICO"));
            // Each copied subject gets TIPO 1 whatever the source says, since the listed values
            // replace the same-named source fields.
            copyRows(copier, *rows, *subjects, mode, QStringLiteral("Committenti"),
                { { QStringLiteral("TIPO"), 1 } });
        }
        copier.advance();
    }

    void copyProperties(Copier& copier, dataset::DataSet& rows, CopyMode mode, qint64 property)
    {
        dataset::DataSet* properties = copier.target(QStringLiteral("IMMOBILI"));
        if (!properties)
            return;
        // Must stay alive until the rows are in, as its lifetime spans the time the handlers are
        // off. In the check pass it receives an empty function, so the case's handlers are not
        // touched.
        PropertyHandlersDetached detached(copier.propertyHandlers());
        if (property > 0)
            copyRows(copier, rows, *properties, mode, QStringLiteral("Identificazione immobile"), {},
                kIdImmobile, property);
        else
            copyRows(copier, rows, *properties, mode, QStringLiteral("Identificazione immobile"));
    }

    CopyOutcome failed(Copier& copier, CopyOutcome& outcome, const dataset::DataSetError& error)
    {
        // Comes first, so that a record left half filled by the failing step is cancelled before
        // control returns to the caller.
        copier.abandon();
        outcome.error = error.message();
        return outcome;
    }

} // namespace

Kr3Tree CaricaArchivioKR3(const QString& folder)
{
    Kr3Tree tree;
    const SourceFolder source(folder);
    try {
        const std::unique_ptr<dataset::DataSet> properties = source.load(QStringLiteral("IMMOBILI.XML"));
        tree.hasProperties = !properties->isEmpty();
        // A document without properties returns before LOTTI.XML is read: hasProperties is false
        // and no error is set, which tells it apart from an unreadable one.
        if (!tree.hasProperties)
            return tree;
        const std::unique_ptr<dataset::DataSet> lots = source.load(QStringLiteral("LOTTI.XML"));
        orderBy(*lots, QStringLiteral("ORDINE;IDUNICO"));
        // Within one IDLOTTO the properties now follow ORDINE, which fixes the numbers they are
        // given below.
        orderBy(*properties, QStringLiteral("IDLOTTO;ORDINE;IDUNICO"));
        for (lots->first(); !lots->eof(); lots->next()) {
            Kr3Node lot { 0, textOf(*lots, QStringLiteral("DESCRIZIONE")),
                integerOf(*lots, QStringLiteral("IDUNICO")), {} };
            // The whole property list is scanned again for each lot. A property whose IDLOTTO
            // matches no lot does not appear in the tree.
            for (properties->first(); !properties->eof(); properties->next()) {
                if (integerOf(*properties, QStringLiteral("IDLOTTO")) != lot.IDUNICO)
                    continue;
                // The number is the count of children so far plus one, so it starts again at "1) "
                // in each lot. The node keeps the property's IDUNICO, the id by which ImportaKR3
                // looks a property up.
                lot.children.append({ int(integerOf(*properties, QStringLiteral("TIPO"))),
                    QStringLiteral("%1) ").arg(lot.children.size() + 1) + DescrizioneImmobileKR3(*properties),
                    integerOf(*properties, QStringLiteral("IDUNICO")), {} });
            }
            tree.lots.append(lot);
        }
    } catch (const dataset::DataSetError& error) {
        tree.error = error.message();
    }
    return tree;
}

// Builds a one-line address from the parts that are filled in, for example "Roma (RM), Via Verdi
// 5, piano 2, int. 3". Without COMUNE the other parts are ignored and the result is just
// "Immobile".
QString DescrizioneImmobileKR3(const dataset::DataSet& immobili)
{
    const QString comune = textOf(immobili, QStringLiteral("COMUNE"));
    if (comune.isEmpty())
        return QStringLiteral("Immobile");
    QString text
        = comune + QStringLiteral(" (") + textOf(immobili, QStringLiteral("PROVINCIA")) + QLatin1Char(')');
    const QString frazione = textOf(immobili, QStringLiteral("FRAZIONE"));
    // FRAZIONE is shown only for TIPO 2, even if other types have it filled in.
    if (integerOf(immobili, QStringLiteral("TIPO")) == 2 && !frazione.isEmpty())
        text += QStringLiteral(", ") + frazione;
    const QString indirizzo = textOf(immobili, QStringLiteral("INDIRIZZO"));
    // Street number, floor and unit are added only behind a street; without INDIRIZZO they are
    // dropped.
    if (!indirizzo.isEmpty()) {
        text += QStringLiteral(", ") + indirizzo;
        const QString ncivico = textOf(immobili, QStringLiteral("NCIVICO"));
        const QString piano = textOf(immobili, QStringLiteral("PIANO"));
        const QString interno = textOf(immobili, QStringLiteral("INTERNO"));
        if (!ncivico.isEmpty())
            text += QLatin1Char(' ') + ncivico;
        if (!piano.isEmpty())
            text += QStringLiteral(", piano ") + piano;
        if (!interno.isEmpty())
            text += QStringLiteral(", int. ") + interno;
    }
    return text;
}

// The same property id is matched against IDUNICO in IMMOBILI.XML and against IDIMMOBILE in the
// files that refer to a property.
CopyOutcome ImportaKR3(
    const QString& sourceFolder, qint64 property, const Modes& modes, Destination& destination, Pass pass)
{
    CopyOutcome outcome;
    Copier copier(pass, destination, outcome);
    const SourceFolder source(sourceFolder);
    const CopyMode propertiesMode = modeOf(modes, QStringLiteral("IMMOBILI"));
    try {
        QStringList fields;
        if (propertiesMode != CopyMode::Skip) {
            fields = generalFieldsOf(QStringLiteral("IMMOBILI"));
            fields.removeAll(QStringLiteral("CODICECOMUNE"));
            // SUPERFICIE is taken out of the plain field copy because it is set further down from
            // the sum of the copied surface rows.
            fields.removeAll(QStringLiteral("SUPERFICIE"));
        }
        if (modeOf(modes, QStringLiteral("SITUAZIONEIPO")) != CopyMode::Skip)
            fields << QStringLiteral("NOTEIPOCATASTALI1") << QStringLiteral("NOTEIPOCATASTALI2")
                   << QStringLiteral("NOTEIPOCATASTALI3") << QStringLiteral("NOTEIPOCATASTALI4");
        if (modeOf(modes, QStringLiteral("SITUAZIONEURB")) != CopyMode::Skip)
            fields << QStringLiteral("NOTEURBANISTICA");

        double surface = 0;
        if (propertiesMode != CopyMode::Skip) {
            const std::unique_ptr<dataset::DataSet> surfaces = source.load(QStringLiteral("SUPERFICI.XML"));
            orderBy(*surfaces, QStringLiteral("IDIMMOBILE;ORDINE;IDUNICO"));
            // Has to run before the general data, which need the sum of SUPCOMM. The row test
            // keeps only the chosen property's surfaces, while the empty overwrite test lets
            // Overwrite clear all rows of the case's file.
            surface = copyIntoCaseFile(
                copier, *surfaces, QStringLiteral("SUPERFICI.XML"), QStringLiteral("ORDINE;IDUNICO"),
                propertiesMode, QStringLiteral("Superfici"),
                [property](const dataset::DataSet& rows) { return integerOf(rows, kIdImmobile) == property; },
                {}, QStringLiteral("SUPCOMM"));
        }
        copier.advance();

        dataset::DataSet* dati = copier.target(QStringLiteral("DATI"));
        if (dati && !fields.isEmpty()) {
            const std::unique_ptr<dataset::DataSet> properties = source.load(QStringLiteral("IMMOBILI.XML"));
            // Created after the load, so a missing IMMOBILI.XML throws before DATI is put in edit
            // state. It ends with this block, so the case's rules have run before the subjects are
            // copied.
            GeneralDataCopy copy(copier, *dati);
            // The general data come from the property's own row, not from a DATI file. If the id
            // is not found, no field is assigned.
            if (properties->locate(QStringLiteral("IDUNICO"), property)) {
                copy.copy(*properties, fields, QStringLiteral("Dati immobile"));
                // With no surface rows, or a sum of 0, the case keeps the SUPERFICIE it already
                // has.
                if (surface > 0)
                    copy.assign(QStringLiteral("SUPERFICIE"), surface, QStringLiteral("Dati immobile"));
            }
            copy.finish();
        }
        copier.advance();

        copySubjects(copier, source, modes);

        if (propertiesMode != CopyMode::Skip) {
            // Here the rows for the case's IMMOBILI come from DATICATASTALI.XML; the document's
            // own IMMOBILI.XML only fed the general data above.
            const std::unique_ptr<dataset::DataSet> rows = source.load(QStringLiteral("DATICATASTALI.XML"));
            orderBy(*rows, QStringLiteral("IDIMMOBILE;IDUNICO"));
            copyProperties(copier, *rows, propertiesMode, property);
        }
        copier.advance();

        copySections(copier, source, modes, property);
    } catch (const dataset::DataSetError& error) {
        return failed(copier, outcome, error);
    }
    return outcome;
}

CopyOutcome ImportaKR1(const QString& sourceFolder, const Modes& modes, Destination& destination, Pass pass)
{
    CopyOutcome outcome;
    Copier copier(pass, destination, outcome);
    const SourceFolder source(sourceFolder);
    // A combo missing from modes counts as skipped, so its fields are not copied.
    const auto on
        = [&modes](const char* combo) { return modeOf(modes, QLatin1String(combo)) != CopyMode::Skip; };
    try {
        QStringList fields;
        if (on("DATI"))
            fields << QStringLiteral("NOTE");
        if (on("IMMOBILI"))
            fields << generalFieldsOf(QStringLiteral("IMMOBILI"));
        // The notes on easements and constraints need LEGALE as well as their own combo, the same
        // condition copySections applies to the rows. The two must stay in step, or notes would
        // arrive without their rows.
        if (on("LEGALE")) {
            fields << QStringLiteral("NOTEATTIPROVENIENZA");
            if (on("SERVITU"))
                fields << QStringLiteral("NOTESERVITU");
            if (on("VINCOLI"))
                fields << QStringLiteral("NOTEVINCOLI");
        }
        if (on("SITUAZIONEIPO"))
            fields << QStringLiteral("NOTEIPOCATASTALI1") << QStringLiteral("NOTEIPOCATASTALI2")
                   << QStringLiteral("NOTEIPOCATASTALI3") << QStringLiteral("NOTEIPOCATASTALI4");
        if (on("SITUAZIONEURB"))
            fields << QStringLiteral("NOTEURBANISTICA");
        if (on("CERTIFICAZIONI"))
            fields << QStringLiteral("NOTECERTIFICAZIONI");
        if (on("MANUTENZIONE"))
            fields << QStringLiteral("IMMOBILISTATO");
        if (on("SOPRALLUOGHI"))
            fields << QStringLiteral("NOTESOPRALLUOGHI");
        if (on("ALTRADOCUMENTAZIONE"))
            fields << QStringLiteral("NOTEALTRADOCUMENTAZIONE");
        if (on("DOCFOTO"))
            fields << QStringLiteral("NOTEDOCFOTO");

        dataset::DataSet* dati = copier.target(QStringLiteral("DATI"));
        if (dati && !fields.isEmpty()) {
            const std::unique_ptr<dataset::DataSet> general = source.load(QStringLiteral("DATI.XML"));
            const QString where = QStringLiteral("Dati generali");
            GeneralDataCopy copy(copier, *dati);
            for (const QString& name : std::as_const(fields)) {
                const dataset::Field* f = general->findField(name);
                // IMMOBILISTATO goes into the case's NOTEMANUTENZIONE. If the document lacks it,
                // the case's note stays as it is.
                if (name == QLatin1String("IMMOBILISTATO")) {
                    if (f)
                        copy.assign(QStringLiteral("NOTEMANUTENZIONE"), f->value(), where);
                } else if (name == QLatin1String("NOTECERTIFICAZIONI")) {
                    // Two source fields are joined into one note: "A" and "B" give "A", a line
                    // break and "B", while "B" alone gets no leading break.
                    QString notes = f ? f->asString() : QString();
                    const QString installations = textOf(*general, QStringLiteral("IMMOBILIIMPIANTI"));
                    if (!installations.isEmpty())
                        notes += (notes.isEmpty() ? QString() : QStringLiteral("\r\n")) + installations;
                    // Assigned even when both parts are empty, which blanks the case's note. The
                    // check pass sees the joined text, so it reports a cut that neither part would
                    // cause alone.
                    copy.assign(name, notes, where);
                } else if (f) {
                    copy.assign(name, f->value(), where);
                }
            }
            copy.finish();
        }
        copier.advance();

        copySubjects(copier, source, modes);

        const CopyMode propertiesMode = modeOf(modes, QStringLiteral("IMMOBILI"));
        if (propertiesMode != CopyMode::Skip) {
            const std::unique_ptr<dataset::DataSet> rows = source.load(QStringLiteral("IMMOBILI.XML"));
            // Property 0 switches the filter off, so all rows come across, in the order they have
            // in the file.
            copyProperties(copier, *rows, propertiesMode, 0);
        }
        copier.advance();

        // Comes last and again without a filter, so rows of every property in the document are
        // copied.
        copySections(copier, source, modes, 0);
    } catch (const dataset::DataSetError& error) {
        return failed(copier, outcome, error);
    }
    return outcome;
}

} // namespace casecopy
