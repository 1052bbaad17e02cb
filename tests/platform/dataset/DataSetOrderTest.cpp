// Index order against a reference made with the collator directly, over texts that mix plain
// ASCII (sorted without the collator) with accented and other characters (sorted with it).

#include "DataSetTestUtil.h"

#include <QCollator>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace dataset;
using namespace dataset::testing;

namespace {

struct Row
{
    int id; // IDUNICO: physical order
    // An empty optional leaves the field null, and it compares lower than a number, which matches
    // nulls sorting first.
    std::optional<int> tipo;
    QString nome; // empty is null
};

// The index order as the collator gives it: apostrophes and hyphens passed over first, then the
// whole text; nulls first; equal keys in physical order.
int referenceText(const QString& a, const QString& b, bool caseInsensitive)
{
    // The locale is named explicitly so that the reference does not change with the regional
    // settings of the machine running the tests.
    QCollator collator(QLocale(QLocale::Italian, QLocale::Italy));
    collator.setCaseSensitivity(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    collator.setNumericMode(false);
    // Punctuation other than the characters stripped below still counts, so spaces, commas and
    // full stops take part in the order.
    collator.setIgnorePunctuation(false);
    // Takes its text by value: the removal works on a copy, and the second comparison still sees
    // the apostrophes and hyphens.
    const auto strip = [](QString s) {
        s.remove(QLatin1Char('\'')).remove(QLatin1Char('-')).remove(QChar(0x2019));
        return s;
    };
    // "D'Amico" and "D-Amico" both become "DAmico" and tie here, so the whole texts decide between
    // them. "Damiani" against "D'Amico" is already settled at this point, because i comes before c
    // in neither text: the fifth letters i and c are preceded by a and i.
    const int primary = collator.compare(strip(a), strip(b));
    if (primary != 0 || a == b)
        return primary;
    return collator.compare(a, b);
}

std::vector<int> referenceOrder(std::vector<Row> rows, bool withTipo, bool caseInsensitive)
{
    // Stability is what puts equal keys in physical order, since the rows arrive with ascending
    // ids. A plain std::sort could swap them and make the reference itself arbitrary.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (withTipo && a.tipo != b.tipo)
            return a.tipo < b.tipo; // nullopt first
        // Two empty names give false both ways and so count as equal, as a sort predicate
        // requires. Empty names never reach the collator.
        if (a.nome.isEmpty() || b.nome.isEmpty())
            return a.nome.isEmpty() && !b.nome.isEmpty();
        return referenceText(a.nome, b.nome, caseInsensitive) < 0;
    });
    std::vector<int> ids;
    for (const Row& r : rows)
        ids.push_back(r.id);
    return ids;
}

// The same seed gives the same rows on each run, so a failing order can be reproduced.
std::vector<Row> randomRows(int count, quint32 seed)
{
    // Letters in both cases, digits, punctuation and space, the ignorable characters (also the
    // typographic apostrophe), accented letters and letters outside Latin-1's plain range.
    static const QString alphabet = QString::fromUtf8("aAbBdDeEzZ 09.,&/'-’àÀèÉìòÙæØ");
    // Several stems differ only by an apostrophe, a hyphen or letter case, which makes ties in the
    // first comparison frequent instead of a rare accident of random letters.
    static const QString stems[]
        = { QStringLiteral("D'Amico"), QStringLiteral("Damico"), QStringLiteral("D-Amico"),
              QString::fromUtf8("D’Amico"), QStringLiteral("Dell'Acqua"), QStringLiteral("dellacqua"),
              QString::fromUtf8("Àlberti"), QStringLiteral("Alberti"), QStringLiteral("SAN GIOVANNI"),
              QStringLiteral("SAN GIOVANNI IN CROCE"), QStringLiteral("FORLI'"), QStringLiteral("FORLI") };
    QRandomGenerator random(seed);
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        Row r;
        r.id = i + 1;
        // About one row in eight keeps a null TIPO. The others draw from -2 to 2, so that few
        // distinct numbers, negatives among them, leave many ties for NOME to settle.
        if (random.bounded(8) != 0)
            r.tipo = int(random.bounded(5)) - 2;
        // A quarter of the rows take a stem as it is, a quarter a stem with one more character,
        // and the other half a random text of 0 to 5 characters. Length 0 supplies the null names.
        switch (random.bounded(4)) {
        case 0:
            r.nome = stems[random.bounded(int(std::size(stems)))];
            break;
        case 1:
            r.nome = stems[random.bounded(int(std::size(stems)))]
                + alphabet.at(random.bounded(int(alphabet.size())));
            break;
        default: {
            const int length = int(random.bounded(6));
            for (int k = 0; k < length; ++k)
                r.nome += alphabet.at(random.bounded(int(alphabet.size())));
        }
        }
        rows.push_back(r);
    }
    return rows;
}

void defineRows(DataSet& ds)
{
    // The reference order relies on the auto-increment: rows appended in sequence to a new dataset
    // get 1, 2, 3 and so on, the same numbers as Row::id. The longest generated name has 22
    // characters, so the size of 40 cuts none of them.
    ds.setFieldDefs({ autoInc("IDUNICO"), smallInt("TIPO"), wideString("NOME", 40) });
    ds.createDataSet();
}

void appendRows(DataSet& ds, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        ds.append();
        // A row without a number must not touch the field, because writing even 0 would sort it
        // among the numbers instead of before them.
        if (r.tipo)
            ds.fieldByName("TIPO")->setAsInteger(*r.tipo);
        ds.fieldByName("NOME")->setAsString(r.nome);
        ds.post();
    }
}

std::vector<int> viewIds(DataSet& ds)
{
    std::vector<int> ids;
    // Walks the active index, so the ids come out in view order. The cursor is left at the end.
    for (ds.first(); !ds.eof(); ds.next())
        ids.push_back(ds.fieldByName("IDUNICO")->asInteger());
    return ids;
}

struct OrderCase
{
    // Becomes the suffix of the test name, so it has to be unique in the suite and made of
    // letters, digits and underscores.
    const char* name;
    const char* fields;
    bool caseInsensitive;
};

// GoogleTest finds this overload by the argument's type and shows the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class DataSetOrder : public ::testing::TestWithParam<OrderCase>
{
};

// The same order whether the index is sorted at once over loaded records or kept up to date
// while records are posted one by one.
TEST_P(DataSetOrder, MatchesTheCollatorWhenSortedAndWhenMaintained)
{
    const OrderCase& c = GetParam();
    const IndexOptions options
        = c.caseInsensitive ? IndexOptions(IndexOption::CaseInsensitive) : IndexOptions();
    // Derived from the key itself, so the reference compares TIPO exactly when the index under
    // test does.
    const bool withTipo = QByteArray(c.fields).startsWith("TIPO");
    const std::vector<Row> rows = randomRows(1500, 20240601);
    const std::vector<int> expected = referenceOrder(rows, withTipo, c.caseInsensitive);

    DataSet loaded;
    defineRows(loaded);
    appendRows(loaded, rows);
    DataSet sorted;
    // The records arrive through a packet before the index exists, so addIndex has to order all
    // 1500 at once. The ids travel with the rows and stay comparable.
    sorted.fromPacket(loaded.toPacket());
    sorted.addIndex("Ix", c.fields, options);
    sorted.setIndexName("Ix");
    EXPECT_EQ(viewIds(sorted), expected);

    DataSet maintained;
    defineRows(maintained);
    // Here the index exists while the dataset is still empty, so each post has to find the place
    // of its own record.
    maintained.addIndex("Ix", c.fields, options);
    maintained.setIndexName("Ix");
    appendRows(maintained, rows);
    EXPECT_EQ(viewIds(maintained), expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, DataSetOrder,
    ::testing::Values(OrderCase { "text", "NOME", false }, OrderCase { "text_ignoring_case", "NOME", true },
        OrderCase { "number_then_text", "TIPO;NOME", false },
        OrderCase { "number_then_text_ignoring_case", "TIPO;NOME", true }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- fromDataSet

DataPacket municipalities()
{
    DataPacket p;
    p.fields
        = { autoInc("AUTOINC"), ansiString("CODICE", 4), wideString("COMUNE", 80), boolean("SOPPRESSO") };
    const char* const names[] = { "ROMA", "ABANO TERME", "FORLI'", "FORLI", "ANCONA", "ABBADIA" };
    int id = 1;
    for (const char* name : names) {
        // The number is padded to three digits, so id 1 gives A001 and fills the four characters
        // of CODICE exactly. SOPPRESSO is true for even ids.
        p.rows.append({ id, QStringLiteral("A%1").arg(id, 3, 10, QLatin1Char('0')), QString::fromLatin1(name),
            id % 2 == 0 });
        ++id;
    }
    // Far above the highest id, 6: a counter worked out again from the rows would be 7, so finding
    // 40 shows that it was carried over.
    p.autoIncValue = 40;
    p.params = { { QStringLiteral("LCID"), QStringLiteral("1040") } };
    return p;
}

std::unique_ptr<DataSet> sortedMunicipalities()
{
    auto ds = std::make_unique<DataSet>();
    // Physical order starts with ROMA, which comes last by COMUNE, so the tests can tell the two
    // orders apart by their first record.
    ds->fromPacket(municipalities());
    ds->setIndexFieldNames("COMUNE");
    return ds;
}

TEST(DataSetCopy, EndsAsFromPacketOfTheSourcePacket)
{
    const auto source = sortedMunicipalities();
    source->next();
    DataSet viaPacket;
    viaPacket.fromPacket(source->toPacket());
    DataSet copy;
    copy.fromDataSet(*source);
    EXPECT_EQ(copy.fieldDefs(), viaPacket.fieldDefs());
    EXPECT_EQ(copy.toPacket().rows, viaPacket.toPacket().rows);
    EXPECT_EQ(copy.autoIncValue(), 40);
    EXPECT_EQ(copy.toPacket().params, source->toPacket().params);
    EXPECT_EQ(copy.indexFieldNames(), QString()); // the index is the copy's own business
    EXPECT_EQ(copy.fieldByName("COMUNE")->asString(), QStringLiteral("ROMA")); // first physical record
    EXPECT_EQ(copy.changeCount(), 0);

    copy.setIndexFieldNames("COMUNE");
    viaPacket.setIndexFieldNames("COMUNE");
    EXPECT_EQ(column(copy, "COMUNE"), column(viaPacket, "COMUNE"));
    EXPECT_EQ(column(copy, "COMUNE"),
        (QStringList { "ABANO TERME", "ABBADIA", "ANCONA", "FORLI", "FORLI'", "ROMA" }));

    copy.close(); // the fields came from a packet
    EXPECT_EQ(copy.fieldCount(), 0);
}

TEST(DataSetCopy, EditsOfEitherDoNotShowInTheOther)
{
    const auto source = sortedMunicipalities();
    DataSet copy;
    copy.fromDataSet(*source);
    copy.setIndexFieldNames("COMUNE");

    ASSERT_TRUE(copy.locate("COMUNE", "ROMA"));
    copy.edit();
    copy.fieldByName("COMUNE")->setAsString("AAA ROMA");
    copy.post();
    // "AAA ROMA" sorts before "ABANO TERME", so the record goes from last place to first and stays
    // current.
    EXPECT_EQ(copy.recNo(), 1); // moved with its new key
    ASSERT_TRUE(source->locate("COMUNE", "ANCONA"));
    source->deleteRecord();

    EXPECT_EQ(
        column(*source, "COMUNE"), (QStringList { "ABANO TERME", "ABBADIA", "FORLI", "FORLI'", "ROMA" }));
    EXPECT_EQ(column(copy, "COMUNE"),
        (QStringList { "AAA ROMA", "ABANO TERME", "ABBADIA", "ANCONA", "FORLI", "FORLI'" }));
    // The copy keeps a change log of its own: undoing there restores ROMA and does not bring back
    // the ANCONA deleted from the source, which stays at five records.
    EXPECT_TRUE(copy.undoLastChange());
    EXPECT_EQ(column(copy, "COMUNE").last(), QStringLiteral("ROMA"));
    EXPECT_EQ(source->recordCount(), 5);
}

TEST(DataSetCopy, AChangeBeforeIndexingIsSortedIn)
{
    const auto source = sortedMunicipalities();
    DataSet copy;
    copy.fromDataSet(*source);
    ASSERT_TRUE(copy.locate("COMUNE", "ABANO TERME"));
    copy.edit();
    // The key changes between the copy and its index. An order taken over from the source would
    // still list this record first, while ZAGAROLO belongs last.
    copy.fieldByName("COMUNE")->setAsString("ZAGAROLO");
    copy.post();
    copy.setIndexFieldNames("COMUNE");
    EXPECT_EQ(
        column(copy, "COMUNE"), (QStringList { "ABBADIA", "ANCONA", "FORLI", "FORLI'", "ROMA", "ZAGAROLO" }));
}

// An index kept up to date by posts puts a changed record after the records of equal key; a
// fresh sort keeps equal keys in physical order. The copy sorts as a fresh load would.
TEST(DataSetCopy, AnIndexChangedByPostsIsSortedAgain)
{
    auto source = makeList();
    appendRow(*source, 1, 0, "b");
    appendRow(*source, 2, 0, "a");
    source->setIndexFieldNames("DESCRIZIONE");
    ASSERT_TRUE(source->locate("DESCRIZIONE", "b"));
    source->edit();
    // Both records now have the key "a". The edited one, ORDINE 1, goes behind the other in the
    // maintained index, although it is physically first.
    source->fieldByName("DESCRIZIONE")->setAsString("a");
    source->post();
    EXPECT_EQ(column(*source, "ORDINE"), (QStringList { "2", "1" }));

    DataSet copy;
    copy.fromDataSet(*source);
    copy.setIndexFieldNames("DESCRIZIONE");
    DataSet viaPacket;
    viaPacket.fromPacket(source->toPacket());
    viaPacket.setIndexFieldNames("DESCRIZIONE");
    EXPECT_EQ(column(copy, "ORDINE"), (QStringList { "1", "2" }));
    EXPECT_EQ(column(copy, "ORDINE"), column(viaPacket, "ORDINE"));
}

TEST(DataSetCopy, FieldsOfTheTargetConvertTheValues)
{
    const auto source = sortedMunicipalities();
    DataSet copy;
    // COMUNE is narrower here than in the source and AUTOINC is a plain integer. The target's
    // definitions win, and the two source fields it lacks are added, which makes four.
    copy.setFieldDefs({ wideString("COMUNE", 3), integer("AUTOINC") });
    copy.addIndex("Ix", "COMUNE", IndexOption::CaseInsensitive);
    copy.setIndexName("Ix");
    copy.fromDataSet(*source);
    EXPECT_EQ(copy.fieldCount(), 4);
    // Cut to three characters, FORLI and FORLI' both become FOR. The index has to be built on
    // these converted values and, not being unique, accepts the pair.
    EXPECT_EQ(column(copy, "COMUNE"), (QStringList { "ABA", "ABB", "ANC", "FOR", "FOR", "ROM" }));
    EXPECT_EQ(copy.fieldByName("AUTOINC")->type(), FieldType::Integer);
}

TEST(DataSetCopy, AUniqueIndexOfTheTargetIsStillChecked)
{
    DataPacket packet = municipalities();
    // Turns the plain FORLI into a second FORLI'. The source's own index is not unique and takes
    // it; only the unique index added to the copy can object.
    packet.rows[3][2] = QStringLiteral("FORLI'"); // twice now
    DataSet source;
    source.fromPacket(packet);
    source.setIndexFieldNames("COMUNE");
    DataSet copy;
    copy.fromDataSet(source);
    try {
        copy.addIndex("Ix", "COMUNE", IndexOption::Unique);
        // FAIL returns from the test and throws nothing, so the catch below sees only what
        // addIndex raises.
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::KeyViolation);
    }
}

} // namespace
