/*
 * Turns a sibling document into a TolvContent, either from fixed-column text lines or from two
 * tables inside a zip archive. LeggiTolv picks the reader by the file's suffix; both readers fill
 * the same structures, share the value computation and sort the subjects at the end. Subjects are
 * numbered as they are accepted, and that number later keeps file order within each type. An error
 * in a line or a table makes the read return its message with both lists empty, so a caller does
 * not get half a document.
 */
#include "TolvReader.h"

#include "frame/core/TextRoutines.h"
#include "frame/core/ValoreCatastale.h"
#include "platform/dataset/DataPacketText.h"
#include "platform/isamtable/IsamTable.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace {

/// Columns counted from 1, as the record layout gives them.
QString column(const QString& line, int from, int width) { return line.mid(from - 1, width); }

QString trimmedColumn(const QString& line, int from, int width)
{
    return column(line, from, width).trimmed();
}

QString sexOf(const QString& code)
{
    if (code == QLatin1String("1"))
        return QStringLiteral("MASCHILE");
    if (code == QLatin1String("2"))
        return QStringLiteral("FEMMINILE");
    return {};
}

// Type "2" is kept only together with state "1"; with another state the type becomes empty. Other
// types pass through unchanged, whatever the state. readSubjectTable applies the same rule to
// numbers.
QString subjectType(const QString& type, const QString& state)
{
    if (type != QLatin1String("2"))
        return type;
    return state == QLatin1String("1") ? QStringLiteral("2") : QString();
}

QString lineError(int lineNumber, const QString& text, const char* what)
{
    return QStringLiteral("Riga %1 del file: \"%2\" non è %3")
        .arg(lineNumber)
        .arg(text, QString::fromLatin1(what));
}

bool integerColumn(const QString& text, int lineNumber, int& out, QString& error)
{
    bool ok = false;
    out = text.toInt(&ok);
    if (!ok)
        error = lineError(lineNumber, text, "un numero intero valido");
    return ok;
}

// Overwrites VALORECATASTALE only when the flag asks for it and tables are given; otherwise the
// value set by the caller stays. It must run after the income, fraction, right and age have been
// filled in, since it reads them from the property. Everything not marked "CF" is valued under the
// category "TERRENI".
void computeValue(TolvProperty& p, const MethodsGenerali::CadastralTables* tables)
{
    if (!p.CALVALORECATASTALE || !tables)
        return;
    const QString category = p.CATASTO == QLatin1String("CF") ? p.CATEGORIA : QStringLiteral("TERRENI");
    // The age read is the usufructuary's: the value of a usufruct or bare ownership depends on it.
    p.VALORECATASTALE = MethodsGenerali::CalcolaValoreCatastale(
        *tables, category, p.RENDITA, p.DIVENDO, p.DIVORE, p.DIRITTO, p.ETA, false);
}

// A failed read keeps its message and drops what it had read.
TolvContent nothingRead(TolvContent out)
{
    out.subjects.clear();
    out.properties.clear();
    return out;
}

// Types compare as text, so an empty type comes before "1". IDUNICO was given in reading order,
// which makes it the file order inside one type.
void sortSubjects(QList<TolvSubject>& subjects)
{
    std::stable_sort(subjects.begin(), subjects.end(), [](const TolvSubject& a, const TolvSubject& b) {
        if (a.TIPOSOGGETTO != b.TIPOSOGGETTO)
            return a.TIPOSOGGETTO < b.TIPOSOGGETTO;
        return a.IDUNICO < b.IDUNICO;
    });
}

bool readSubjectLine(const QString& line, int lineNumber, TolvContent& out)
{
    const QString state = column(line, 285, 1);
    // Skipped before a number is given, so the running numbers have no gaps. A line shorter than
    // 285 characters yields an empty state here and is kept.
    if (state == QLatin1String("2"))
        return true;
    TolvSubject s;
    s.TIPOSOGGETTO = subjectType(column(line, 7, 1), state);
    s.IDUNICO = int(out.subjects.size()) + 1;
    s.COGNOME_RAGSOC = trimmedColumn(line, 13, 28);
    s.NOME = trimmedColumn(line, 41, 31);
    s.LDINAS = trimmedColumn(line, 72, 40);
    s.PDINAS = trimmedColumn(line, 112, 2);
    bool ok = true;
    // Passed on untrimmed, because ConvertiDataTolv finds day, month and year by their position.
    const QString birth = column(line, 114, 8);
    s.DDINAS = ConvertiDataTolv(birth, &ok);
    if (!ok) {
        out.error = lineError(lineNumber, birth, "una data valida");
        return false;
    }
    s.SESSO = sexOf(column(line, 122, 1));
    // Unlike the text columns, this one may not be blank: an empty text is not an integer, so a
    // blank here or a line ending before column 123 fails the whole read.
    if (!integerColumn(column(line, 123, 1), lineNumber, s.CALCCODICE, out.error))
        return false;
    s.CODFIS = trimmedColumn(line, 124, 16);
    s.LDIRES = trimmedColumn(line, 140, 40);
    s.PDIRES = trimmedColumn(line, 180, 2);
    s.IDIRES = trimmedColumn(line, 182, 46);
    s.NCIVICODIRES = trimmedColumn(line, 228, 6);
    s.CAPDIRES = trimmedColumn(line, 234, 5);
    out.subjects.append(s);
    return true;
}

// The first filled column wins, in the order rooms, square metres, cubic metres, hectares. With
// "5" in the rooms column and "90" in the square metres, the result is "vani 5" and the 90 is not
// used.
QString lineSize(const QString& line)
{
    const QString rooms = trimmedColumn(line, 172, 4);
    if (!rooms.isEmpty())
        return QStringLiteral("vani ") + rooms;
    const QString squareMetres = trimmedColumn(line, 162, 5);
    if (!squareMetres.isEmpty())
        return squareMetres + QStringLiteral(" m²");
    const QString cubicMetres = trimmedColumn(line, 167, 5);
    if (!cubicMetres.isEmpty())
        return cubicMetres + QStringLiteral(" m³");
    const QString hectares = trimmedColumn(line, 153, 9);
    if (!hectares.isEmpty())
        return hectares + QStringLiteral(" ha");
    return {};
}

bool readPropertyLine(
    const QString& line, int lineNumber, TolvContent& out, const MethodsGenerali::CadastralTables* tables)
{
    TolvProperty p;
    p.COMUNE = trimmedColumn(line, 13, 40);
    p.PROVINCIA = trimmedColumn(line, 53, 2);
    p.CATASTO = trimmedColumn(line, 55, 2);
    p.SEZIONE = trimmedColumn(line, 57, 4);
    p.ZONA = trimmedColumn(line, 61, 7);
    p.FOGLIO = trimmedColumn(line, 77, 4);
    p.MAPPALE = trimmedColumn(line, 81, 8);
    p.SUB = trimmedColumn(line, 89, 5);
    p.UBICAZIONE = trimmedColumn(line, 94, 50);
    p.CLASSE = trimmedColumn(line, 144, 4);
    p.CATEGORIA = trimmedColumn(line, 148, 5);
    p.CONSISTENZA = lineSize(line);
    // The full 11 characters are needed: trimming leading blanks would shift the boundary between
    // the whole part and the cents.
    p.RENDITA = ConvertiNumeroTolv(column(line, 193, 11));
    if (!integerColumn(column(line, 215, 8), lineNumber, p.DIVENDO, out.error)
        || !integerColumn(column(line, 223, 8), lineNumber, p.DIVORE, out.error))
        return false;
    p.DIRITTO = trimmedColumn(line, 231, 20);
    if (!integerColumn(trimmedColumn(line, 251, 3), lineNumber, p.ETA, out.error))
        return false;
    p.CALVALORECATASTALE = column(line, 254, 1) == QLatin1String("1");
    // The stored amount is read only when no computation is requested. With the flag set and no
    // tables, the value therefore stays 0 even if these columns hold an amount.
    if (!p.CALVALORECATASTALE)
        p.VALORECATASTALE = ConvertiNumeroTolv(column(line, 255, 11));
    computeValue(p, tables);
    out.properties.append(p);
    return true;
}

QString textOf(const isamtable::Table& t, const char* field)
{
    return t.value(QString::fromLatin1(field)).toString();
}

int intOf(const isamtable::Table& t, const char* field)
{
    return t.value(QString::fromLatin1(field)).toInt();
}

// Compares names without regard to case, so "soggetti.dat" is also found where the file system
// tells cases apart. When nothing matches, it still returns a path, leaving the caller's openFile
// to report the failure.
QString tablePath(const QString& folder, const QString& table)
{
    const QString wanted = table + QStringLiteral(".DAT");
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(name);
    }
    return QDir(folder).filePath(wanted);
}

bool readSubjectTable(const QString& folder, TolvContent& out)
{
    isamtable::Table t;
    if (!t.openFile(tablePath(folder, QStringLiteral("SOGGETTI")))) {
        out.error = t.errorString();
        return false;
    }
    while (t.next()) {
        const int state = intOf(t, "STATO");
        if (state == 2)
            continue;
        TolvSubject s;
        const int type = intOf(t, "TIPOSOGGETTO");
        // The number form of the rule in subjectType: type 2 with state 1 gives "2", type 2 with
        // another state gives an empty text, and type 3 gives "3" in either case.
        s.TIPOSOGGETTO = type != 2 ? QString::number(type) : (state == 1 ? QStringLiteral("2") : QString());
        s.IDUNICO = int(out.subjects.size()) + 1;
        s.COGNOME_RAGSOC = textOf(t, "COGNOME");
        s.NOME = textOf(t, "NOME");
        s.LDINAS = textOf(t, "LDINAS");
        s.PDINAS = textOf(t, "PDINAS");
        s.DDINAS = t.value(u"DDINAS").toDate();
        s.CODFIS = textOf(t, "CODFIS");
        s.LDIRES = textOf(t, "LDIRES");
        s.PDIRES = textOf(t, "PDIRES");
        s.IDIRES = textOf(t, "IDIRES");
        s.SESSO = sexOf(textOf(t, "SESSO"));
        s.CALCCODICE = intOf(t, "CALCCOD");
        s.NCIVICODIRES = textOf(t, "NCIVICO");
        s.CAPDIRES = textOf(t, "CAP");
        out.subjects.append(s);
    }
    // The loop ends both after the last record and on a read error; only this check tells them
    // apart. Without it a damaged table would pass for a shorter one.
    if (t.error() != isamtable::Table::Error::None) {
        out.error = t.errorString();
        return false;
    }
    return true;
}

QString sizeText(double size) { return Routine::NumeroInTesto(size); }

bool readPropertyTable(
    const QString& folder, TolvContent& out, const MethodsGenerali::CadastralTables* tables)
{
    isamtable::Table t;
    if (!t.openFile(tablePath(folder, QStringLiteral("IMMOBILI")))) {
        out.error = t.errorString();
        return false;
    }
    while (t.next()) {
        TolvProperty p;
        p.COMUNE = textOf(t, "COMUNE");
        p.PROVINCIA = textOf(t, "PROVINCIA");
        p.UBICAZIONE = textOf(t, "UBICAZIONE");
        p.ZONA = textOf(t, "ZONA");
        p.SEZIONE = textOf(t, "SEZIONE");
        p.CATEGORIA = textOf(t, "CATEGORIA");
        p.CLASSE = textOf(t, "CLASSE");
        p.RENDITA = t.value(u"RENDITA").toDouble();
        p.DIVENDO = intOf(t, "DIVENDO");
        p.DIVORE = intOf(t, "DIVORE");
        p.DIRITTO = textOf(t, "DIRITTO");
        p.ETA = intOf(t, "ETA");
        p.MAPPALE = textOf(t, "NUMERO");
        p.SUB = textOf(t, "SUBALTERNO");
        const QString reg = textOf(t, "CATASTO");
        const double size = t.value(u"CONSISTENZA").toDouble();
        // "CT" and "TT" both become "CT", but take their size from different fields: ETTARI for
        // the first, CONSISTENZA for the second. Any other register, a blank one included, is
        // treated as "CF".
        if (reg == QLatin1String("CT")) {
            p.CATASTO = QStringLiteral("CT");
            // The cast to qint64 drops any fraction before the number is turned into text.
            p.CONSISTENZA = QString::number(qint64(Routine::NumeroPuntatoInIntero(textOf(t, "ETTARI"))));
        } else if (reg == QLatin1String("TT")) {
            p.CATASTO = QStringLiteral("CT");
            p.CONSISTENZA = sizeText(size);
        } else {
            p.CATASTO = QStringLiteral("CF");
            // The unit follows the first letter of the category: "A" gives rooms, "B" cubic
            // metres, "C" square metres. A size of 0, or a category that is empty or starts with
            // another letter, leaves CONSISTENZA empty.
            if (size > 0) {
                // front() may not be called on an empty string, hence the test before it.
                const QChar first = p.CATEGORIA.isEmpty() ? QChar() : p.CATEGORIA.front();
                if (first == QLatin1Char('A'))
                    p.CONSISTENZA = QStringLiteral("vani ") + sizeText(size);
                else if (first == QLatin1Char('B'))
                    p.CONSISTENZA = sizeText(size) + QStringLiteral(" m³");
                else if (first == QLatin1Char('C'))
                    p.CONSISTENZA = sizeText(size) + QStringLiteral(" m²");
            }
        }
        // Both conversions are tried because they differ for text: a QVariant holding "true" gives
        // 0 as an integer but true as a boolean.
        p.CALVALORECATASTALE = intOf(t, "CALVAL") != 0 || t.value(u"CALVAL").toBool();
        if (!p.CALVALORECATASTALE)
            p.VALORECATASTALE = t.value(u"VALORE").toDouble();
        computeValue(p, tables);
        out.properties.append(p);
    }
    if (t.error() != isamtable::Table::Error::None) {
        out.error = t.errorString();
        return false;
    }
    return true;
}

} // namespace

QString tolvNothingFoundMessage()
{
    return QStringLiteral("Il file selezionato non contiene dati relativi a soggetti ed immobili");
}

QDate ConvertiDataTolv(const QString& text, bool* ok)
{
    *ok = true;
    // A blank date is a valid answer, not an error: the result is null and ok stays true, so a
    // subject without a birth date is still read.
    if (text.trimmed().isEmpty())
        return {};
    bool d = false;
    bool m = false;
    bool y = false;
    // "15031960" splits into 15, 03 and 1960. "31021960" has three good numbers but no such day
    // exists, so isValid() turns it down; a text cut off before the year fails in toInt.
    const QDate date(text.mid(4, 4).toInt(&y), text.mid(2, 2).toInt(&m), text.mid(0, 2).toInt(&d));
    *ok = d && m && y && date.isValid();
    return *ok ? date : QDate();
}

double ConvertiNumeroTolv(const QString& text)
{
    QString t = text;
    const qsizetype minus = t.indexOf(QLatin1Char('-'));
    if (minus >= 0) {
        // The minus is replaced by a digit so that the length, and with it the position of the
        // cents, does not change. "0000012345-" becomes "00000123450", then "-0000123450": whole
        // part 1234, cents 50, result -1234.50.
        t[minus] = QLatin1Char('0');
        if (!t.isEmpty())
            t[0] = QLatin1Char('-');
    }
    bool ok = false;
    // Only the ok flag of this conversion matters. It tests the text as one number before it is
    // split.
    t.trimmed().toDouble(&ok);
    if (!ok)
        return 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    bool wholeOk = false;
    bool centsOk = true;
    // The sign is kept apart in negative because a whole part of zero cannot carry it:
    // "-0000000050" gives whole 0 and cents 50, and only the flag makes that -0.50.
    const qint64 whole = std::abs(t.mid(0, 9).trimmed().toLongLong(&wholeOk));
    const QString centsText = t.mid(9, 2);
    // A text of nine characters or fewer has no cents part and counts as a whole amount.
    const int cents = centsText.isEmpty() ? 0 : centsText.toInt(&centsOk);
    if (!wholeOk || !centsOk)
        return 0;
    const double amount = double(whole) + cents / 100.0;
    return negative ? -amount : amount;
}

TolvContent LeggiFileTolv(const QByteArray& bytes, const MethodsGenerali::CadastralTables* tables)
{
    TolvContent out;
    int lineNumber = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // The last line may lack a line feed; it then runs to the end of the data.
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        // In cp1252 one byte is one character, so the columns of the record layout match positions
        // in the decoded line.
        const QString line = dataset::fromCp1252(bytes.constData() + start, stop - start);
        start = end + 1;
        // Lines of other record types are counted too, so that an error message names the line's
        // real position in the file.
        ++lineNumber;
        const QStringView type = QStringView(line).left(2);
        bool ok = true;
        if (type == u"04")
            ok = readSubjectLine(line, lineNumber, out);
        else if (type == u"05")
            ok = readPropertyLine(line, lineNumber, out, tables);
        if (!ok)
            return nothingRead(std::move(out));
    }
    sortSubjects(out.subjects);
    return out;
}

TolvContent LeggiArchivioTolv(
    const QString& archivePath, const QString& workRoot, const MethodsGenerali::CadastralTables* tables)
{
    TolvContent out;
    // The folder is deleted when this object goes out of scope, on each return path. The tables
    // are local to the two read functions, so they are already gone by then.
    QTemporaryDir folder(QDir(workRoot).filePath(QStringLiteral("tolvx-XXXXXX")));
    if (!folder.isValid()) {
        out.error = QStringLiteral("Impossibile creare la cartella di lavoro: %1").arg(folder.errorString());
        return out;
    }
    QString error;
    if (!zipfile::extractArchive(archivePath, folder.path(), nullptr, &error)) {
        out.error = error;
        return out;
    }
    // The order matters for the message: if the subjects fail, the properties are not opened and
    // cannot replace the error.
    if (!readSubjectTable(folder.path(), out) || !readPropertyTable(folder.path(), out, tables))
        return nothingRead(std::move(out));
    sortSubjects(out.subjects);
    return out;
}

TolvContent LeggiTolv(
    const QString& path, const QString& workRoot, const MethodsGenerali::CadastralTables* tables)
{
    TolvContent out;
    // suffix() is the part after the last dot, so "a.b.TOLV" is read as "TOLV".
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("TOLVX"))
        return LeggiArchivioTolv(path, workRoot, tables);
    if (suffix == QLatin1String("TOLV")) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            out.error = QStringLiteral("Impossibile aprire il file %1: %2")
                            .arg(QFileInfo(path).fileName(), f.errorString());
            return out;
        }
        return LeggiFileTolv(f.readAll(), tables);
    }
    out.error = tolvNothingFoundMessage();
    // The hint is added only when the letters are right and the case is not: "x.tolv" gets it,
    // "x.pdf" gets the plain message.
    if (suffix.compare(QLatin1String("TOLV"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("TOLVX"), Qt::CaseInsensitive) == 0)
        out.error
            += QStringLiteral(". L'estensione del file deve essere scritta in maiuscolo (.TOLV o .TOLVX)");
    return out;
}
