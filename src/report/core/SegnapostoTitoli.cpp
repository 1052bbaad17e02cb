/*
 * Replaces the placeholders of a title line with values from the case snapshot.
 * SostituisciSegnapostoTitoli starts with an empty set of names; expand calls itself for the title
 * fields it meets and passes that same set down.
 */
#include "SegnapostoTitoli.h"

#include "frame/core/CaseSnapshot.h"
#include "frame/core/DescrizioniPratica.h"

#include <QSet>

namespace {

QString expand(const CaseSnapshot& snapshot, const QString& text, QSet<QString>& expanding)
{
    QString s = text;
    if (s.contains(QLatin1String("$COMMITTENTI$")))
        s.replace(QStringLiteral("$COMMITTENTI$"),
            MethodsGenerali::ElencaNominativiSoggetti(snapshot, false, false));
    if (s.contains(QLatin1String("$INDIRIZZO-IMMOBILE$")))
        s.replace(QStringLiteral("$INDIRIZZO-IMMOBILE$"), MethodsGenerali::DescriviUbicazione(snapshot));
    const SnapshotRow options = snapshot.record(QStringLiteral("OPZIONISTAMPA"));
    for (const char* field : { "TITOLO1", "TITOLO2", "TITOLO3", "SOTTOTITOLO1" }) {
        const QString name = QLatin1String(field);
        const QString placeholder = QLatin1Char('$') + name + QLatin1Char('$');
        // A name in the set is being expanded further up the calls, so its placeholder stays and
        // the recursion ends. TITOLO1 "A $TITOLO2$" with TITOLO2 "B $TITOLO1$" turns "$TITOLO1$"
        // into "A B $TITOLO1$".
        if (!s.contains(placeholder) || expanding.contains(name))
            continue;
        QString value = options.text(name);
        if (value != placeholder) {
            expanding.insert(name);
            value = expand(snapshot, value, expanding);
            expanding.remove(name);
        }
        s.replace(placeholder, value);
    }
    s.replace(QStringLiteral(" - )"), QStringLiteral(")"));
    return s;
}

} // namespace

QString SostituisciSegnapostoTitoli(const CaseSnapshot& snapshot, const QString& text)
{
    QSet<QString> expanding;
    return expand(snapshot, text, expanding);
}
