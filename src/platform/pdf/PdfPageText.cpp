/*
 * Reads the text of PDF pages by letting poppler display a page on an output device that draws
 * nothing and only gathers the glyphs shown. Both ways of opening end in Private::take, which
 * keeps a document only when poppler accepted it, so a non-null doc is the one sign of an open
 * document. Private::collect then displays one page and fills a list of runs, and the public calls
 * turn runs into lines. Pages count from 0 in pageRuns and pageLines but from 1 in collect and
 * poppler.
 */
#include "PdfPageText.h"

#include "PopplerGlobals.h"

#include <Error.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Page.h>
#include <QFile>
#include <QLoggingCategory>
#include <Stream.h>
#include <cmath>
#include <goo/GooString.h>

namespace {

Q_LOGGING_CATEGORY(lcPdf, "ardevo.pdf", QtWarningMsg)

void quietPopplerError(ErrorCategory category, Goffset pos, const char* msg)
{
    // Damaged files are common and poppler copes with most; keep its complaints out of stderr.
    qCDebug(lcPdf) << "poppler:" << int(category) << pos << msg;
}

} // namespace

void ensurePopplerGlobals()
{
    // Never destroyed: poppler-qt6 frees the settings when its own share of them is the last.
    static GlobalParamsIniter* share = [] {
        // The initialiser of a function's static runs once even when several threads arrive
        // together, so the process takes a single share.
        auto* initer = new GlobalParamsIniter(quietPopplerError);
        // Set explicitly because the initer installs its callback only when it creates the
        // settings itself, and poppler-qt6 may have created them first.
        setErrorCallback(quietPopplerError);
        return initer;
    }();
    Q_UNUSED(share);
}

namespace {

void initPoppler() { ensurePopplerGlobals(); }

// Tabs and line breaks count as controls too, which is what keeps a formatted run on one line.
bool isControl(Unicode c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Appends one code point as UTF-16, replacing what would break a line or could not be encoded.
void appendUnicode(QString& out, Unicode c)
{
    if (isControl(c)) {
        out.append(QLatin1Char(' '));
    } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        // Lone surrogates and values above 0x10FFFF are no characters; stored as they are they
        // would make the string invalid UTF-16.
        out.append(QChar::ReplacementCharacter);
    } else if (c > 0xFFFF) {
        // Code points above 0xFFFF need two units: 0x1F600 becomes 0xD83D 0xDE00.
        out.append(QChar::highSurrogate(c));
        out.append(QChar::lowSurrogate(c));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

// Two decimals with "." and without grouping; -0.00 is written as 0.00.
QString twoDecimals(double v)
{
    // A NaN or an infinity would be printed as a word and break the numeric field.
    if (!std::isfinite(v))
        v = 0;
    QString s = QString::number(v, 'f', 2);
    // A small negative such as -0.004 rounds to "-0.00"; equal positions must give equal text.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

// Collects the glyphs that each text-showing operator draws into one run. Gfx calls beginStringOp and
// endStringOp around every Tj, ', " and TJ, and drawChar for each glyph in between.
class RunCollector final : public OutputDev
{
public:
    explicit RunCollector(QList<PdfTextRun>* runs, qsizetype maxRuns)
        : m_runs(runs)
        , m_maxRuns(maxRuns)
    {
    }

    // With false the page matrix keeps y growing upwards, so transformed positions are distances
    // from the bottom edge.
    bool upsideDown() override { return false; }
    bool useDrawChar() override { return true; }
    // Type 3 characters then reach drawChar like those of other fonts, instead of having their
    // glyph procedures run.
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return false; }
    bool needCharCount() override { return false; }

    void beginStringOp(GfxState*) override
    {
        // Starts from a fresh run each time, since the last one was either moved into the list or
        // left unfinished.
        m_inRun = true;
        m_hasGlyph = false;
        m_run = PdfTextRun();
    }

    void endStringOp(GfxState*) override
    {
        // The cap is compared with the list's whole size, so runs already in it count. With a cap
        // of 5 the fifth run is stored and the sixth sets the overflow flag; after that nothing
        // more is added.
        if (m_inRun && m_hasGlyph && !m_overflow) {
            if (m_maxRuns > 0 && m_runs->size() >= m_maxRuns)
                m_overflow = true;
            else
                m_runs->append(std::move(m_run));
        }
        m_inRun = false;
    }

    void drawChar(GfxState* state, double x, double y, double, double, double, double, CharCode, int,
        const Unicode* u, int uLen) override
    {
        if (!m_inRun)
            return;
        // The first glyph alone fixes position, colour, size and font; later glyphs of the same
        // operator add only their text.
        if (!m_hasGlyph) {
            m_hasGlyph = true;
            // x, y are in user space; the CTM of a 72 dpi, unrotated display maps them to points
            // from the page box's lower left corner.
            state->transform(x, y, &m_run.x, &m_run.y);
            GfxRGB rgb;
            state->getFillRGB(&rgb);
            m_run.rgb = (quint32(colToByte(rgb.r)) << 16) | (quint32(colToByte(rgb.g)) << 8)
                | quint32(colToByte(rgb.b));
            m_run.size = state->getTransformedFontSize();
            // A font may be missing or have no name; the run's font then stays empty.
            if (const auto& font = state->getFont(); font && font->getName())
                m_run.font = QString::fromLatin1(font->getName()->c_str());
        }
        // One glyph can stand for several characters, as a ligature does, or for none. A run whose
        // glyphs have no mapping is still kept, with empty text.
        for (int i = 0; i < uLen; ++i)
            appendUnicode(m_run.text, u[i]);
    }

    bool overflow() const { return m_overflow; }

    // Static because poppler takes a plain function pointer; the collector comes back through the
    // data argument. Returning true makes poppler stop displaying the page.
    static bool abortCheck(void* data) { return static_cast<RunCollector*>(data)->m_overflow; }

private:
    QList<PdfTextRun>* m_runs;
    qsizetype m_maxRuns = 0;
    PdfTextRun m_run;
    bool m_inRun = false;
    bool m_hasGlyph = false;
    bool m_overflow = false;
};

// Answering false for an annotation keeps poppler from drawing it, so its text does not mix with
// the page's.
bool skipAnnotation(Annot*, void*) { return false; }

} // namespace

struct PdfPageText::Private
{
    QByteArray data; // kept alive for a document opened from memory
    // Declared after data so that it is destroyed first, while the bytes its stream reads still
    // exist.
    std::unique_ptr<PDFDoc> doc;
    QString error;

    // Takes over the candidate when poppler could parse it. Otherwise the reason goes into error,
    // doc stays null and the candidate is destroyed on return.
    bool take(std::unique_ptr<PDFDoc> candidate)
    {
        if (!candidate->isOk()) {
            const int code = candidate->getErrorCode();
            error = code == errEncrypted ? QStringLiteral("the document needs a password")
                : code == errOpenFile    ? QStringLiteral("the file cannot be opened")
                                         : QStringLiteral("not a readable PDF document (error %1)").arg(code);
            doc.reset();
            return false;
        }
        doc = std::move(candidate);
        return true;
    }

    // Runs of one page (1-based), at most maxRuns more when maxRuns > 0; false when the cap was passed.
    bool collect(int page, QList<PdfTextRun>* runs, qsizetype maxRuns) const
    {
        // A missing or damaged page counts as a page without text; false is kept for a passed cap.
        Page* p = doc->getPage(page);
        if (!p || !p->isOk())
            return true;
        RunCollector collector(runs, maxRuns);
        // Undo the page's /Rotate so that coordinates stay in unrotated user space.
        const int rotate = (360 - p->getRotate()) % 360;
        // At 72 dpi one device unit is one point. The rotation passed is added to the page's own:
        // for /Rotate 90 it is 270, together a full turn. The flags after it choose the crop box
        // over the media box, crop to it, and display as for the screen.
        doc->displayPage(&collector, page, 72, 72, rotate, false, true, false, &RunCollector::abortCheck,
            &collector, &skipAnnotation, nullptr);
        return !collector.overflow();
    }
};

PdfPageText::PdfPageText()
    : d(std::make_unique<Private>())
{
}

PdfPageText::~PdfPageText() = default;

bool PdfPageText::open(const QString& fileName)
{
    initPoppler();
    // The document goes before the bytes are cleared, because a document opened from memory still
    // reads them.
    d->doc.reset();
    d->data.clear();
    d->error.clear();
    if (!QFile::exists(fileName)) {
        d->error = QStringLiteral("the file does not exist");
        return false;
    }
    return d->take(
        std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(fileName).toStdString())));
}

bool PdfPageText::openData(const QByteArray& data)
{
    initPoppler();
    d->doc.reset();
    d->error.clear();
    d->data = data;
    // Assigning a QByteArray only shares its bytes. Detaching makes a private copy, whose address
    // stays valid for the stream as long as data is not changed.
    d->data.detach();
    if (d->data.isEmpty()) {
        d->error = QStringLiteral("no data");
        return false;
    }
    // PDFDoc owns the stream; the stream reads our copy of the bytes.
    auto* stream = new MemStream(d->data.data(), 0, d->data.size(), Object(objNull));
    return d->take(std::make_unique<PDFDoc>(stream));
}

bool PdfPageText::isOpen() const { return d->doc != nullptr; }

QString PdfPageText::errorString() const { return d->error; }

int PdfPageText::pageCount() const { return d->doc ? d->doc->getNumPages() : 0; }

QList<PdfTextRun> PdfPageText::pageRuns(int index) const
{
    QList<PdfTextRun> runs;
    // A cap of 0 means no cap, so the result of collect has nothing to report. With no document
    // open pageCount is 0 and every index is out of range.
    if (index >= 0 && index < pageCount())
        d->collect(index + 1, &runs, 0);
    return runs;
}

QStringList PdfPageText::pageLines(int index) const
{
    QStringList lines;
    const QList<PdfTextRun> runs = pageRuns(index);
    lines.reserve(runs.size());
    for (const PdfTextRun& run : runs)
        lines.append(formatLine(run));
    return lines;
}

bool PdfPageText::allLines(QStringList* lines, const PdfTextLimits& limits) const
{
    lines->clear();
    const int pages = pageCount();
    // Too many pages is decided before any page is read. Without an open document there are no
    // pages, and the call returns true with no lines.
    if (limits.maxPages > 0 && pages > limits.maxPages)
        return false;
    QList<PdfTextRun> runs;
    for (int page = 1; page <= pages; ++page) {
        runs.clear();
        qsizetype room = 0;
        if (limits.maxLines > 0) {
            // One more than the room left, so that passing the cap is seen.
            room = limits.maxLines - lines->size() + 1;
        }
        // With maxLines 100 and 98 lines so far, room is 3: two runs fit, three are caught by the
        // sum, and a fourth already stops collect. Room is at least 1 here, which matters because
        // 0 would lift the cap.
        if (!d->collect(page, &runs, room)
            || (limits.maxLines > 0 && lines->size() + runs.size() > limits.maxLines)) {
            lines->clear();
            return false;
        }
        for (const PdfTextRun& run : std::as_const(runs))
            lines->append(formatLine(run));
    }
    return true;
}

QString PdfPageText::lineFontName(const QString& baseFont)
{
    QString name = baseFont;
    // Only six capitals followed by "+" form a subset tag: "ABCDEF+Arial,Bold" becomes
    // "Arial-Bold", while "Abcdef+Arial" keeps its prefix.
    if (name.size() >= 7 && name.at(6) == QLatin1Char('+')) {
        bool tag = true;
        for (int i = 0; i < 6 && tag; ++i)
            tag = name.at(i) >= QLatin1Char('A') && name.at(i) <= QLatin1Char('Z');
        if (tag)
            name.remove(0, 7);
    }
    name.replace(QLatin1Char(','), QLatin1Char('-'));
    name.replace(QLatin1Char('"'), QLatin1Char('-'));
    return name;
}

QString PdfPageText::formatLine(const PdfTextRun& run)
{
    QString text;
    text.reserve(run.text.size() + 8);
    // Works on UTF-16 units. Surrogates are neither controls nor quotes, so pairs pass through
    // whole. Controls are blanked here again because this static call accepts runs that collect
    // did not make.
    for (const QChar c : run.text) {
        const char16_t u = c.unicode();
        if (isControl(u))
            text.append(QLatin1Char(' '));
        else if (u == u'"')
            text.append(QLatin1String("\\\""));
        else
            text.append(c);
    }
    // The mask drops anything above the 24 colour bits and the padding keeps six digits: 0x00ff80
    // gives "#00FF80".
    const QString colour = QStringLiteral("#%1").arg(run.rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    return twoDecimals(run.x) + QLatin1Char(',') + twoDecimals(run.y) + QLatin1Char(',') + colour
        + QLatin1Char(',') + twoDecimals(run.size) + QLatin1String(",\"") + lineFontName(run.font)
        + QLatin1String("\",\"") + text + QLatin1Char('"');
}
