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
    if (!d.issuer.isEmpty() && !d.date.isEmpty()) {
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
    if (!f || row < 0 || row >= dataSet.viewRowCount())
        return {};
    return dataset::valueToString(f->type(), dataSet.valueAt(row, f->index()));
}

QString subjectDocumentText(const dataset::DataSet& s)
{
    return identityDocumentText({ plainText(s, u"TIPODOCCCF"_s), plainText(s, u"NUMDOCCCF"_s),
                                    plainText(s, u"AUTDOCCCF"_s), plainText(s, u"DATADOCCCF"_s),
                                    plainText(s, u"DATASCADENZACCF"_s) },
        true);
}

} // namespace casetexts
