/*
 * Checks the rules by which SurveyPdfReader turns page-text lines into cadastral rows, without
 * drawing a PDF. Lists of runs, each an x position and a text, become lines through
 * survey::linesOf, go into readLines, and the resulting rows are compared as text made by
 * survey::describe. Whole layouts are read in three locales, while small run lists pin down one
 * rule at a time. The remaining tests cover the values common to all rows, input that yields no
 * row and the cap on the number of lines.
 */
#include "SurveyFixtures.h"
#include "importers/core/CadastralSectionLookup.h"
#include "importers/core/SurveyPdfReader.h"

#include <gtest/gtest.h>

namespace {

using survey::Run;

// The key is the municipality and the section name with a space between them. A heading for VALLE
// with section MONTE therefore finds B, while VALLE with section PIANO finds nothing and its row
// gets no SEZIONE.
const CadastralSectionHash kSections({ { QStringLiteral("VALLE MONTE"), QStringLiteral("B") } });

// Whole surveys of every layout, read from their page-text lines in three locales.
class SurveyLayoutLines : public ::testing::TestWithParam<survey::Layout>
{
};

TEST_P(SurveyLayoutLines, FindsTheRows)
{
    const survey::Layout& layout = GetParam();
    // The pages are joined into one list of runs first, so a unit that goes on over a page break
    // is read as one sequence.
    const QStringList lines = survey::linesOf(survey::joined(layout.pages));
    // The expected rows are the same for all three locales: a decimal comma or point in the user's
    // settings must not change which cells are recognised or how amounts come out.
    for (const QLocale& locale :
        { QLocale(QLocale::Italian, QLocale::Italy), QLocale(QLocale::English), QLocale::c() }) {
        SurveyPdfReader reader(&kSections, locale);
        ASSERT_TRUE(reader.readLines(lines));
        EXPECT_EQ(survey::describe(reader.rows()), layout.rows) << locale.name().toStdString();
        EXPECT_EQ(reader.isPerImmobile(), layout.perImmobile);
        EXPECT_TRUE(reader.errorString().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SurveyLayoutLines, ::testing::ValuesIn(survey::layouts()),
    [](const ::testing::TestParamInfo<survey::Layout>& info) { return std::string(info.param.name); });

TEST(SurveyRules, EveryRowCarriesTheFixedValues)
{
    SurveyPdfReader reader(&kSections);
    ASSERT_TRUE(reader.readLines(survey::linesOf(survey::joined(survey::layouts().at(0).pages))));
    ASSERT_EQ(reader.rows().size(), 6);
    for (int i = 0; i < reader.rows().size(); ++i) {
        const SurveyRow& row = reader.rows().at(i);
        // PROG counts the rows from 1 without gaps, whatever unit they belong to.
        EXPECT_EQ(row.PROG, i + 1);
        EXPECT_TRUE(row.IMPORT);
        EXPECT_TRUE(row.SELEZIONE);
        EXPECT_EQ(row.DIVENDO, 1);
        EXPECT_EQ(row.DIVORE, 1);
        EXPECT_EQ(row.DIRITTO, QStringLiteral("PIENA PROPRIETA'"));
    }
    // Six rows but four units: a row joined to the one before adds to the list without adding to
    // the count. The closing message reports units, so it says 4 and not 6.
    EXPECT_EQ(reader.unitCount(), 4);
    EXPECT_EQ(
        reader.doneMessage(), QStringLiteral("Operazione terminata. Sono stati importati n. 4 immobili"));
}

// Single rules, each on a small list of runs.
struct RuleCase
{
    const char* name;
    QList<Run> runs;
    QStringList rows;
};

class SurveyRule : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(SurveyRule, Reads)
{
    SurveyPdfReader reader(&kSections, QLocale(QLocale::Italian, QLocale::Italy));
    // The return value is left aside because the rows alone decide the case.
    reader.readLines(survey::linesOf(GetParam().runs));
    EXPECT_EQ(survey::describe(reader.rows()), GetParam().rows);
}

// Gives lines that match no rule, used to push a heading down the text. With 24 of them the VISURA
// PER IMMOBILE heading comes 25th, past the 20 lines in which it counts.
QList<Run> filler(int count)
{
    QList<Run> runs;
    for (int i = 0; i < count; ++i)
        runs.append({ 30, QStringLiteral("riga %1").arg(i) });
    return runs;
}

// A minimal opening for the buildings register: it sets the municipality and CATASTO=CF for the
// cells that follow, and yields no row by itself.
const QList<Run> kFabbricati
    = { { 30, "Immobili siti nel Comune di SANGIORGIO (Codice Z100)" }, { 30, "Catasto Fabbricati" } };

// A run's x position decides its column. Among buildings, 38 opens a unit, 116 gives FOGLIO, 165
// MAPPALE and 206 SUB; land uses other positions, such as 62 for FOGLIO. Without a cell at 38, a
// sheet makes a row joined to the previous one, even if it is the first. A section in its own cell
// at 70 beats the one from the heading, so C replaces B. Land incomes of 0, 3, 4 and 5 end as
// RENDITA=3.00 and RENDITA2=5.00: the zero gives way to 3, then 5 overwrites 4.
INSTANTIATE_TEST_SUITE_P(Rules, SurveyRule,
    ::testing::Values(
        RuleCase { "first_unit_of_the_text_is_joined", { { 30, "Catasto Fabbricati" }, { 116, "5" } },
            { "CATASTO=CF | FOGLIO=5 | GRAFFATO=1 | OSSERVAZIONI=Graffato al precedente progressivo" } },
        RuleCase { "section_code_of_the_heading",
            { { 30, "Immobili siti nel Comune di VALLE Sezione di MONTE (Codice Z200)" },
                { 30, "Catasto Fabbricati (Codice: XYZB)" }, { 38, "1" }, { 116, "5" }, { 38, "2" },
                { 70, "C" }, { 116, "6" } },
            { "CATASTO=CF | COMUNE=VALLE | SEZIONE=B | FOGLIO=5",
                "CATASTO=CF | COMUNE=VALLE | SEZIONE=C | FOGLIO=6" } },
        RuleCase { "no_section_code_without_section_name",
            { { 30, "Immobili siti nel Comune di VALLE (Codice Z200)" },
                { 30, "Catasto Fabbricati (Codice: XYZB)" }, { 38, "1" }, { 116, "5" } },
            { "CATASTO=CF | COMUNE=VALLE | FOGLIO=5" } },
        RuleCase { "site_nel_comune_with_backquote",
            { { 30, "Immobili site nel Comune di SANT`ANNA (Codice Z300)" }, { 30, "Catasto Fabbricati" },
                { 38, "1" }, { 116, "5" } },
            { "CATASTO=CF | COMUNE=SANT'ANNA | FOGLIO=5" } },
        RuleCase { "comune_di_heading_needs_x_from_100",
            kFabbricati
                + QList<Run> { { 50, "Comune di ALTRO (Codice Z400)" }, { 38, "1" }, { 116, "5" },
                    { 150, "Immobile trasferito dal Comune di ALTRO (Z400)" }, { 38, "2" }, { 116, "6" },
                    { 150, "Dati della richiesta Comune di NUOVO (Z500)" }, { 38, "3" }, { 116, "7" } },
            { "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=5", "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=6",
                "CATASTO=CF | COMUNE=NUOVO | FOGLIO=7" } },
        RuleCase { "col_catasto_terreni_keeps_the_register",
            kFabbricati
                + QList<Run> { { 30, "Unita' allineata col Catasto Terreni" }, { 38, "1" }, { 116, "5" } },
            { "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=5" } },
        RuleCase { "cells_need_their_markers",
            kFabbricati
                + QList<Run> { { 38, "1" }, { 116, "5" }, { 165, "A12" }, { 206, "x" }, { 238, "Z" },
                    { 350, "B" }, { 380, "5 vani" }, { 380, "6 vani" }, { 501, "1.234,56" },
                    { 510, "Euro xx" } },
            { "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=5 | CONSISTENZA=5 vani" } },
        RuleCase { "further_subordinate_keeps_the_parcel",
            kFabbricati + QList<Run> { { 38, "1" }, { 116, "5" }, { 165, "10" }, { 206, "1" }, { 206, "2" } },
            { "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=5 | MAPPALE=10 | SUB=1",
                "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=5 | MAPPALE=10 | SUB=2 | GRAFFATO=1 | "
                "OSSERVAZIONI=Graffato al precedente progressivo" } },
        RuleCase { "second_parcel_cell_must_be_a_number",
            kFabbricati + QList<Run> { { 38, "1" }, { 116, "5" }, { 165, "10" }, { 165, "11/2" } },
            { "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=5 | MAPPALE=10" } },
        RuleCase { "address_label_takes_the_next_run",
            kFabbricati
                + QList<Run> { { 38, "1" }, { 116, "5" }, { 32, "INDIRIZZO" }, { 100, "VIA ROMA 1" } },
            { "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=5 | UBICAZIONE=[VIA ROMA 1]" } },
        RuleCase { "quotes_in_an_address_leave_no_backslash",
            kFabbricati
                + QList<Run> { { 38, "1" }, { 116, "5" }, { 562, "VIA \"DEL CORSO\", 5;" },
                    { 562, "Piano \"T\";" } },
            { "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=5 | UBICAZIONE=[VIA DEL CORSO, 5 Piano T]" } },
        RuleCase { "address_pieces_are_joined_until_variazione",
            kFabbricati
                + QList<Run> { { 38, "1" }, { 116, "5" }, { 562, "VIA ROMA n. 1;" }, { 562, "Piano 2;" },
                    { 562, "VARIAZIONE del 01/02/2003;" }, { 562, "Piano 3;" } },
            { "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=5 | UBICAZIONE=[VIA ROMA n. 1 Piano 2]" } },
        RuleCase { "per_immobile_heading_counts_in_the_first_20_lines_only",
            filler(24)
                + QList<Run> { { 300, "VISURA PER IMMOBILE" },
                    { 30, "Immobili siti nel Comune di VALLE (Codice Z200)" }, { 30, "Catasto Terreni" },
                    { 38, "1" }, { 62, "5" }, { 100, "1" } },
            { "CATASTO=CT | COMUNE=VALLE | FOGLIO=5 | MAPPALE=1 | RENDITA=0.00 | RAL=0.00 | RENDITA2=0.00 | "
              "RAL2=0.00" } },
        RuleCase { "land_sections_only_when_found",
            { { 30, "Immobili siti nel Comune di VALLE Sezione di PIANO (Codice Z200)" },
                { 30, "Catasto Terreni" }, { 62, "5" } },
            { "CATASTO=CT | COMUNE=VALLE | FOGLIO=5 | RENDITA=0.00 | RAL=0.00 | RENDITA2=0.00 | "
              "RAL2=0.00" } },
        RuleCase { "land_portion_needs_a_two_letter_code",
            { { 30, "Catasto Terreni" }, { 62, "5" }, { 190, "SEMINATIVO" }, { 164, "A" }, { 190, "PASCOLO" },
                { 270, "1" } },
            { "CATASTO=CT | FOGLIO=5 | CONSISTENZA=001.00.00 | RENDITA=0.00 | RAL=0.00 | "
              "UBICAZIONE=[SEMINATIVO] | "
              "RENDITA2=0.00 | RAL2=0.00" } },
        RuleCase { "land_incomes_after_the_first_replace_the_second",
            { { 30, "Catasto Terreni" }, { 62, "5" }, { 385, "Euro 0,00" }, { 385, "Euro 3,00" },
                { 385, "Euro 4,00" }, { 385, "Euro 5,00" } },
            { "CATASTO=CT | FOGLIO=5 | RENDITA=3.00 | RAL=0.00 | RENDITA2=5.00 | RAL2=0.00" } }),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(SurveyRules, NoRowsMeansNoData)
{
    // Built without a section table or locale, and used for both reads: no lines at all, then
    // headings with no cell below them. Either way a result without rows counts as failure.
    SurveyPdfReader reader;
    EXPECT_FALSE(reader.readLines({}));
    EXPECT_EQ(reader.errorString(), QStringLiteral("Nessun dato disponibile nel file selezionato"));
    EXPECT_FALSE(reader.readLines(survey::linesOf(kFabbricati)));
    EXPECT_TRUE(reader.rows().isEmpty());
}

TEST(SurveyRules, TextBeyondTheCapReadsAsEmpty)
{
    QStringList lines = survey::linesOf(survey::joined(survey::layouts().at(0).pages));
    SurveyPdfReader reader;
    // This read must succeed, as it shows that the survey is good and that the later failure comes
    // from the number of lines. It also fills the reader, so the final check proves that a refused
    // read drops the earlier rows.
    ASSERT_TRUE(reader.readLines(lines));
    const QString filler = survey::linesOf({ { 30, "-" } }).constFirst();
    // Ends at MaxLines + 1, one line over the cap. The survey stays at the top, so cutting the
    // text at the cap instead of refusing it would still give rows and fail the test.
    while (lines.size() <= SurveyPdfReader::MaxLines)
        lines.append(filler);
    EXPECT_FALSE(reader.readLines(lines));
    EXPECT_TRUE(reader.rows().isEmpty());
}

} // namespace
