/*
 * Drives the quota editing form without a person at the screen: quotas enter as encoded text, are
 * changed through menu handlers and the grid, and leave through the result fields once OK is
 * accepted. Message boxes are replaced by scripted ones, whose answers must be queued before the
 * action that opens them. The cases cover the question about an incomplete whole, row order after
 * edits, and rows supplied by a callback.
 */
#include "case/ModificaQuote.h"
#include "support/ScriptedMessageBoxes.h"

#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using quote::QuotaRow;

namespace {

const QString kTwoHalves
    = QStringLiteral("1\tALFA\t\t1\t2\tPIENA PROPRIETA'\r\n2\tBETA\t\t1\t2\tNUDA PROPRIETA'");

TEST(ModificaQuoteForm, readsTheListAndAsksWhenNotWhole)
{
    ScriptedMessageBoxes boxes;
    TModificaQuoteForm form(kTwoHalves, {});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Modifica quote"));
    ASSERT_EQ(form.grid()->rowCount(), 2);
    EXPECT_EQ(form.grid()->item(1, 2)->text(), QStringLiteral("NUDA PROPRIETA'"));

    boxes.answer(mrNo);
    form.buttonOK()->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::No);
    // The bare half has no matching usufruct, so the rights do not make a whole and the form asks.
    EXPECT_TRUE(
        boxes.shown()[0].text.contains(QStringLiteral("Piena proprietà = 1/2\r\nNuda proprietà = 1/2")));
    EXPECT_FALSE(form.lResult);

    // Refusing leaves the form usable, so a second click asks again.
    boxes.answer(mrYes);
    form.buttonOK()->click();
    EXPECT_TRUE(form.lResult);
    EXPECT_EQ(form.cQuote, kTwoHalves);
    EXPECT_EQ(form.cQuoteTesto, QStringLiteral("ALFA (1/2 piena proprietà); BETA (1/2 nuda proprietà)"));
}

TEST(ModificaQuoteForm, appendDeleteAndMoveKeepTheOrder)
{
    ScriptedMessageBoxes boxes;
    TModificaQuoteForm form(kTwoHalves, {});
    form.MenuItemAPPENDIClick();
    ASSERT_EQ(form.rows().size(), 3);
    EXPECT_EQ(form.rows()[2], quote::nuovaQuota(3));

    form.grid()->setCurrentCell(0, 0);
    boxes.answer(mrYes);
    form.MenuItemELIMINAClick();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("Eliminare la quota selezionata?") });
    ASSERT_EQ(form.rows().size(), 2);
    // After the deletion the next new row still gets an ORDINE of its own.
    form.MenuItemAPPENDIClick();
    // Rows 2 and 3 remain, so the next number is 4; counting rows would give 3 again.
    EXPECT_EQ(form.rows()[2].ordine, 4);

    form.grid()->setCurrentCell(1, 0);
    form.sposta(true);
    // The moved row changes place, yet ORDINE still rises from top to bottom and the selection
    // follows it.
    const QList<QuotaRow> moved = form.rows();
    EXPECT_EQ(moved[0].soggetto, QStringLiteral("Nuovo soggetto"));
    EXPECT_EQ(moved[1].soggetto, QStringLiteral("BETA"));
    EXPECT_LT(moved[0].ordine, moved[1].ordine);
    EXPECT_LT(moved[1].ordine, moved[2].ordine);
    EXPECT_EQ(form.grid()->currentRow(), 0);
}

TEST(ModificaQuoteForm, equalSharesKeepOnlyTheSentenceAndSourcesAppend)
{
    ScriptedMessageBoxes boxes;
    QuoteSources sources;
    sources.committenti = [](QWidget*) {
        return QList<QuotaRow> { { 0, QStringLiteral("ROSSI MARIO"), QStringLiteral("RSSMRA80D09H501V"), 1, 2,
            quote::kPienaProprieta } };
    };
    TModificaQuoteForm form(QStringLiteral("1\tALFA\t\t1\t2\tPIENA PROPRIETA'"), sources);
    form.MenuItemAPPENDICOMMITTENTIClick();
    form.buttonOK()->click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(form.lResult);
    // Equal full shares are described entirely by the sentence, so the encoded list is left empty.
    EXPECT_EQ(form.cQuote, QString());
    EXPECT_EQ(
        form.cQuoteTesto, QStringLiteral("ALFA (1/2 piena proprietà); ROSSI MARIO (1/2 piena proprietà)"));
}

} // namespace
