/*
 * Copies the chosen parts of another case's folder into the destination case. CopiaDatidaDocKR6()
 * takes the general data first, then the subjects, the properties with their surfaces, and last
 * the document sections with their costs. Two static tables drive it, one of general-data fields
 * and one of sections, both keyed by the combo name under which the mode is looked up. A single
 * Copier carries the pass, the destination and the outcome through all the steps, and a dataset
 * error ends the run. The text functions turn the outcome and the cut values into messages for the
 * user.
 */
#include "CaseDocumentCopy.h"

#include "CopyEngine.h"
#include "importers/PropertyHandlersDetached.h"
#include "platform/dataset/DataSet.h"

namespace casecopy {

namespace {

    // Keeps the question box to a readable height; values beyond this number are only counted.
    constexpr int kMaxListedValues = 20;

    /// The general-data fields a combo copies; \c legal: only when the legal analysis is copied.
    struct GeneralFields
    {
        // The key shared with Section::combo and the modes. It is compared as Latin-1, so it has
        // to stay plain ASCII.
        const char* combo;
        QStringList fields;
        bool legal = false;
    };

    // Builds the three field names that the analyses have in common and adds their notes: "LEGALE"
    // gives ATTESTAZIONELEGALE, CHECKANALISILEGALE and COSTILEGALE. The suffix is the one used in
    // the field names and may differ from the combo, as with CERTIFICAZIONI, whose fields end in
    // IMPIANTI.
    QStringList analysisFields(const QString& suffix, const QStringList& notes)
    {
        return QStringList { QStringLiteral("ATTESTAZIONE") + suffix, QStringLiteral("CHECKANALISI") + suffix,
            QStringLiteral("COSTI") + suffix }
        + notes;
    }

    // Built at the first call and shared afterwards. A combo without a group here, such as
    // SOGGETTI, copies no general data.
    const QList<GeneralFields>& kr6GeneralFields()
    {
        static const QList<GeneralFields> list {
            { "DATI", { QStringLiteral("NOTE"), QStringLiteral("SCOPODUEDILIGENCE") } },
            { "IMMOBILI",
                { QStringLiteral("COMUNE"), QStringLiteral("PROVINCIA"), QStringLiteral("CAP"),
                    QStringLiteral("FRAZIONE"), QStringLiteral("INDIRIZZO"), QStringLiteral("NCIVICO"),
                    QStringLiteral("PIANO"), QStringLiteral("SCALA"), QStringLiteral("INTERNO"),
                    QStringLiteral("CODICECOMUNE"), QStringLiteral("IMMOBILELOCATO"),
                    QStringLiteral("DATASCADENZALOCAZIONE"), QStringLiteral("IMMOBILIDESCRIZIONECONFINI"),
                    QStringLiteral("QUOTE"), QStringLiteral("QUOTETESTO"), QStringLiteral("QUOTEUNIVOCHE"),
                    QStringLiteral("SUPERFICIE"), QStringLiteral("TIPOCALCOLOSUP") } },
            { "SOPRALLUOGHI", { QStringLiteral("NOTESOPRALLUOGHI") } },
            { "SITUAZIONEIPO",
                analysisFields(QStringLiteral("IPOCATASTALE"),
                    { QStringLiteral("NOTEIPOCATASTALI1"), QStringLiteral("NOTEIPOCATASTALI2"),
                        QStringLiteral("NOTEIPOCATASTALI3"), QStringLiteral("NOTEIPOCATASTALI4") }) },
            { "LEGALE", analysisFields(QStringLiteral("LEGALE"), { QStringLiteral("NOTEATTIPROVENIENZA") }) },
            { "SITUAZIONEURB",
                analysisFields(QStringLiteral("URBANISTICA"), { QStringLiteral("NOTEURBANISTICA") }) },
            { "VINCOLI", { QStringLiteral("NOTEVINCOLI") }, true },
            { "SERVITU", { QStringLiteral("NOTESERVITU") }, true },
            { "CERTIFICAZIONI",
                analysisFields(QStringLiteral("IMPIANTI"), { QStringLiteral("NOTECERTIFICAZIONI") }) },
            { "STRUTTURALE",
                analysisFields(QStringLiteral("STRUTTURALE"), { QStringLiteral("NOTESTRUTTURALE") }) },
            { "SICUREZZA", analysisFields(QStringLiteral("SICUREZZA"), { QStringLiteral("NOTESICUREZZA") }) },
            { "AMBIENTALE",
                analysisFields(QStringLiteral("AMBIENTALE"), { QStringLiteral("NOTEAMBIENTE") }) },
            { "MANUTENZIONE",
                analysisFields(QStringLiteral("MANUTENZIONE"), { QStringLiteral("NOTEMANUTENZIONE") }) },
            { "ALTRADOCUMENTAZIONE", { QStringLiteral("NOTEALTRADOCUMENTAZIONE") } },
            { "DOCFOTO", { QStringLiteral("NOTEDOCFOTO") } },
            { "CONCLUSIONI", { QStringLiteral("CONCLUSIONI") } },
        };
        return list;
    }

} // namespace

namespace {

    // The defaults describe a plain section: no attachment prefix, analysis number 0 and no cost
    // field. Number 0 is what keeps copyCosts() from being called for it.
    Section section(const QString& combo, const QString& file, const QString& label,
        const QString& prefix = {}, int analysis = 0, const QString& costField = {})
    {
        return { combo, file, label, prefix, analysis, costField };
    }

} // namespace

const QList<Section>& caseSections()
{
    // The combo and the file name are separate keys, since they differ for some sections: LEGALE
    // reads ATTI and AMBIENTALE reads AMBIENTE. The analysis number must equal the IDANALISI value
    // of the rows in REGOLARIZZAZIONI.XML, because copyCosts() selects by it; it does not follow
    // the order of this list, which is the order of copying.
    static const QList<Section> list {
        section(QStringLiteral("SOPRALLUOGHI"), QStringLiteral("SOPRALLUOGHI"),
            QStringLiteral("Accertamenti effettuati"), QStringLiteral("$SOP$")),
        section(QStringLiteral("LEGALE"), QStringLiteral("ATTI"),
            QStringLiteral("Analisi legale ed amministrativa"), QStringLiteral("$ATT$"), 3,
            QStringLiteral("COSTILEGALE")),
        section(QStringLiteral("VINCOLI"), QStringLiteral("VINCOLI"), QStringLiteral("Vincoli")),
        section(QStringLiteral("SERVITU"), QStringLiteral("SERVITU"), QStringLiteral("Servitù")),
        section(QStringLiteral("SITUAZIONEIPO"), QStringLiteral("IPOCATASTALE"),
            QStringLiteral("Analisi catastale e ipotecaria"), QStringLiteral("$IPO$"), 1,
            QStringLiteral("COSTIIPOCATASTALE")),
        section(QStringLiteral("SITUAZIONEURB"), QStringLiteral("URBANISTICA"),
            QStringLiteral("Analisi urbanistica ed edilizia"), QStringLiteral("$URB$"), 2,
            QStringLiteral("COSTIURBANISTICA")),
        section(QStringLiteral("STRUTTURALE"), QStringLiteral("STRUTTURALE"),
            QStringLiteral("Analisi strutturale"), QStringLiteral("$STR$"), 5,
            QStringLiteral("COSTISTRUTTURALE")),
        section(QStringLiteral("CERTIFICAZIONI"), QStringLiteral("CERTIFICAZIONI"),
            QStringLiteral("Analisi impianti e certificazioni"), QStringLiteral("$CER$"), 4,
            QStringLiteral("COSTIIMPIANTI")),
        section(QStringLiteral("SICUREZZA"), QStringLiteral("SICUREZZA"),
            QStringLiteral("Analisi sicurezza ed igiene"), QStringLiteral("$SIC$"), 6,
            QStringLiteral("COSTISICUREZZA")),
        section(QStringLiteral("AMBIENTALE"), QStringLiteral("AMBIENTE"),
            QStringLiteral("Analisi ambientale"), QStringLiteral("$AMB$"), 7,
            QStringLiteral("COSTIAMBIENTALE")),
        section(QStringLiteral("MANUTENZIONE"), QStringLiteral("MANUTENZIONE"),
            QStringLiteral("Analisi stato di manutenzione"), QStringLiteral("$MAN$"), 8,
            QStringLiteral("COSTIMANUTENZIONE")),
        section(QStringLiteral("ALTRADOCUMENTAZIONE"), QStringLiteral("ALTRO"),
            QStringLiteral("Altra documentazione"), QStringLiteral("$ALT$")),
        section(QStringLiteral("DOCFOTO"), QStringLiteral("DOCFOTO"),
            QStringLiteral("Documentazione fotografica"), QStringLiteral("$DOC$")),
    };
    return list;
}

QStringList generalFieldsOf(const QString& combo)
{
    // Returns the group whatever its `legal` flag says; that condition is applied only in
    // CopiaDatidaDocKR6(). An unknown combo gives an empty list.
    for (const GeneralFields& group : kr6GeneralFields()) {
        if (combo == QLatin1String(group.combo))
            return group.fields;
    }
    return {};
}

namespace {

    /// The regularisation costs of the analysis of \a section; with Append the analysis's total
    /// in the general data becomes the sum of its rows, the case's own and the copied ones.
    void copyCosts(Copier& copier, const SourceFolder& source, const Section& section, CopyMode mode)
    {
        const std::unique_ptr<dataset::DataSet> costs = source.load(QStringLiteral("REGOLARIZZAZIONI.XML"));
        orderBy(*costs, QStringLiteral("IDANALISI;ORDINE;IDUNICO"));
        const int analysis = section.analysis;
        // A row with no IDANALISI field or a null one belongs to no analysis. The explicit null
        // test keeps the decision from resting on what a null converts to.
        const RowTest ofAnalysis = [analysis](const dataset::DataSet& rows) {
            const dataset::Field* f = rows.findField(QStringLiteral("IDANALISI"));
            return f && !f->isNull() && f->asInteger() == analysis;
        };
        double total = 0;
        copyIntoCaseFile(copier, *costs, QStringLiteral("REGOLARIZZAZIONI.XML"),
            QStringLiteral("IDANALISI;ORDINE;IDUNICO"), mode, section.label + QStringLiteral(" (costi)"),
            ofAnalysis, ofAnalysis, QStringLiteral("TOTALE"), &total);
        dataset::DataSet* dati = copier.target(QStringLiteral("DATI"));
        // The total is written only when appending, and never in a checking pass. In any other
        // mode the cost field is left to the general-data step, whose field groups include it, for
        // example COSTILEGALE in the LEGALE group. That step has to run earlier: with Append it
        // brings in the source's own figure, which the sum written here then replaces.
        if (mode != CopyMode::Append || !dati || copier.checking() || !dati->findField(section.costField))
            return;
        GeneralDataCopy copy(copier, *dati);
        copy.assign(section.costField, total, section.label);
        copy.finish();
    }

} // namespace

QString cutValuesQuestion(const QList<CutValue>& cut)
{
    QString text = QStringLiteral("I seguenti valori superano la lunghezza del campo e verrebbero troncati:");
    // With 25 cut values the loop lists the first 20 and the line after it reports "altri 5
    // valori". An empty list is not treated apart and would still produce the question, so the
    // caller asks only when something is cut.
    for (qsizetype i = 0; i < cut.size() && i < kMaxListedValues; ++i) {
        const CutValue& value = cut[i];
        // All four arguments are strings and go into one arg() call, which replaces the markers in
        // a single pass. With chained calls, a "%1" inside a copied value would be taken for a
        // marker.
        text += QStringLiteral("\r\n- %1, %2 (%3 caratteri): %4")
                    .arg(value.where, value.field, QString::number(value.size), value.value);
    }
    if (cut.size() > kMaxListedValues)
        text += QStringLiteral("\r\n... e altri %1 valori").arg(cut.size() - kMaxListedValues);
    return text + QStringLiteral("\r\n\r\nImportare comunque i dati?");
}

QString completionMessage(const CopyOutcome& outcome)
{
    // Looks only at the attachments, not at outcome.error, so the caller has to deal with a failed
    // copy before using this text.
    QString text = QStringLiteral("Operazione completata");
    if (outcome.attachmentsNotCopied.isEmpty())
        return text;
    text += QStringLiteral(", ma non è stato possibile copiare i seguenti allegati:");
    for (const QString& line : outcome.attachmentsNotCopied)
        text += QStringLiteral("\r\n- ") + line;
    return text;
}

QString renamedAttachment(const QString& name, const QString& prefix, qint64 oldId, qint64 newId)
{
    // An attachment name is the section prefix, the row's id padded to three digits, and the rest.
    // With prefix "$ATT$", old id 7 and new id 12, "$ATT$007foto.pdf" becomes "$ATT$012foto.pdf".
    const QString oldKey = QString::number(oldId).rightJustified(3, QLatin1Char('0'));
    // Padding never shortens, so an old id of 1000 gives four characters and is refused. The
    // prefix matches in any case, but the new name takes it as spelled in \a prefix. An empty
    // result means that the name does not belong to this row.
    if (oldKey.size() != 3 || !name.startsWith(prefix, Qt::CaseInsensitive)
        || name.mid(prefix.size(), 3) != oldKey)
        return {};
    return prefix + QString::number(newId).rightJustified(3, QLatin1Char('0')) + name.mid(prefix.size() + 3);
}

CopyOutcome CopiaDatidaDocKR6(
    const QString& sourceFolder, const Modes& modes, Destination& destination, Pass pass)
{
    CopyOutcome outcome;
    Copier copier(pass, destination, outcome);
    const SourceFolder source(sourceFolder);
    // The legal analysis governs VINCOLI and SERVITU: when it is skipped, their notes and their
    // rows are left out too, even if their own modes ask for them.
    const bool legal = modeOf(modes, QStringLiteral("LEGALE")) != CopyMode::Skip;
    try {
        // The fields of all the chosen groups are gathered first, so DATI.XML is loaded once and
        // written through one GeneralDataCopy, and not loaded at all when no group is chosen.
        QStringList fields;
        for (const GeneralFields& group : kr6GeneralFields()) {
            if (modeOf(modes, QLatin1String(group.combo)) != CopyMode::Skip && (legal || !group.legal))
                fields << group.fields;
        }
        dataset::DataSet* dati = copier.target(QStringLiteral("DATI"));
        if (dati && !fields.isEmpty()) {
            const std::unique_ptr<dataset::DataSet> general = source.load(QStringLiteral("DATI.XML"));
            GeneralDataCopy copy(copier, *dati);
            // A source without a general-data row copies nothing, and the destination keeps its
            // values.
            if (!general->isEmpty())
                copy.copy(*general, fields, QStringLiteral("Dati generali"));
            copy.finish();
        }
        // Called whether or not the step had work to do, so the number of advances does not depend
        // on the user's choices.
        copier.advance();

        const CopyMode subjectsMode = modeOf(modes, QStringLiteral("SOGGETTI"));
        dataset::DataSet* subjects = copier.target(QStringLiteral("SOGGETTI"));
        if (subjectsMode != CopyMode::Skip && subjects) {
            const std::unique_ptr<dataset::DataSet> rows = source.load(QStringLiteral("SOGGETTI.XML"));
            // IDUNICO comes last as a tie-breaker, so subjects with the same type and names still
            // have a fixed order.
            orderBy(*rows, QStringLiteral("TIPO;COGNOME-RAGSOC;NOME;IDUNICO"));
            copyRows(copier, *rows, *subjects, subjectsMode, QStringLiteral("Committenti"));
        }
        copier.advance();

        const CopyMode propertiesMode = modeOf(modes, QStringLiteral("IMMOBILI"));
        dataset::DataSet* properties = copier.target(QStringLiteral("IMMOBILI"));
        if (propertiesMode != CopyMode::Skip && properties) {
            const std::unique_ptr<dataset::DataSet> rows = source.load(QStringLiteral("IMMOBILI.XML"));
            {
                // The block puts the handlers back as soon as the property rows are done, also
                // when copying throws. The guard keeps only a reference to the function it is
                // given, so this must be one that outlives the block, not a temporary.
                PropertyHandlersDetached detached(copier.propertyHandlers());
                copyRows(
                    copier, *rows, *properties, propertiesMode, QStringLiteral("Identificazione immobile"));
            }
            copier.advance();
            const std::unique_ptr<dataset::DataSet> surfaces = source.load(QStringLiteral("SUPERFICI.XML"));
            orderBy(*surfaces, QStringLiteral("ORDINE;IDUNICO"));
            // The surfaces have no mode of their own: they follow the one chosen for the
            // properties, and are left out together with them.
            copyIntoCaseFile(copier, *surfaces, QStringLiteral("SUPERFICI.XML"),
                QStringLiteral("ORDINE;IDUNICO"), propertiesMode, QStringLiteral("Superfici"), {}, {});
        } else {
            // Stands in for the advance between the properties and the surfaces, so both branches
            // make two with the one below.
            copier.advance();
        }
        copier.advance();

        for (const Section& section : caseSections()) {
            const bool constraint
                = section.combo == QLatin1String("VINCOLI") || section.combo == QLatin1String("SERVITU");
            // Applies to the rows the same rule that the field list above applies to the notes.
            const CopyMode mode = constraint && !legal ? CopyMode::Skip : modeOf(modes, section.combo);
            copySection(copier, source, section, mode);
            // Only the sections with an analysis number have regularisation costs. They are copied
            // after the section's own rows, and not when the destination has no dataset for that
            // section.
            if (section.analysis > 0 && mode != CopyMode::Skip && copier.target(section.file))
                copyCosts(copier, source, section, mode);
        }
    } catch (const dataset::DataSetError& error) {
        // An error in any step lands here, and the steps after it are not run. The outcome is
        // still returned with what was collected up to then, so the caller has to look at `error`
        // first.
        copier.abandon();
        outcome.error = error.message();
    }
    return outcome;
}

} // namespace casecopy
