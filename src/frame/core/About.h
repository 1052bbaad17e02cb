#pragma once

#include <QString>
#include <QUrl>

/// The texts of the about box.
struct TestiAbout
{
    QString titolo; ///< the program's title
    QString versione; ///< "versione 1.01b"
    QString indirizzo; ///< the maker's address
    QString contatti; ///< the maker's other contacts (telephone, web site)
    QString emailInfo; ///< the maker's e-mail address for information
    QString emailAssistenza; ///< the maker's e-mail address for support
};

/// The about box's texts: \a titolo and the version, the maker's address and contacts from the
/// maker's key "Velmora" of the machine settings (values "Indirizzo", "Contatti", "EmailInfo",
/// "EmailAssistenza"; empty when missing).
TestiAbout LeggiTestiAbout(const QString& titolo);

/// \a didascalia + " [Build " + the program's four-part version + "]".
QString didascaliaAbout(const QString& didascalia);

/// "mailto:" + \a indirizzo, or an invalid URL for an empty address.
QUrl linkEmail(const QString& indirizzo);

/// The message when no e-mail program took a link.
QString messaggioGestoreEmail();
