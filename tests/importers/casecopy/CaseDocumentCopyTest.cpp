#include "importers/core/CaseDocumentCopy.h"

#include "CaseDocuments.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using casecopy::CopyMode;
using casecopy::Pass;
using testcase::addRow;
using testcase::column;
using testcase::filesOf;
using testcase::TestCase;
using testcase::writeFile;

namespace {

const QString ATT4 = QStringLiteral("$ATT$004-contratto 2004.pdf");

/// Another case document, unpacked, and the open case it is copied into.
class CaseDocumentCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dataset::DataSet& dati = m_source[u"DATI"_s];
        dati.edit();
        dati.fieldByName(u"NOTE"_s)->setValue(u"Nota di origine"_s);
        dati.fieldByName(u"COSTILEGALE"_s)->setValue(80.0);
        dati.fieldByName(u"IMMOBILELOCATO"_s)->setValue(true);
        dati.fieldByName(u"NOTEVINCOLI"_s)->setValue(u"Vincoli di origine"_s);
        dati.post();
        addRow(m_source[u"SOGGETTI"_s], { { u"TIPO"_s, 1 }, { u"COGNOME-RAGSOC"_s, u"Rossi"_s } });
        addRow(m_source[u"SOGGETTI"_s], { { u"TIPO"_s, 1 }, { u"COGNOME-RAGSOC"_s, u"Bianchi"_s } });
        addRow(m_source[u"IMMOBILI"_s], { { u"COMUNE"_s, u"ROMA"_s } });
        for (int i = 1; i <= 4; ++i)
            addRow(m_source[u"ATTI"_s], { { u"TIPOLOGIA"_s, u"Atto %1"_s.arg(i) } });
        addRow(m_source[u"VINCOLI"_s], { { u"DESCRIZIONE"_s, u"Vincolo di origine"_s } });
        addRow(m_source[u"DOCFOTO"_s], { { u"NOTE"_s, u"Facciata"_s } });
        m_source.save();
        m_source.setFile(
            u"SUPERFICI"_s, { { { u"DESCRIZIONE"_s, u"Soggiorno"_s }, { u"SUPCOMM"_s, 20.0 } } });
        m_source.setFile(u"REGOLARIZZAZIONI"_s,
            { { { u"IDANALISI"_s, 3 }, { u"TOTALE"_s, 50.0 } },
                { { u"IDANALISI"_s, 3 }, { u"TOTALE"_s, 30.0 } },
                { { u"IDANALISI"_s, 1 }, { u"TOTALE"_s, 7.0 } } });
        writeFile(m_source.folder(), ATT4);
        writeFile(m_source.folder(), u"$ATT$001-rogito.pdf"_s);
        writeFile(m_source.folder(), u"$DOC$001.JPG"_s);

        dataset::DataSet& own = m_case[u"DATI"_s];
        own.edit();
        own.fieldByName(u"NOTE"_s)->setValue(u"Nota propria"_s);
        own.fieldByName(u"COSTILEGALE"_s)->setValue(5.0);
        own.post();
        addRow(m_case[u"ATTI"_s], { { u"TIPOLOGIA"_s, u"Atto proprio"_s } });
        m_case[u"ATTI"_s].setAutoIncValue(17);
        addRow(m_case[u"SOGGETTI"_s], { { u"TIPO"_s, 1 }, { u"COGNOME-RAGSOC"_s, u"Verdi"_s } });
        addRow(m_case[u"IMMOBILI"_s], { { u"COMUNE"_s, u"MILANO"_s } });
        addRow(m_case[u"VINCOLI"_s], { { u"DESCRIZIONE"_s, u"Vincolo proprio"_s } });
        addRow(m_case[u"DOCFOTO"_s], { { u"NOTE"_s, u"Ingresso"_s } });
        m_case.setFile(u"SUPERFICI"_s, { { { u"DESCRIZIONE"_s, u"Cucina"_s }, { u"SUPCOMM"_s, 10.0 } } });
        m_case.setFile(u"REGOLARIZZAZIONI"_s, { { { u"IDANALISI"_s, 3 }, { u"TOTALE"_s, 5.0 } } });
        writeFile(m_case.folder(), u"$ATT$001-proprio.pdf"_s);
        writeFile(m_case.folder(), u"$SOG$001-documento.pdf"_s);
    }

    casecopy::CopyOutcome copy(const casecopy::Modes& modes)
    {
        casecopy::Destination destination = m_case.destination();
        const casecopy::CopyOutcome checked
            = casecopy::CopiaDatidaDocKR6(m_source.folder(), modes, destination, Pass::Check);
        EXPECT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
        return casecopy::CopiaDatidaDocKR6(m_source.folder(), modes, destination, Pass::Apply);
    }

    QVariantList costsOf(int analysis) const
    {
        auto costs = m_case.file(u"REGOLARIZZAZIONI"_s);
        costs->setIndexFieldNames(u"IDANALISI;ORDINE;IDUNICO"_s);
        QVariantList out;
        for (costs->first(); !costs->eof(); costs->next()) {
            if (costs->fieldByName(u"IDANALISI"_s)->asInteger() == analysis)
                out << costs->fieldByName(u"TOTALE"_s)->asDouble();
        }
        return out;
    }

    QTemporaryDir m_dir;
    TestCase m_source { m_dir.filePath(u"origine"_s) };
    TestCase m_case { m_dir.filePath(u"pratica"_s) };
};

} // namespace

TEST_F(CaseDocumentCopy, appendedDeedsGetFreshIdsAndTheirFilesFollowUnderThem)
{
    const casecopy::CopyOutcome outcome = copy({ { u"LEGALE"_s, CopyMode::Append } });
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    dataset::DataSet& atti = m_case[u"ATTI"_s];
    EXPECT_EQ(column(atti, u"TIPOLOGIA"_s),
        (QVariantList { u"Atto proprio"_s, u"Atto 1"_s, u"Atto 2"_s, u"Atto 3"_s, u"Atto 4"_s }));
    EXPECT_EQ(column(atti, u"IDUNICO"_s), (QVariantList { 1, 17, 18, 19, 20 }));
    // Only the owner's id changes: the year in the user's part of the name stays.
    const QStringList files = filesOf(m_case.folder());
    EXPECT_TRUE(files.contains(u"$ATT$020-contratto 2004.pdf"_s)) << files.join(u", "_s).toStdString();
    EXPECT_TRUE(files.contains(u"$ATT$017-rogito.pdf"_s));
    EXPECT_TRUE(files.contains(u"$ATT$001-proprio.pdf"_s));
    EXPECT_FALSE(files.contains(u"$ATT$001-rogito.pdf"_s));
    EXPECT_TRUE(outcome.filesChanged);
    // The cost rows are added to the case's own, and the analysis's total is their sum.
    EXPECT_EQ(costsOf(3), (QVariantList { 5.0, 50.0, 30.0 }));
    EXPECT_EQ(costsOf(1), QVariantList {});
    EXPECT_DOUBLE_EQ(m_case[u"DATI"_s].fieldByName(u"COSTILEGALE"_s)->asDouble(), 85.0);
    EXPECT_EQ(m_case[u"DATI"_s].fieldByName(u"NOTE"_s)->asString(), u"Nota propria"_s);
}

TEST_F(CaseDocumentCopy, overwriteReplacesTheSectionWithItsFilesAndCosts)
{
    const casecopy::CopyOutcome outcome = copy({ { u"LEGALE"_s, CopyMode::Overwrite } });
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    dataset::DataSet& atti = m_case[u"ATTI"_s];
    EXPECT_EQ(
        column(atti, u"TIPOLOGIA"_s), (QVariantList { u"Atto 1"_s, u"Atto 2"_s, u"Atto 3"_s, u"Atto 4"_s }));
    EXPECT_EQ(column(atti, u"ORDINE"_s), (QVariantList { 1, 2, 3, 4 }));
    EXPECT_EQ(column(atti, u"IDUNICO"_s), (QVariantList { 17, 18, 19, 20 }));
    const QStringList files = filesOf(m_case.folder());
    EXPECT_FALSE(files.contains(u"$ATT$001-proprio.pdf"_s));
    EXPECT_TRUE(files.contains(u"$ATT$020-contratto 2004.pdf"_s));
    EXPECT_TRUE(files.contains(u"$SOG$001-documento.pdf"_s));
    EXPECT_EQ(costsOf(3), (QVariantList { 50.0, 30.0 }));
    EXPECT_DOUBLE_EQ(m_case[u"DATI"_s].fieldByName(u"COSTILEGALE"_s)->asDouble(), 80.0);
}

TEST_F(CaseDocumentCopy, everySectionLeftAloneChangesNothing)
{
    const QStringList filesBefore = filesOf(m_case.folder());
    casecopy::Modes modes;
    for (const char* combo :
        { "DATI", "SOGGETTI", "IMMOBILI", "LEGALE", "VINCOLI", "DOCFOTO", "CONCLUSIONI" })
        modes.insert(QString::fromLatin1(combo), CopyMode::Skip);
    const casecopy::CopyOutcome outcome = copy(modes);
    EXPECT_TRUE(outcome.error.isEmpty());
    EXPECT_FALSE(outcome.filesChanged);
    EXPECT_EQ(m_case[u"ATTI"_s].recordCount(), 1);
    EXPECT_EQ(m_case[u"SOGGETTI"_s].recordCount(), 1);
    EXPECT_EQ(m_case[u"DATI"_s].fieldByName(u"NOTE"_s)->asString(), u"Nota propria"_s);
    EXPECT_EQ(m_case.rulesRun(), 0);
    EXPECT_EQ(filesOf(m_case.folder()), filesBefore);
}

TEST_F(CaseDocumentCopy, constraintsStayWhenTheLegalAnalysisIsLeftAlone)
{
    copy({ { u"VINCOLI"_s, CopyMode::Overwrite }, { u"LEGALE"_s, CopyMode::Skip } });
    EXPECT_EQ(column(m_case[u"VINCOLI"_s], u"DESCRIZIONE"_s), QVariantList { u"Vincolo proprio"_s });
    EXPECT_TRUE(m_case[u"DATI"_s].fieldByName(u"NOTEVINCOLI"_s)->isNull());

    copy({ { u"VINCOLI"_s, CopyMode::Overwrite }, { u"LEGALE"_s, CopyMode::Append } });
    EXPECT_EQ(column(m_case[u"VINCOLI"_s], u"DESCRIZIONE"_s), QVariantList { u"Vincolo di origine"_s });
    EXPECT_EQ(m_case[u"DATI"_s].fieldByName(u"NOTEVINCOLI"_s)->asString(), u"Vincoli di origine"_s);
}

struct PropertiesCase
{
    const char* name;
    CopyMode mode;
    QVariantList comuni;
    QVariantList surfaces;
};

class CaseDocumentCopyProperties : public CaseDocumentCopy,
                                   public ::testing::WithParamInterface<PropertiesCase>
{
};

TEST_P(CaseDocumentCopyProperties, surfaceRowsFollowTheProperties)
{
    copy({ { u"IMMOBILI"_s, GetParam().mode } });
    EXPECT_EQ(column(m_case[u"IMMOBILI"_s], u"COMUNE"_s), GetParam().comuni);
    auto surfaces = m_case.file(u"SUPERFICI"_s);
    surfaces->setIndexFieldNames(u"ORDINE;IDUNICO"_s);
    EXPECT_EQ(column(*surfaces, u"DESCRIZIONE"_s), GetParam().surfaces);
    // The general data's property fields came with them.
    EXPECT_TRUE(m_case[u"DATI"_s].fieldByName(u"IMMOBILELOCATO"_s)->asBoolean());
}

INSTANTIATE_TEST_SUITE_P(Modes, CaseDocumentCopyProperties,
    ::testing::Values(PropertiesCase { "overwrite", CopyMode::Overwrite, { u"ROMA"_s }, { u"Soggiorno"_s } },
        PropertiesCase {
            "append", CopyMode::Append, { u"MILANO"_s, u"ROMA"_s }, { u"Cucina"_s, u"Soggiorno"_s } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseDocumentCopy, overwrittenSubjectsLeaveTheirFilesInTheCase)
{
    copy({ { u"SOGGETTI"_s, CopyMode::Overwrite } });
    EXPECT_EQ(
        column(m_case[u"SOGGETTI"_s], u"COGNOME-RAGSOC"_s), (QVariantList { u"Bianchi"_s, u"Rossi"_s }));
    EXPECT_TRUE(filesOf(m_case.folder()).contains(u"$SOG$001-documento.pdf"_s));
}

TEST_F(CaseDocumentCopy, photographsArriveUnderTheNewIds)
{
    copy({ { u"DOCFOTO"_s, CopyMode::Append } });
    EXPECT_EQ(column(m_case[u"DOCFOTO"_s], u"IDUNICO"_s), (QVariantList { 1, 2 }));
    const QStringList files = filesOf(m_case.folder());
    EXPECT_TRUE(files.contains(u"$DOC$002.JPG"_s));
    EXPECT_FALSE(files.contains(u"$DOC$001.JPG"_s));
}

TEST_F(CaseDocumentCopy, anExistingFileOfTheTargetNameIsNeverOverwritten)
{
    writeFile(m_case.folder(), u"$ATT$020-contratto 2004.pdf"_s, "mine");
    const casecopy::CopyOutcome outcome = copy({ { u"LEGALE"_s, CopyMode::Append } });
    QFile kept(QDir(m_case.folder()).filePath(u"$ATT$020-contratto 2004.pdf"_s));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "mine");
    EXPECT_TRUE(outcome.attachmentsNotCopied.isEmpty());
}

TEST_F(CaseDocumentCopy, theGeneralDataRulesAreDetachedDuringTheCopyAndRunOnceAfter)
{
    int calls = 0;
    dataset::Field* leased = m_case[u"DATI"_s].fieldByName(u"IMMOBILELOCATO"_s);
    leased->setOnChange([&calls](dataset::Field&) { ++calls; });
    copy({ { u"IMMOBILI"_s, CopyMode::Overwrite } });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_case.rulesRun(), 1);
    EXPECT_TRUE(leased->asBoolean());
    m_case[u"DATI"_s].edit();
    leased->setValue(false);
    EXPECT_EQ(calls, 1);
}

TEST_F(CaseDocumentCopy, aDocumentLackingAFileIsRefusedBeforeAnythingChanges)
{
    QFile::remove(QDir(m_source.folder()).filePath(u"REGOLARIZZAZIONI.XML"_s));
    casecopy::Destination destination = m_case.destination();
    const casecopy::CopyOutcome checked = casecopy::CopiaDatidaDocKR6(m_source.folder(),
        { { u"SOGGETTI"_s, CopyMode::Overwrite }, { u"LEGALE"_s, CopyMode::Append } }, destination,
        Pass::Check);
    EXPECT_TRUE(checked.error.contains(u"REGOLARIZZAZIONI.XML"_s)) << checked.error.toStdString();
    EXPECT_EQ(column(m_case[u"SOGGETTI"_s], u"COGNOME-RAGSOC"_s), QVariantList { u"Verdi"_s });
    EXPECT_EQ(m_case[u"ATTI"_s].recordCount(), 1);
}

struct RenameCase
{
    const char* name;
    const char* file;
    qint64 oldId;
    qint64 newId;
    const char* expected;
};

class RenamedAttachment : public ::testing::TestWithParam<RenameCase>
{
};

TEST_P(RenamedAttachment, changesOnlyTheOwnersId)
{
    const RenameCase& c = GetParam();
    const QString prefix = QString::fromUtf8(c.file).left(5).toUpper();
    EXPECT_EQ(casecopy::renamedAttachment(QString::fromUtf8(c.file), prefix, c.oldId, c.newId),
        QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Names, RenamedAttachment,
    ::testing::Values(
        RenameCase { "year_in_name", "$ATT$004-perizia 2004.pdf", 4, 17, "$ATT$017-perizia 2004.pdf" },
        RenameCase { "photo", "$DOC$001.JPG", 1, 9, "$DOC$009.JPG" },
        RenameCase { "lower_case_prefix", "$att$004x.pdf", 4, 17, "$ATT$017x.pdf" },
        RenameCase { "another_owner", "$ATT$005-a.pdf", 4, 17, "" },
        RenameCase { "four_digit_new_id", "$ATT$004-a.pdf", 4, 1000, "$ATT$1000-a.pdf" },
        RenameCase { "four_digit_old_id", "$ATT$1000-a.pdf", 1000, 5, "" },
        RenameCase { "name_too_short", "$ATT$00", 4, 5, "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CutValuesQuestion, listsTwentyValuesAndCountsTheRest)
{
    QList<casecopy::CutValue> cut;
    for (int i = 0; i < 22; ++i)
        cut.append({ u"Committenti, riga %1"_s.arg(i + 1), u"NOME"_s, QString(70, u'x'), 60 });
    const QString text = casecopy::cutValuesQuestion(cut);
    EXPECT_TRUE(text.contains(u"\r\n- Committenti, riga 1, NOME (60 caratteri): "_s + QString(70, u'x')));
    EXPECT_FALSE(text.contains(u"riga 21,"_s));
    EXPECT_TRUE(text.contains(u"... e altri 2 valori"_s));
    EXPECT_TRUE(text.endsWith(u"Importare comunque i dati?"_s));
}
