#include "importers/CopyDatidaDocKR6.h"

#include "frame/DialogSeam.h"
#include "frame/core/Settaggi.h"

#include <QFormLayout>
#include <QPushButton>

using Items = CopyModesForm::Items;

TCopyDatidaDocKR6Form::TCopyDatidaDocKR6Form(const CaseDocumentImportTarget& target)
    : CopyModesForm(target, QStringLiteral("Ardevo - Copia dati da altra pratica"))
{
    setObjectName(QStringLiteral("TCopyDatidaDocKR6Form"));
    addDocumentPath(
        Settaggi::cDataPath, QStringLiteral("Documenti Ardevo (*.KR6 *.kr6)"), QStringLiteral("KR6"));
    QFormLayout* general = addGroup(QStringLiteral("Dati generali"));
    addCombo(
        general, QStringLiteral("DATI"), QStringLiteral("Scopo della Due Diligence:"), Items::TwoWithArticle);
    addCombo(general, QStringLiteral("SOGGETTI"), QStringLiteral("Committenti:"), Items::ThreeWithArticle);
    QFormLayout* analyses = addGroup(QStringLiteral("Analisi Due Diligence"));
    addCombo(
        analyses, QStringLiteral("IMMOBILI"), QStringLiteral("Identificazione immobile:"), Items::Properties);
    const std::pair<const char*, const char*> sections[] = {
        { "SOPRALLUOGHI", "Accertamenti effettuati:" },
        { "SITUAZIONEIPO", "Analisi catastale e ipotecaria:" },
        { "LEGALE", "Analisi legale ed amministrativa:" },
        { "SITUAZIONEURB", "Analisi urbanistica ed edilizia:" },
        { "VINCOLI", "Vincoli:" },
        { "SERVITU", "Servitù:" },
        { "CERTIFICAZIONI", "Analisi impianti e certificazioni:" },
        { "STRUTTURALE", "Analisi strutturale:" },
        { "SICUREZZA", "Analisi sicurezza ed igiene:" },
        { "AMBIENTALE", "Analisi ambientale:" },
        { "MANUTENZIONE", "Analisi stato di manutenzione:" },
        { "ALTRADOCUMENTAZIONE", "Altra documentazione:" },
        { "DOCFOTO", "Documentazione fotografica:" },
    };
    for (const auto& [key, label] : sections)
        addCombo(analyses, QString::fromUtf8(key), QString::fromUtf8(label), Items::Three);
    addCombo(analyses, QStringLiteral("CONCLUSIONI"), QStringLiteral("Conclusioni e giudizi di conformità:"),
        Items::Two);
    addButtons();
    connect(okButton(), &QPushButton::clicked, this, &TCopyDatidaDocKR6Form::cxButtonOKClick);
}

void TCopyDatidaDocKR6Form::cxButtonOKClick()
{
    const casecopy::Modes chosen = modes();
    copyFromDocument(
        [&chosen](const QString& folder, casecopy::Destination& destination, casecopy::Pass pass) {
            return casecopy::CopiaDatidaDocKR6(folder, chosen, destination, pass);
        },
        18);
}

void MostraCopyDatidaDocKR6(const CaseDocumentImportTarget& target)
{
    TCopyDatidaDocKR6Form form(target);
    DialogSeam::instance().exec(form);
}
