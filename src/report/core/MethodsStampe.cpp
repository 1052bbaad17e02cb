/*
 * Fills a PDF form with text fields placed by a layout table and writes the result to the work
 * folder. The layout is first read whole into plain rows, then the form is opened, the rows are
 * laid on each page in turn, and the document information is set before saving. Every check that
 * fails stops the run before the save, so an error in the layout, the form or a field writes no
 * form.
 */
#include "MethodsStampe.h"

#include "frame/core/RoutineFile.h"
#include "platform/dataset/DataSet.h"
#include "platform/pdf/PdfForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <algorithm>

namespace {

// One layout row copied out of the dataset, so that the same list can be replayed on each page
// without reading the table again.
struct RigaPosizione
{
    double riga = 0;
    double colonna = 0;
    double dim = 0;
    PdfFieldAlignment allineamento = PdfFieldAlignment::Default;
    QString stringa;
};

// The comparison is exact: "Centro" or "CENTRO " with a trailing blank gives the default
// alignment, not the centred one.
PdfFieldAlignment allineamento(const QString& giustifica)
{
    if (giustifica == QLatin1String("SINISTRA"))
        return PdfFieldAlignment::Left;
    if (giustifica == QLatin1String("CENTRO"))
        return PdfFieldAlignment::Centre;
    if (giustifica == QLatin1String("DESTRA"))
        return PdfFieldAlignment::Right;
    return PdfFieldAlignment::Default;
}

bool leggiPosizioni(const dataset::DataSet& posizioni, QList<RigaPosizione>& righe, QString* error)
{
    dataset::Field* riga = posizioni.findField(QStringLiteral("RIGA"));
    dataset::Field* colonna = posizioni.findField(QStringLiteral("COLONNA"));
    dataset::Field* dim = posizioni.findField(QStringLiteral("DIM"));
    dataset::Field* stringa = posizioni.findField(QStringLiteral("STRINGA"));
    dataset::Field* giustifica = posizioni.findField(QStringLiteral("GIUSTIFICA"));
    // GIUSTIFICA is left out of this test on purpose of the later check: a layout without it is
    // accepted and its fields keep the default alignment.
    if (!posizioni.isActive() || !riga || !colonna || !dim || !stringa) {
        *error = QStringLiteral(
            "La tabella delle posizioni del modulo non ha i campi RIGA, COLONNA, DIM e STRINGA");
        return false;
    }
    const auto number = [&posizioni](int row, const dataset::Field* field) {
        return posizioni.valueAt(row, field->index()).toDouble();
    };
    const auto text = [&posizioni](int row, const dataset::Field* field) {
        return dataset::valueToString(field->type(), posizioni.valueAt(row, field->index()));
    };
    // Rows are read by their position in the view, with no call that moves the dataset's cursor.
    for (int row = 0; row < posizioni.viewRowCount(); ++row) {
        RigaPosizione r;
        r.riga = number(row, riga);
        r.colonna = number(row, colonna);
        r.dim = number(row, dim);
        r.stringa = text(row, stringa);
        if (giustifica)
            r.allineamento = allineamento(text(row, giustifica));
        righe.append(r);
    }
    return true;
}

QString nomeProgramma()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Ardevo") : name;
}

} // namespace

QString percorsoModelloCompilato(const ModelloPDFOutput& output)
{
    return output.cTempPath + QStringLiteral("/TEMPPDF/") + output.nome + QLatin1Char('_')
        + QString::number(output.suffisso) + QStringLiteral(".PDF");
}

bool CompilaModelloPDF(dataset::DataSet& posizioni, const QString& modello, const ModelloPDFOutput& output,
    QString* error, QString* outputPath)
{
    // Gives a caller that passed no error string a local one, so that the code below can write to
    // the pointer without testing it.
    QString dummy;
    if (!error)
        error = &dummy;
    QList<RigaPosizione> righe;
    if (!leggiPosizioni(posizioni, righe, error))
        return false;

    PdfForm form;
    QString why;
    if (!form.openFile(modello, &why)) {
        *error = QStringLiteral("Impossibile aprire il modulo PDF \"%1\": %2")
                     .arg(QFileInfo(modello).fileName(), why);
        return false;
    }

    // Not reset between pages, because field names must differ across the whole form: three rows
    // on two pages with suffix 0 give CAMPO1_0 to CAMPO3_0, then CAMPO4_0 to CAMPO6_0.
    int contatore = 0;
    const int pagine = std::min(output.pagine, form.pageCount());
    for (int pagina = 0; pagina < pagine; ++pagina) {
        for (const RigaPosizione& r : righe) {
            ++contatore;
            PdfTextField field;
            field.name = QStringLiteral("CAMPO%1_%2").arg(contatore).arg(output.suffisso);
            field.page = pagina;
            field.boundsMm = QRectF(r.colonna, r.riga - 2, r.dim, 5);
            field.alignment = r.allineamento;
            field.value = r.stringa;
            field.readOnly = !output.campiModificabili;
            if (!form.addTextField(field)) {
                *error = QStringLiteral("Impossibile aggiungere il campo %1 al modulo PDF \"%2\"")
                             .arg(field.name, QFileInfo(modello).fileName());
                return false;
            }
        }
    }

    form.setInfo(QStringLiteral("Title"), QString());
    form.setInfo(QStringLiteral("Author"), QStringLiteral("Velmora"));
    form.setInfo(QStringLiteral("Creator"), nomeProgramma());
    form.setInfo(QStringLiteral("Producer"), QStringLiteral("Velmora ") + nomeProgramma());

    // An empty work path would otherwise make the output path start at "/TEMPPDF/", in the root of
    // the file system.
    if (output.cTempPath.isEmpty()) {
        *error = QStringLiteral("La cartella di lavoro non è impostata");
        return false;
    }
    const QString path = percorsoModelloCompilato(output);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        *error = QStringLiteral("Impossibile creare la cartella %1").arg(folder);
        return false;
    }
    if (!form.save(path, error))
        return false;
    // Set only once the save has succeeded, so a caller never receives the path of a form that was
    // not written.
    if (outputPath)
        *outputPath = path;
    if (output.apri)
        ApriFileAssociato(path);
    return true;
}
