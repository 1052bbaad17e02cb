/*
 * Holds the numbered list of case actions to a second copy written out here, so that a change to a
 * number, name, shortcut, caption or flag has to be made in both places. The first test checks
 * that the two lists are equally long and then compares them row by row, looking up by number and
 * back by name. The next three walk the list and compare its flags and hints with sets of numbers
 * or fixed texts. The last one calls the notice for an unavailable action and reads it back from
 * the scripted message boxes. No window is opened.
 */
#include "case/core/CaseActions.h"

#include "support/ScriptedMessageBoxes.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The list as the main window and the menus rely on it, written out a second time: position,
// name, shortcut ("" none) and caption (null: the name).
struct Expected
{
    // Counts from 1 and is the argument given to caseAction(); it also labels a failure through
    // SCOPED_TRACE.
    int number;
    const char* name;
    const char* shortcut;
    // Only a null pointer falls back to the name; a non-null caption is compared as it stands.
    const char* caption;
};

// Rows follow the numbers 1 to 54 without gaps. A new action needs a row here, and the 55 used
// below as the first number past the end has to move with it.
const Expected kExpected[] = {
    { 1, "ActionTaglia", "", "Taglia" },
    { 2, "ActionCopia", "Ctrl+C", "Copia" },
    { 3, "ActionIncolla", "Ctrl+V", "Incolla" },
    { 4, "ActionDuplica", "F7", "Duplica" },
    { 5, "ActionAppendi", "Ctrl+Ins", "Appendi" },
    { 6, "ActionInserisci", "Shift+Ins", "Inserisci" },
    { 7, "ActionElimina", "Ctrl+Del", "Elimina" },
    { 8, "ActionSpostaSu", "", "Sposta in Alto" },
    { 9, "ActionSpostaGiu", "", "Sposta in Basso" },
    { 10, "ActionUNDO", "", "Annulla" },
    { 11, "ActionStampaBrogliaccioImmobili", "", "Stampa brogliaccio immobili ..." },
    { 12, "ActionVISUALIZZAEDITORGENERICO", "", "Visualizza editor ..." },
    { 13, "ActionImportaVisuraPDF", "", "Importa da visura catastale (PDF) ..." },
    { 14, "ActionImportazioneZELT", "", "Importazione committenti da ZELT Studio Tecnico ..." },
    { 15, "ActionImportazioneTecnicoZELT", "", "Importazione da ZELT Studio Tecnico ..." },
    { 16, "ActionImportaTOLV", "", "Importa da Tolv ..." },
    { 17, "ActionVISUALIZZAEDITOR", "", "Visualizza editor considerazioni generali ..." },
    { 18, "ActionLIBERA6", "", "" },
    { 19, "ActionLIBERA7", "", nullptr },
    { 20, "ActionLIBERA8", "", nullptr },
    { 21, "ActionLIBERA9", "", nullptr },
    { 22, "ActionRinomina", "F2", "Rinomina ..." },
    { 23, "ActionLIBERA10", "", nullptr },
    { 24, "ActionStampaFascicolo", "", nullptr },
    { 25, "ActionLIBERA11", "", nullptr },
    { 26, "ActionLIBERA12", "", nullptr },
    { 27, "ActionComposizioneTestiBase", "", nullptr },
    { 28, "ActionLIBERA13", "", nullptr },
    { 29, "ActionLIBERA14", "", nullptr },
    { 30, "ActionLIBERA15", "", nullptr },
    { 31, "ActionLIBERA16", "", nullptr },
    { 32, "ActionImportazioneDaAltraPraticaKR6", "", nullptr },
    { 33, "ActionImportaKR1", "", "Importa da Lunaro ..." },
    { 34, "ActionImportaKR3", "", "Importa da Pradelto .." },
    { 35, "ActionLIBERA18", "", nullptr },
    { 36, "ActionAppendiArchivio", "", "Appendi da archivio ..." },
    { 37, "ActionLIBERA20", "", nullptr },
    { 38, "ActionComponiRelazione", "", nullptr },
    { 39, "ActionLIBERA4", "", nullptr },
    { 40, "ActionLIBERA19", "", nullptr },
    { 41, "ActionLIBERA3", "", nullptr },
    { 42, "ActionLIBERA21", "", nullptr },
    { 43, "ActionEsportaBrogliaccioXLS", "", nullptr },
    { 44, "ActionLIBERA22", "", nullptr },
    { 45, "ActionLIBERA23", "", nullptr },
    { 46, "ActionRicercaImmobile", "Ctrl+F", "Ricerca immobile ..." },
    { 47, "ActionImportaVisuraXML", "", "Importa da visura catastale (XML) ..." },
    { 48, "ActionLIBERA28", "", nullptr },
    { 49, "ActionLIBERA24", "", nullptr },
    { 50, "ActionLIBERA25", "", nullptr },
    { 51, "ActionLIBERA26", "", "Appendi dettaglio per nuda proprietà e usufrutto ..." },
    { 52, "ActionStampaDocDaRichiedereVenditore", "", nullptr },
    { 53, "ActionStampaDocDaRichiedereAcquirente", "", nullptr },
    { 54, "ActionInserisciArchivioProfessionista", "", "Inserisci in archivio" },
};

TEST(CaseActionsTest, EveryActionStandsInItsPositionWithItsNameShortcutAndCaption)
{
    const auto& actions = caseactions::caseActions();
    // The loop walks kExpected only, so an action added to the real list alone would go unnoticed
    // without these two size checks.
    ASSERT_EQ(actions.size(), caseactions::kNumeroAzioni);
    ASSERT_EQ(std::size(kExpected), size_t(caseactions::kNumeroAzioni));
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.number);
        const caseactions::CaseAction* a = caseactions::caseAction(e.number);
        // Fatal, because the lines below dereference the pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->number, e.number);
        EXPECT_EQ(a->name.toStdString(), e.name);
        // PortableText spells keys the same way on every platform and in every language, so
        // "Ctrl+Ins" can be compared as plain text.
        EXPECT_EQ(a->shortcut.toString(QKeySequence::PortableText).toStdString(), e.shortcut);
        EXPECT_EQ(a->caption.toStdString(), e.caption ? e.caption : e.name);
        // The lookup by name has to lead back to the same number, which also shows that no earlier
        // action carries this name.
        EXPECT_EQ(caseactions::actionNumber(a->name), e.number);
    }
    // 0 and 55 are the neighbours of the valid range 1 to 54; both give null rather than the
    // nearest action.
    EXPECT_EQ(caseactions::caseAction(0), nullptr);
    EXPECT_EQ(caseactions::caseAction(55), nullptr);
}

TEST(CaseActionsTest, TheMainWindowSendsItsNumbersOnly)
{
    // Compared in both directions: a number listed here must have the flag, and one left out, such
    // as 12 or 22, must not.
    const QSet<int> sent { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 24, 27, 32, 33, 34, 38, 43,
        47 };
    for (const auto& a : caseactions::caseActions())
        EXPECT_EQ(a.sentByMainWindow, sent.contains(a.number)) << a.number;
}

TEST(CaseActionsTest, TheEditingHintsRepeatTheCaptions)
{
    // Actions 1 to 7 use one text for both. The two moves differ: number 8 has the caption "Sposta
    // in Alto" but the hint "Sposta su".
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(caseactions::caseAction(n)->hint, caseactions::caseAction(n)->caption) << n;
    EXPECT_EQ(caseactions::caseAction(8)->hint, QStringLiteral("Sposta su"));
    EXPECT_EQ(caseactions::caseAction(9)->hint, QStringLiteral("Sposta giu"));
}

TEST(CaseActionsTest, OnlyThePrintComposeImportCompanionAndArchiveActionsNeedAnEntryPoint)
{
    // These actions answer with a notice as long as their entry point is not there. Number 36 is
    // among them although the main window does not send it, so this set is not a subset of the one
    // above.
    const QSet<int> later { 11, 13, 14, 15, 16, 24, 27, 32, 33, 34, 36, 38, 43, 47 };
    for (const auto& a : caseactions::caseActions()) {
        EXPECT_EQ(a.needsEntryPoint, later.contains(a.number)) << a.number;
        // The two groups may not overlap: a placeholder stays silent when triggered, while an
        // action lacking its entry point shows the notice.
        if (caseactions::isPlaceholder(a)) {
            EXPECT_FALSE(a.needsEntryPoint) << a.number;
        }
    }
}

TEST(CaseActionsTest, TheNoticeOfAnActionNotYetAvailableGoesThroughTheMessageBoxes)
{
    // Made before the call, so that the notice is recorded here and can be read from shown().
    ScriptedMessageBoxes boxes;
    caseactions::AzioneNonDisponibile();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Information);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Funzione non ancora disponibile."));
}

} // namespace
