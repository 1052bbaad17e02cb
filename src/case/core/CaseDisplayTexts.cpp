/*
 * Builds Italian display sentences by appending fragments to a string, each one added only when
 * its value is present, so blank fields leave no dangling words. The builders work on plain
 * strings alone. Thin wrappers feed them from a dataset, either from the current record through
 * plainText() or from a given view row through plainTextAt(). Nothing is cached or written back,
 * so calls may come in any order.
 */
#include "case/core/CaseDisplayTexts.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace casetexts {

QString identityDocumentText(const IdentityDocument& d, bool withExpiry)
{
    if (d.type.isEmpty() || d.number.isEmpty())
        return {};
    QString text = d.type + u" n. "_s + d.number;
    // Issuer and date appear together or not at all: with issuer "Questura" and no date, the text
    // stays "Passaporto n. YA1".
    if (!d.issuer.isEmpty() && !d.date.isEmpty()) {
        // The participle agrees in gender with the document type; any type other than "passaporto"
        // gets the feminine form.
        const bool passport = d.type.toLower() == u"passaporto"_s;
        text += passport ? u" rilasciato da "_s : u" rilasciata da "_s;
        text += d.issuer + u" in data "_s + d.date;
    }
    if (withExpiry && !d.expiry.isEmpty())
        text += u" con scadenza il "_s + d.expiry;
    return text;
}

QString plainText(const dataset::DataSet& dataSet, const QString& name)
{
    const dataset::Field* f = dataSet.findField(name);
    return f ? f->asString() : QString();
}

QString plainTextAt(const dataset::DataSet& dataSet, int row, const QString& name)
{
    const dataset::Field* f = dataSet.findField(name);
    // The row is checked before valueAt() is reached, so -1 or a row equal to viewRowCount() reads
    // as empty.
    if (!f || row < 0 || row >= dataSet.viewRowCount())
        return {};
    return dataset::valueToString(f->type(), dataSet.valueAt(row, f->index()));
}

QString subjectDocumentText(const dataset::DataSet& s)
{
    // The braces fill IdentityDocument by position, and all its members are QString, so a swapped
    // pair would still compile.
    return identityDocumentText(
        { plainText(s, u"TIPODOCCCF"_s), plainText(s, u"NUMDOCCCF"_s), plainText(s, u"AUTDOCCCF"_s),
            plainText(s, u"DATADOCCCF"_s), plainText(s, u"DATASCADENZACCF"_s) },
        true);
}

QString registrationText(
    const QString& place, const QString& date, const QString& number, const QString& volume)
{
    // Without this exit, a deed with no registration data would show a bare "Registrato".
    if (place.isEmpty() && date.isEmpty() && number.isEmpty() && volume.isEmpty())
        return {};
    QString text = u"Registrato"_s;
    if (!place.isEmpty())
        text += u" a "_s + place;
    if (!date.isEmpty())
        text += u" il "_s + date;
    if (!number.isEmpty() || !volume.isEmpty()) {
        text += u" al"_s;
        if (!number.isEmpty())
            text += u" Num. "_s + number;
        if (!volume.isEmpty()) {
            // The slash only separates the two parts: "45" and "12" give " al Num. 45 / Vol. 12".
            if (!number.isEmpty())
                text += u" /"_s;
            text += u" Vol. "_s + volume;
        }
    }
    return text;
}

QString transcriptionText(const QString& place, const QString& date)
{
    if (place.isEmpty() && date.isEmpty())
        return {};
    QString text = u"Trascritto"_s;
    if (!place.isEmpty())
        text += u" a "_s + place;
    if (!date.isEmpty())
        text += u" il "_s + date;
    return text;
}

QString deedTypeText(const QString& type, const QString& description)
{
    // The match is exact, including case; "Altro" with an empty description is shown as "Altro".
    if (type == u"Altro"_s && !description.isEmpty())
        return description;
    return type;
}

QString otherDocumentDescriptionText(const QString& description, const QString& note)
{
    // A note without a description is not shown.
    if (description.isEmpty())
        return {};
    QString text = u"["_s + description.toUpper() + u"]"_s;
    if (!note.isEmpty())
        text += u"\r\n"_s + note;
    return text;
}

QString registrationTextAt(const dataset::DataSet& atti, int row)
{
    return registrationText(plainTextAt(atti, row, u"REGISTRATOPRESSO"_s),
        plainTextAt(atti, row, u"REGISTRATODATA"_s), plainTextAt(atti, row, u"REGISTRATONUM"_s),
        plainTextAt(atti, row, u"REGISTRATOVOLUME"_s));
}

QString transcriptionTextAt(const dataset::DataSet& atti, int row)
{
    return transcriptionText(
        plainTextAt(atti, row, u"TRASCRITTOPRESSO"_s), plainTextAt(atti, row, u"TRASCRITTODATA"_s));
}

QString deedTypeTextAt(const dataset::DataSet& atti, int row)
{
    return deedTypeText(plainTextAt(atti, row, u"TIPOLOGIA"_s), plainTextAt(atti, row, u"DESCRIZIONE"_s));
}

QString otherDocumentDescriptionTextAt(const dataset::DataSet& altro, int row)
{
    return otherDocumentDescriptionText(
        plainTextAt(altro, row, u"DESCRIZIONE"_s), plainTextAt(altro, row, u"NOTE"_s));
}

} // namespace casetexts
