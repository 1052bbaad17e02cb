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
    addCombos(general, { QStringLiteral("SOGGETTI") });
    addCombos(addGroup(QStringLiteral("Analisi Due Diligence")),
        { QStringLiteral("IMMOBILI"), QStringLiteral("SOPRALLUOGHI"), QStringLiteral("SITUAZIONEIPO"),
            QStringLiteral("LEGALE"), QStringLiteral("SITUAZIONEURB"), QStringLiteral("VINCOLI"),
            QStringLiteral("SERVITU"), QStringLiteral("CERTIFICAZIONI"), QStringLiteral("STRUTTURALE"),
            QStringLiteral("SICUREZZA"), QStringLiteral("AMBIENTALE"), QStringLiteral("MANUTENZIONE"),
            QStringLiteral("ALTRADOCUMENTAZIONE"), QStringLiteral("DOCFOTO"),
            QStringLiteral("CONCLUSIONI") });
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
