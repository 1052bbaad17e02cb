/*
 * Builds the datasets and the temporary system folder that the hint command tests run against.
 * makeComuni and makeUffici give tables to search, makeSoggetto and makeImmobile give one posted
 * record for a command to change, and the caller owns each of them through its unique_ptr.
 * SystemFolder writes the multiplier and usufruct files to disk and points Settaggi::cSystemPath
 * at them, because the property value command is given no tables and reads them from there. The
 * expected results in the tests rest on these rows, their order and the start values, so a change
 * here shifts results there.
 */
#pragma once

// Small reference tables and record datasets for the hint commands, shared by the headless tests
// and the widget tests (tests/frame/methodsgenerali).

#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <ostream>

// gtest looks for PrintTo in the namespace of the argument's type, and these macros open Qt's own
// namespace if Qt was built with one. The quotes make empty text and blanks visible in a failure
// message.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace fixtures {

using dataset::DataSet;

/// `ClientDataSetCOMUNI` with a few rows, indexed on COMUNE as the main window keeps it. Two
/// municipalities share the name CASTRO (BG first, then LE).
inline std::unique_ptr<DataSet> makeComuni()
{
    auto ds = std::make_unique<DataSet>();
    // AUTOINC numbers the rows in the order they are appended, from 1 for ROMA to 6 for FRANCIA.
    // TrovaIdComune returns this number, so a row inserted in the middle would change the expected
    // ids.
    ds->setFieldDefs({ dataset::autoInc(QStringLiteral("AUTOINC")),
        dataset::ansiString(QStringLiteral("CODICE"), 4), dataset::wideString(QStringLiteral("COMUNE"), 80),
        dataset::ansiString(QStringLiteral("PROVINCIA"), 2), dataset::ansiString(QStringLiteral("CAP"), 5) });
    ds->createDataSet();
    // FRANCIA has no CAP on purpose of the tests: it separates a row found with an empty postal
    // code from a name that is not found. SANT'ANGELO LODIGIANO brings an apostrophe and a blank
    // into the searches.
    const struct
    {
        const char* codice;
        const char* comune;
        const char* provincia;
        const char* cap;
    } rows[] = {
        { "H501", "ROMA", "RM", "00100" },
        { "F205", "MILANO", "MI", "20100" },
        { "I274", "SANT'ANGELO LODIGIANO", "LO", "26866" },
        { "C362", "CASTRO", "BG", "24063" },
        { "C336", "CASTRO", "LE", "73030" },
        { "Z110", "FRANCIA", "EE", "" },
    };
    for (const auto& r : rows) {
        ds->append();
        ds->fieldByName(QStringLiteral("CODICE"))->setAsString(QString::fromUtf8(r.codice));
        ds->fieldByName(QStringLiteral("COMUNE"))->setAsString(QString::fromUtf8(r.comune));
        ds->fieldByName(QStringLiteral("PROVINCIA"))->setAsString(QString::fromUtf8(r.provincia));
        ds->fieldByName(QStringLiteral("CAP"))->setAsString(QString::fromUtf8(r.cap));
        ds->post();
    }
    // The index changes the order in which rows are visited, not their AUTOINC values: CASTRO now
    // comes before ROMA, although ROMA keeps number 1.
    ds->setIndexFieldNames(QStringLiteral("COMUNE"));
    // Appending left the cursor elsewhere, so it is put on the first row of the index order.
    ds->first();
    return ds;
}

/// `ClientDataSetUFFICI`, indexed on CITTA.
inline std::unique_ptr<DataSet> makeUffici()
{
    auto ds = std::make_unique<DataSet>();
    ds->setFieldDefs({ dataset::wideString(QStringLiteral("CITTA"), 40),
        dataset::ansiString(QStringLiteral("CODICE"), 4) });
    ds->createDataSet();
    // NAPOLI must stay out of this list, since a test uses it as the unknown city.
    for (const auto& [citta, codice] : { std::pair { "MILANO", "MI" }, std::pair { "ROMA", "RM" } }) {
        ds->append();
        ds->fieldByName(QStringLiteral("CITTA"))->setAsString(QString::fromUtf8(citta));
        ds->fieldByName(QStringLiteral("CODICE"))->setAsString(QString::fromUtf8(codice));
        ds->post();
    }
    ds->setIndexFieldNames(QStringLiteral("CITTA"));
    return ds;
}

/// One subject record with the fields the subject page binds, in browse state, CODFIS "OLD".
inline std::unique_ptr<DataSet> makeSoggetto()
{
    auto ds = std::make_unique<DataSet>();
    // PDINAS, CAPDIRES and CODICEUFFICIO are targets of the lookup commands and stay null below,
    // as do the sources LDIRES and CITTA, which a test fills when it needs them.
    ds->setFieldDefs({ dataset::wideString(QStringLiteral("COGNOME-RAGSOC"), 60),
        dataset::wideString(QStringLiteral("NOME"), 60), dataset::wideString(QStringLiteral("LDINAS"), 80),
        dataset::ansiString(QStringLiteral("PDINAS"), 2), dataset::ansiString(QStringLiteral("SESSO"), 9),
        dataset::date(QStringLiteral("DDINAS")), dataset::ansiString(QStringLiteral("CODFIS"), 16),
        dataset::boolean(QStringLiteral("CALCCODICE")), dataset::wideString(QStringLiteral("LDIRES"), 80),
        dataset::ansiString(QStringLiteral("CAPDIRES"), 5), dataset::wideString(QStringLiteral("CITTA"), 40),
        dataset::ansiString(QStringLiteral("CODICEUFFICIO"), 4) });
    ds->createDataSet();
    ds->append();
    ds->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setAsString(QStringLiteral("Rossi"));
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Mario"));
    ds->fieldByName(QStringLiteral("LDINAS"))->setAsString(QStringLiteral("ROMA"));
    ds->fieldByName(QStringLiteral("SESSO"))->setAsString(QStringLiteral("MASCHILE"));
    ds->fieldByName(QStringLiteral("DDINAS"))->setAsDate(QDate(1980, 4, 9));
    // Cannot be mistaken for a calculated code, so a test sees at once whether it was replaced.
    ds->fieldByName(QStringLiteral("CODFIS"))->setAsString(QStringLiteral("OLD"));
    ds->fieldByName(QStringLiteral("CALCCODICE"))->setAsBoolean(true);
    // Posting brings the record to browse state, from which a command that stores a value moves it
    // to edit state.
    ds->post();
    return ds;
}

/// One property record with the cadastral fields, in browse state, VALORECATASTALE 999.
inline std::unique_ptr<DataSet> makeImmobile()
{
    auto ds = std::make_unique<DataSet>();
    ds->setFieldDefs({ dataset::ansiString(QStringLiteral("CATASTO"), 2),
        dataset::ansiString(QStringLiteral("CATEGORIA"), 10), dataset::dec2(QStringLiteral("RENDITA")),
        dataset::wideString(QStringLiteral("DIRITTO"), 30), dataset::integer(QStringLiteral("DIVENDO")),
        dataset::integer(QStringLiteral("DIVORE")), dataset::integer(QStringLiteral("ETA")),
        dataset::dec2(QStringLiteral("VALORECATASTALE")),
        dataset::boolean(QStringLiteral("CALVALORECATASTALE")) });
    ds->createDataSet();
    ds->append();
    ds->fieldByName(QStringLiteral("CATASTO"))->setAsString(QStringLiteral("CF"));
    ds->fieldByName(QStringLiteral("CATEGORIA"))->setAsString(QStringLiteral("A/2"));
    // With the tables of SystemFolder these start values give 100 x 1.05 x 120 x 1/2 = 6300.
    ds->fieldByName(QStringLiteral("RENDITA"))->setAsDouble(100);
    ds->fieldByName(QStringLiteral("DIRITTO"))->setAsString(QStringLiteral("PIENA PROPRIETA'"));
    ds->fieldByName(QStringLiteral("DIVENDO"))->setAsInteger(1);
    ds->fieldByName(QStringLiteral("DIVORE"))->setAsInteger(2);
    ds->fieldByName(QStringLiteral("ETA"))->setAsInteger(0);
    // Differs from the results the tests expect, so 999 after a call means that nothing was
    // stored.
    ds->fieldByName(QStringLiteral("VALORECATASTALE"))->setAsDouble(999);
    ds->fieldByName(QStringLiteral("CALVALORECATASTALE"))->setAsBoolean(true);
    ds->post();
    return ds;
}

// The command takes the names by position, with the target next to last and the flag last, so
// their order must not change.
inline const QString valoreHint = QStringLiteral("CALCOLAVALOREIMMOBILE;CATASTO;CATEGORIA;RENDITA;DIRITTO;"
                                                 "DIVENDO;DIVORE;ETA;VALORECATASTALE;CALVALORECATASTALE");
// sizeof also counts the terminating zero, so taking 1 away leaves 22, the length of the command
// word with its separator, and the items start at CATASTO. valoreHint must be defined above this
// line, because its text is read here during initialization.
inline const QString valoreItems = valoreHint.mid(int(sizeof("CALCOLAVALOREIMMOBILE;")) - 1);

/// A system folder with MULTI.CDS and USU.CDS, made the program's system folder for the life of
/// the object. Multipliers: A/2 (first home 110, other 120, revaluation 1.05), TERRENI (90, 135,
/// 1.25) and a later A/2 that never wins; usufruct bands 0-20: 95, 61-63: 55, 70-72: 40 and
/// 70-70: 38 (the last band that holds an age wins).
class SystemFolder
{
public:
    SystemFolder()
    {
        // The old path has to be saved before it is overwritten, so that tests running later find
        // it again.
        m_saved = Settaggi::cSystemPath;
        Settaggi::cSystemPath = m_dir.path();
        writeMulti(QStringLiteral("MULTI.CDS"));
        writeUsu(QStringLiteral("USU.CDS"));
    }
    // The body runs before m_dir is destroyed, so the global path no longer names the folder when
    // it is deleted.
    ~SystemFolder() { Settaggi::cSystemPath = m_saved; }
    // A copy would put the saved path back a second time, possibly while the original still needs
    // its own.
    SystemFolder(const SystemFolder&) = delete;
    SystemFolder& operator=(const SystemFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // a2Other is the multiplier of the first A/2 row; a test passes 60 to halve the result.
    // Writing under a name that exists replaces that file.
    void writeMulti(const QString& name, double a2Other = 120,
        dataset::PacketFormat format = dataset::PacketFormat::Binary) const
    {
        DataSet multi;
        multi.setFieldDefs({ dataset::wideString(QStringLiteral("CATEGORIA"), 10),
            dataset::makeField(QStringLiteral("MULTIPC"), dataset::FieldType::Float),
            dataset::makeField(QStringLiteral("MULTIALTRO"), dataset::FieldType::Float),
            dataset::makeField(QStringLiteral("RIVALUTA"), dataset::FieldType::Float) });
        multi.createDataSet();
        // The second A/2 row holds 1 throughout, so picking it by mistake shows clearly: the
        // makeImmobile record would give 100 x 1 x 1 x 1/2 = 50 instead of 6300.
        const struct
        {
            const char* categoria;
            double pc;
            double altro;
            double rivaluta;
        } rows[] = { { "A/2", 110, a2Other, 1.05 }, { "TERRENI", 90, 135, 1.25 }, { "A/2", 1, 1, 1 } };
        for (const auto& r : rows) {
            multi.append();
            multi.fieldByName(QStringLiteral("CATEGORIA"))->setAsString(QString::fromUtf8(r.categoria));
            multi.fieldByName(QStringLiteral("MULTIPC"))->setAsDouble(r.pc);
            multi.fieldByName(QStringLiteral("MULTIALTRO"))->setAsDouble(r.altro);
            multi.fieldByName(QStringLiteral("RIVALUTA"))->setAsDouble(r.rivaluta);
            multi.post();
        }
        multi.saveToFile(file(name), format);
    }

    void writeUsu(const QString& name) const
    {
        DataSet usu;
        usu.setFieldDefs(
            { dataset::integer(QStringLiteral("DAETA")), dataset::integer(QStringLiteral("AETA")),
                dataset::makeField(QStringLiteral("COEFF"), dataset::FieldType::Float) });
        usu.createDataSet();
        // Columns are first age, last age and percentage. Age 70 lies in two bands and takes 38
        // from the later one, 71 takes 40, and ages 21 to 60 are in none, which lets a test ask
        // for an age without a coefficient.
        const int rows[][3] = { { 0, 20, 95 }, { 61, 63, 55 }, { 70, 72, 40 }, { 70, 70, 38 } };
        for (const auto& r : rows) {
            usu.append();
            usu.fieldByName(QStringLiteral("DAETA"))->setAsInteger(r[0]);
            usu.fieldByName(QStringLiteral("AETA"))->setAsInteger(r[1]);
            usu.fieldByName(QStringLiteral("COEFF"))->setAsDouble(r[2]);
            usu.post();
        }
        usu.saveToFile(file(name));
    }

private:
    // Deletes the folder with its files when destroyed. As a member it is ready before the
    // constructor body asks for its path.
    QTemporaryDir m_dir;
    QString m_saved;
};

}
