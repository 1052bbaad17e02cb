/*
 * Pure calculations on values, with no shared state. leggiGraffati() and componiGraffati() are the
 * two directions of one text format, and the two cost functions look up the same name table in
 * opposite directions. The age and viewer rules stand alone.
 */
#include "case/core/SmallDialogRules.h"

#include <QStringList>

namespace smalldialogs {

namespace {

    // Replaces separators one for one, so a field cannot add columns or lines to the text and
    // keeps its length.
    QString flat(QString text)
    {
        for (QChar& c : text) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        }
        return text;
    }

} // namespace

int etaInAnni(const QDate& birth, const QDate& deed)
{
    if (!birth.isValid() || !deed.isValid() || birth > deed)
        return 0;
    int age = deed.year() - birth.year();
    // Someone born on 29/02 completes the year on 01/03 when the year has no 29 February.
    if (deed.month() < birth.month() || (deed.month() == birth.month() && deed.day() < birth.day()))
        --age;
    return age;
}

QList<Graffato> leggiGraffati(const QString& cGraffati)
{
    QList<Graffato> rows;
    for (const QString& line : cGraffati.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        const auto field = [&f](int i, int size) { return i < f.size() ? f.at(i).left(size) : QString(); };
        Graffato g { field(0, 7), field(1, 8), field(2, 5) };
        if (g.foglio.isEmpty() && g.mappale.isEmpty() && g.sub.isEmpty())
            continue;
        rows.append(g);
    }
    return rows;
}

// A row with three empty fields is written as two TABs, which leggiGraffati() skips, so it does
// not survive a round trip.
QString componiGraffati(const QList<Graffato>& rows)
{
    QStringList lines;
    for (const Graffato& g : rows)
        lines << flat(g.foglio) + QLatin1Char('\t') + flat(g.mappale) + QLatin1Char('\t') + flat(g.sub);
    return lines.join(QStringLiteral("\r\n"));
}

ViewerGeometry viewerGeometry(const QSize& picture)
{
    // One large side is enough: 800 × 100 keeps the window, while 799 × 599 gives 809 × 625.
    if (picture.width() >= 800 || picture.height() >= 600)
        return ViewerGeometry { true, {} };
    return ViewerGeometry { false,
        QSize(std::max(picture.width() + 10, 250), std::max(picture.height() + 26, 200)) };
}

namespace {

    // The position is the analysis number less one, so the order matters, and both functions below
    // rely on there being eight entries.
    const char* const kCostFields[] = { "COSTIIPOCATASTALE", "COSTIURBANISTICA", "COSTILEGALE",
        "COSTIIMPIANTI", "COSTISTRUTTURALE", "COSTISICUREZZA", "COSTIAMBIENTALE", "COSTIMANUTENZIONE" };

} // namespace

QString campoCostiAnalisi(int idAnalisi)
{
    return idAnalisi >= 1 && idAnalisi <= 8 ? QString::fromLatin1(kCostFields[idAnalisi - 1]) : QString();
}

int analisiDelCampoCosti(const QString& field)
{
    for (int i = 0; i < 8; ++i) {
        if (field.compare(QLatin1String(kCostFields[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

} // namespace smalldialogs
