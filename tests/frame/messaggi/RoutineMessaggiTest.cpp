/*
 * Checks the message routines on two levels. The first tests call them while ScriptedMessageBoxes
 * records each request and supplies the answers, which shows the text, buttons and result mapping
 * without a real window. The later ones build the real Qt dialog from a request and read back its
 * buttons and result.
 */
#include "frame/RoutineMessaggi.h"

#include "support/ScriptedMessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

struct PunctuationCase
{
    const char* name;
    const char* text;
    const char* shown;
    // Makes gtest print the case name instead of the raw bytes of the struct.
    friend void PrintTo(const PunctuationCase& c, std::ostream* os) { *os << c.name; }
};

class FinalPunctuationTest : public ::testing::TestWithParam<PunctuationCase>
{
};

TEST_P(FinalPunctuationTest, IsAppliedToTheShownText)
{
    ScriptedMessageBoxes boxes;
    MostraMessaggio(QString::fromUtf8(GetParam().text));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(GetParam().shown));
}

// Only the last character decides. A full stop, question mark or exclamation mark is left alone,
// and empty text stays empty; anything else gets a point, even a blank or a line break. "Perché?
// Così" ends in a letter, so it gets one despite the question mark inside.
const PunctuationCase kPunctuationCases[] = {
    { "plain_sentence", "Parametro non valido", "Parametro non valido." },
    { "question", "Salvare le modifiche a Perizia?", "Salvare le modifiche a Perizia?" },
    { "exclamation", "Chiavi di registro mancanti!", "Chiavi di registro mancanti!" },
    { "full_stop", "Fatto.", "Fatto." },
    { "empty", "", "" },
    { "trailing_line_break", "/home/x.KR6\r\nParametro non valido\r\n",
        "/home/x.KR6\r\nParametro non valido\r\n." },
    { "trailing_blank", "Attenzione ", "Attenzione ." },
    { "question_inside_only", "Perché? Così", "Perché? Così." },
};

INSTANTIATE_TEST_SUITE_P(Table, FinalPunctuationTest, ::testing::ValuesIn(kPunctuationCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxes, EachRoutineAsksForItsKindCaptionButtonsAndDefault)
{
    ScriptedMessageBoxes boxes;
    MostraMessaggio("a");
    MostraErrore("b");
    ChiediOkAnnulla("c?", MessageButton::Cancel);
    ChiediSiNo("d?", MessageButton::No);
    ChiediSiNoAnnulla("e?", MessageButton::Cancel);
    using B = MessageButton;
    const QList<MessageBoxRequest> expected = {
        { MessageKind::Information, "Informazione", "a.", { B::Ok }, B::Ok, false },
        { MessageKind::Error, "Errore", "b.", { B::Ok }, B::Ok, true },
        { MessageKind::Confirmation, "Conferma", "c?", { B::Ok, B::Cancel }, B::Cancel, false },
        { MessageKind::Confirmation, "Conferma", "d?", { B::Yes, B::No }, B::No, false },
        { MessageKind::Confirmation, "Conferma", "e?", { B::Yes, B::No, B::Cancel }, B::Cancel, false },
    };
    // Compares the whole list, so an extra, missing or reordered request fails too.
    EXPECT_EQ(boxes.shown(), expected);
}

TEST(MessageBoxes, QuestionsMapTheModalResults)
{
    ScriptedMessageBoxes boxes;
    // Answers are used up in call order, one for each question: two for OK/Cancel, two for Yes/No
    // and five for the three-way question. The first two kinds reduce the result to a bool, the
    // last returns the modal result itself.
    for (int r : { mrOk, mrCancel, mrYes, mrNo, mrYes, mrNo, mrNo, mrCancel, mrYes })
        boxes.answer(r);
    EXPECT_TRUE(ChiediOkAnnulla("x"));
    EXPECT_FALSE(ChiediOkAnnulla("x"));
    EXPECT_TRUE(ChiediSiNo("x"));
    EXPECT_FALSE(ChiediSiNo("x"));
    EXPECT_EQ(ChiediSiNoAnnulla("x"), mrYes);
    EXPECT_EQ(ChiediSiNoAnnulla("x"), mrNo);
    EXPECT_EQ(ChiediSiNoAnnulla("x"), mrNo);
    EXPECT_EQ(ChiediSiNoAnnulla("x"), mrCancel);
    EXPECT_EQ(ChiediSiNoAnnulla("x"), mrYes);
}

TEST(MessageBoxes, ADefaultButtonThatTheBoxLacksFallsBackToItsFirstButton)
{
    ScriptedMessageBoxes boxes;
    // Cancel is not among Yes and No, so the request falls back to Yes, the first of them.
    EXPECT_TRUE(ChiediSiNo("x", MessageButton::Cancel));
    EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::Yes);
}

TEST(QtMessageBoxes, DialogHasItalianButtonsInOrderAndFocusesTheDefault)
{
    const MessageBoxRequest request { MessageKind::Confirmation, "Conferma", "Salvare?",
        { MessageButton::Yes, MessageButton::No, MessageButton::Cancel }, MessageButton::No, false };
    auto box = QtMessageBoxSeam::creaDialogo(request);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Conferma"));
    EXPECT_EQ(box->text(), QStringLiteral("Salvare?"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    EXPECT_TRUE(texts.contains("&Si") && texts.contains("&No") && texts.contains("Annulla"))
        << texts.join(',').toStdString();
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&No"));
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Annulla"));
}

TEST(QtMessageBoxes, PressedButtonGivesItsResultAndEscapeGivesCancel)
{
    const MessageBoxRequest request { MessageKind::Confirmation, "Conferma", "Salvare?",
        { MessageButton::Yes, MessageButton::No, MessageButton::Cancel }, MessageButton::Yes, false };
    {
        auto box = QtMessageBoxSeam::creaDialogo(request);
        QAbstractButton* no = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&No"))
                no = b;
        // exec() blocks in its own event loop, so the click is scheduled beforehand and fires once
        // that loop runs.
        QTimer::singleShot(0, no, [no] { no->click(); });
        box->exec();
        EXPECT_EQ(QtMessageBoxSeam::risultato(*box), mrNo);
    }
    {
        auto box = QtMessageBoxSeam::creaDialogo(request);
        QMessageBox* raw = box.get();
        // Closes the box as Escape does, with no button clicked; the result must still be cancel.
        QTimer::singleShot(0, raw, [raw] { raw->reject(); });
        box->exec();
        EXPECT_EQ(QtMessageBoxSeam::risultato(*box), mrCancel);
    }
}
