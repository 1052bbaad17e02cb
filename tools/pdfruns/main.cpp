// pdfruns: the page text of a PDF as the survey reader sees it, for studying real surveys and checking
// test fixtures.
//
//   pdfruns FILE.pdf              one line per text run: x,y,#RRGGBB,size,"font","text"
//   pdfruns --pages FILE.pdf      the same, each page headed by "# page N"
//   pdfruns --survey FILE.pdf     the rows that the survey reader finds, one per line

#include "importers/core/SurveyPdfReader.h"
#include "platform/pdf/PdfPageText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Gives two decimals with a point whatever the system locale, so 12.5 becomes "12.50". A missing
// amount becomes an empty string, which printRow drops, while a real zero stays visible as "0.00".
QString money(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 2) : QString(); }

// Writes one row as NAME=value parts joined by tabs. Empty fields are left out, so the position of
// a part varies from row to row and a consumer has to go by name.
void printRow(QTextStream& out, const SurveyRow& r)
{
    // The order here is the order of output. PROG and GRAFFATO are plain numbers that never
    // convert to an empty string, so they are printed even when 0.
    const QList<std::pair<const char*, QString>> fields = {
        { "PROG", QString::number(r.PROG) },
        { "CATASTO", r.CATASTO },
        { "COMUNE", r.COMUNE },
        { "SEZIONE", r.SEZIONE },
        { "FOGLIO", r.FOGLIO },
        { "MAPPALE", r.MAPPALE },
        { "SUB", r.SUB },
        { "ZONA", r.ZONA },
        { "CATEGORIA", r.CATEGORIA },
        { "CLASSE", r.CLASSE },
        { "CONSISTENZA", r.CONSISTENZA },
        { "RENDITA", money(r.RENDITA) },
        { "RAL", money(r.RAL) },
        { "UBICAZIONE", r.UBICAZIONE },
        { "GRAFFATO", QString::number(r.GRAFFATO) },
        { "PORZIONE", r.PORZIONE },
        { "UBICAZIONE2", r.UBICAZIONE2 },
        { "CONSISTENZA2", r.CONSISTENZA2 },
        { "RENDITA2", money(r.RENDITA2) },
        { "RAL2", money(r.RAL2) },
        { "PORZIONE2", r.PORZIONE2 },
    };
    QStringList parts;
    for (const auto& [name, value] : fields) {
        if (!value.isEmpty())
            parts.append(QLatin1String(name) + QLatin1Char('=') + value);
    }
    out << parts.join(QLatin1Char('\t')) << '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the text runs of a PDF, or the rows a survey reading finds."));
    parser.addHelpOption();
    const QCommandLineOption pages(
        QStringLiteral("pages"), QStringLiteral("Head each page's lines with \"# page N\"."));
    const QCommandLineOption survey(
        QStringLiteral("survey"), QStringLiteral("Read the PDF as a cadastral survey and print its rows."));
    parser.addOption(pages);
    parser.addOption(survey);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The PDF file."));
    // Handles --help and unknown options by ending the program itself, so the code below runs only
    // with options that parsed.
    parser.process(app);
    // showHelp does not return, so constFirst below always has an element. Exit code 2 marks wrong
    // usage, 1 a PDF that could not be read.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString file = parser.positionalArguments().constFirst();

    // Both streams buffer their text and flush it when destroyed, which happens on each return
    // from main.
    QTextStream out(stdout);
    QTextStream err(stderr);

    // This branch returns before the text runs are printed, so --pages has no effect together with
    // --survey.
    if (parser.isSet(survey)) {
        SurveyPdfReader reader;
        if (!reader.read(file)) {
            err << reader.errorString() << '\n';
            return 1;
        }
        out << (reader.isPerImmobile() ? "# per immobile\n" : "# per soggetto\n");
        for (const SurveyRow& row : reader.rows())
            printRow(out, row);
        out << "# " << reader.doneMessage() << '\n';
        return 0;
    }

    PdfPageText pdf;
    if (!pdf.open(file)) {
        err << file << ": " << pdf.errorString() << '\n';
        return 1;
    }
    // Pages are counted from 0 here but from 1 in the heading, so index 0 prints "# page 1".
    for (int page = 0; page < pdf.pageCount(); ++page) {
        if (parser.isSet(pages))
            out << "# page " << page + 1 << '\n';
        for (const QString& line : pdf.pageLines(page))
            out << line << '\n';
    }
    return 0;
}
