/*
 * Two helpers for writing PDF documents: setting an information entry and replacing a file in one
 * step.
 */
#include "QpdfSupport.h"

#include <QSaveFile>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace qpdfsupport {

void setInfo(QPDF& pdf, const QString& key, const QString& value)
{
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        // The trailer has to refer to the information dictionary as an indirect object.
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey(("/" + key).toStdString(), QPDFObjectHandle::newUnicodeString(value.toStdString()));
}

bool saveAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // Any failure skips the commit, and QSaveFile then discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}
