#pragma once

// What the qpdf documents of this layer share. Internal to platform_pdf: only its .cpp files
// include it.

#include <QByteArray>
#include <QString>

class QPDF;

namespace qpdfsupport {

/// Sets the entry \a key ("Title", "Author", ...) of the document information of \a pdf, making
/// the information dictionary when the document has none.
void setInfo(QPDF& pdf, const QString& key, const QString& value);

/// Writes \a bytes to \a path through a temporary file renamed over it: on failure an earlier file
/// of that name is left as it was, and \a error says why.
bool saveAtomically(const QString& path, const QByteArray& bytes, QString* error);

}
