/*
 * Reads the photographs named by a report session, assigns them to pages and prints them with
 * frames and captions into a PDF. FotografieDaStampare loads and numbers them, PostiFotografie
 * turns the numbers into pages and slots, and CreaDocumentazioneFotograficaPDF draws each
 * photograph at the place with the same index. The numbering has to come before the placing, since
 * an even number is taken to belong on the page already open.
 */
#include "DocumentazioneFotografica.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/RoutineVarie.h"
#include "platform/reportcanvas/ReportCanvas.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace {

constexpr double kHalfBoxHeight = 115;

// Checks the two-byte marker that opens a JPEG stream.
bool isJpeg(const QByteArray& bytes) { return bytes.startsWith("\xFF\xD8"); }

// Lines are 4 units apart and RigheDidascalia returns at most three, so the last one starts no
// lower than firstY + 8.
void printCaption(ReportCanvas& report, const QString& text, double left, double width, double firstY)
{
    double y = firstY;
    for (const QString& line : RigheDidascalia(report, text, width)) {
        StampaTestoInColonna(report, line, 2, left, left + width, y, false, true);
        y += 4;
    }
}

} // namespace

void NumeraFotografie(QVector<FotoDocumentazione>& fotos)
{
    // The next free half-page number; odd means upper half. Half, whole, half gives 1, 0, 3: the
    // whole page finds 2 waiting and raises it to 3. A second whole page in a row finds an odd
    // number and changes nothing.
    int slot = 1;
    for (FotoDocumentazione& foto : fotos) {
        if (!foto.paginaIntera) {
            foto.progressivo = slot++;
        } else {
            foto.progressivo = 0;
            if (slot % 2 == 0)
                ++slot;
        }
    }
}

QVector<PostoFoto> PostiFotografie(const QVector<FotoDocumentazione>& fotos)
{
    QVector<PostoFoto> places;
    int page = 0;
    bool landscape = false;
    for (const FotoDocumentazione& foto : fotos) {
        PostoFoto place;
        if (foto.paginaIntera) {
            landscape = foto.width > foto.height;
            // An even number still opens a page when there is none yet or when the current one is
            // landscape, as half pages are laid out in portrait only.
            ++page;
        } else if (foto.progressivo % 2 == 1 || page == 0 || landscape) {
            landscape = false;
            ++page;
            place.slot = 1;
        } else {
            place.slot = 2;
        }
        place.page = page;
        place.landscape = landscape;
        places.append(place);
    }
    return places;
}

// Index i ties the three lists together. A shorter description or flag list reads as empty text,
// which means no caption and a half page. Only pictures that do not decode are added to \a
// skipped; a file that is missing or cannot be opened is just passed over.
QVector<FotoDocumentazione> FotografieDaStampare(
    const ReportSession& session, const QString& folder, QStringList* skipped)
{
    QVector<FotoDocumentazione> fotos;
    for (qsizetype i = 0; i < session.slCodAllegati.size(); ++i) {
        const QString name = session.slCodAllegati.at(i) + QStringLiteral(".JPG");
        const QString path = casefolder::findFileIgnoringCase(folder, name);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            continue; // no photograph for this row
        FotoDocumentazione foto;
        foto.jpeg = file.readAll();
        QImage image;
        // By content: a picture saved under ".JPG" in another format still prints.
        if (!image.loadFromData(foto.jpeg) || image.isNull()) {
            if (skipped)
                skipped->append(name);
            continue;
        }
        if (!isJpeg(foto.jpeg)) {
            QBuffer buffer(&foto.jpeg);
            // The picture is already decoded into image, so its old bytes can be dropped and the
            // same array refilled with JPEG data.
            foto.jpeg.clear();
            buffer.open(QIODevice::WriteOnly);
            image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 95);
        }
        foto.descrizione = session.slDescFotografie.value(i);
        foto.paginaIntera = session.slPaginaIntera.value(i) == QLatin1String("1");
        foto.width = image.width();
        foto.height = image.height();
        fotos.append(std::move(foto));
    }
    // Numbered after the loop, so photographs left out leave no gaps in the slots.
    NumeraFotografie(fotos);
    return fotos;
}

QStringList RigheDidascalia(const ReportCanvas& report, const QString& text, double width)
{
    QStringList lines;
    for (const WrappedLine& line : report.wrap(text, width))
        lines.append(line.text);
    if (lines.size() > 3) {
        lines = lines.mid(0, 3);
        // "abcdefghij" becomes "abcdef ...". The minimum keeps chopped() within its allowed range
        // when the line has fewer than four characters.
        lines[2] = lines[2].chopped(std::min<qsizetype>(4, lines[2].size())) + QStringLiteral(" ...");
    }
    return lines;
}

QByteArray CreaDocumentazioneFotograficaPDF(
    const QVector<FotoDocumentazione>& fotos, const QString& creator, QString* error)
{
    const QVector<PostoFoto> places = PostiFotografie(fotos);
    ReportCanvas report;
    report.setMargins(15, 15, 15, 15);
    // The first page takes the first photograph's orientation: no empty page to drop.
    if (!places.isEmpty() && places.first().landscape)
        report.setOrientation(PageOrientation::Landscape);
    // Registered before begin(), because the captions are wrapped in the font that is current on
    // the canvas.
    report.setOnStart([](ReportCanvas& r) {
        ReportFont font;
        font.family = QStringLiteral("Arial");
        font.sizePt = 10;
        r.setFont(font);
    });
    report.begin();
    int page = 1;
    for (qsizetype i = 0; i < fotos.size(); ++i) {
        const FotoDocumentazione& foto = fotos.at(i);
        const PostoFoto& place = places.at(i);
        // begin() has already opened page 1, so only a higher page number starts another. The
        // orientation is set first so that the new page takes it, and the margins and printable
        // size are read afterwards because they depend on it.
        if (place.page > page) {
            report.setOrientation(place.landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
            report.newPage();
            page = place.page;
        }
        const double left = report.marginLeft();
        const double top = report.marginTop();
        const double width = report.printableWidth();
        const double height = report.printableHeight();
        if (place.slot == 0) {
            const double boxWidth = width - 10;
            const double boxHeight = height - 30;
            // The last two arguments are the pixel counts capped at the box. With a printable area
            // of 180 by 267 the box is 170 by 237, and a 4000 by 3000 picture passes 170 and 237.
            StampaImmagineCampo(report, foto.jpeg, left + 5, top + 5, boxWidth, boxHeight,
                std::min<double>(foto.width, boxWidth), std::min<double>(foto.height, boxHeight));
            report.drawRect(QRectF(QPointF(left, top), QPointF(left + width, top + height - 20)));
            printCaption(report, foto.descrizione, left, width, top + height - 15);
        } else {
            // With a top margin of 15 and a printable height of 267, the upper box runs from 15 to
            // 130 and the lower from 30 + 133.5 - 11.5 = 152 to 267. The upper caption starts at
            // 136, in the gap between them.
            const double y0 = place.slot == 1 ? top : 2 * top + height / 2 - 11.5;
            StampaImmagineCampo(report, foto.jpeg, left, y0, 180, kHalfBoxHeight, 150, 100);
            report.drawRect(QRectF(QPointF(left, y0), QPointF(left + width, y0 + kHalfBoxHeight)));
            printCaption(report, foto.descrizione, left, width, y0 + 121);
        }
    }
    const QByteArray pdf = report.finishToPdf(DocumentInfo { QStringLiteral("Documentazione fotografica"),
        QStringLiteral("Velmora"), creator, QStringLiteral("Velmora") });
    if (pdf.isEmpty() && error)
        *error = report.errorString();
    return pdf;
}
