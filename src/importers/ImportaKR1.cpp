#include "importers/ImportaKR1.h"

#include "frame/DialogSeam.h"
#include "frame/core/Settaggi.h"
#include "importers/core/SiblingDocuments.h"

#include <QFormLayout>
#include <QPushButton>

TImportaKR1Form::TImportaKR1Form(const CaseDocumentImportTarget& target)
    : CopyModesForm(target, QStringLiteral("Importa dati da Lunaro"))
{
    setObjectName(QStringLiteral("TImportaKR1Form"));
    // The sibling keeps its documents in the user's documents folder unless told otherwise.
    addDocumentPath(
        Settaggi::cDocumentiPath, QStringLiteral("Documenti Lunaro (*.KR1 *.kr1)"), QStringLiteral("KR1"));
    QFormLayout* transfer = addGroup(QStringLiteral("Dettagli trasferimento"));
    addCombo(transfer, QStringLiteral("DATI"), QStringLiteral("Dati generali:"), Items::TwoWithArticle);
    addCombos(transfer, { QStringLiteral("SOGGETTI") });
    addCombos(addGroup(QStringLiteral("Analisi Due Diligence")),
        { QStringLiteral("SOPRALLUOGHI"), QStringLiteral("IMMOBILI"), QStringLiteral("SITUAZIONEIPO"),
            QStringLiteral("SITUAZIONEURB"), QStringLiteral("LEGALE"), QStringLiteral("VINCOLI"),
            QStringLiteral("SERVITU"), QStringLiteral("CERTIFICAZIONI"), QStringLiteral("MANUTENZIONE"),
            QStringLiteral("ALTRADOCUMENTAZIONE"), QStringLiteral("DOCFOTO") });
    addButtons();
    connect(okButton(), &QPushButton::clicked, this, &TImportaKR1Form::cxButtonOKClick);
}

void TImportaKR1Form::cxButtonOKClick()
{
    const casecopy::Modes chosen = modes();
    copyFromDocument(
        [&chosen](const QString& folder, casecopy::Destination& destination, casecopy::Pass pass) {
            return casecopy::ImportaKR1(folder, chosen, destination, pass);
        },
        17);
}

void MostraImportaKR1(const CaseDocumentImportTarget& target)
{
    TImportaKR1Form form(target);
    DialogSeam::instance().exec(form);
}
