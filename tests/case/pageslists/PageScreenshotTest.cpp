/*
 * Renders each page returned by createListPages() into a PNG under the build folder, so that a
 * person can look at the list pages with real-looking content. One sample case is filled first and
 * then bound to the pages one after another, so they all show the same records. The loop sizes a
 * page, lets Qt lay it out, grabs it and saves it under its tab sheet name. No picture is compared
 * with a reference: the test fails only when the folder, the grab or the save fails.
 */
#include "CaseFixture.h"
#include "case/CadastralDocumentsPage.h"
#include "case/ListPage.h"
#include "case/ListPages.h"
#include "case/PhotoDocumentationPage.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Row = QList<QPair<QString, QVariant>>;

/// A case with a few documents on every list, so that a rendered page shows its grid and detail.
void fillSampleCase(CaseFixture& c)
{
    auto& d = c.d;
    // The first row fills the note and the attachment flag, while the second leaves them unset, so
    // the pictures show both a full and a sparse record.
    CaseFixture::addRow(*d.IPOCATASTALE,
        Row { { "TIPO", 1 }, { "DATA", QDate(2024, 2, 12) },
            { "DESCRIZIONE", QStringLiteral("Planimetria catastale sub. 5") },
            { "NOTE", QStringLiteral("Conforme allo stato dei luoghi") }, { "STAMPAALLEGATI", true } });
    CaseFixture::addRow(*d.IPOCATASTALE,
        Row { { "TIPO", 1 }, { "DATA", QDate(2024, 2, 12) },
            { "DESCRIZIONE", QStringLiteral("Planimetria cantina") } });
    CaseFixture::addRow(*d.URBANISTICA,
        Row { { "TIPOPRATICAEDILIZIA", QStringLiteral("Permesso di costruire") },
            { "NUMEROPRATICAEDILIZIA", QStringLiteral("125/2009") },
            { "DATAPRATICAEDILIZIA", QDate(2009, 4, 3) }, { "NUMERODOCAUTORIZZATIVO", QStringLiteral("88") },
            { "DATADOCAUTORIZZATIVO", QDate(2009, 9, 30) }, { "STAMPAALLEGATI", true } });
    CaseFixture::addRow(*d.URBANISTICA,
        Row { { "TIPOPRATICAEDILIZIA", QStringLiteral("Certificato di agibilità") },
            { "DATADOCAUTORIZZATIVO", QDate(2011, 1, 20) } });
    CaseFixture::addRow(*d.ATTI,
        Row { { "TIPOLOGIA", QStringLiteral("Atto di compravendita") },
            { "NOTAIONOME", QStringLiteral("Mario Bianchi") }, { "NOTAIOCOMUNE", QStringLiteral("Pavia") },
            { "NOTAIODATA", QDate(2012, 5, 18) }, { "NOTAIOREP", QStringLiteral("45123") },
            { "NOTAIORAC", QStringLiteral("10987") }, { "REGISTRATOPRESSO", QStringLiteral("Pavia") },
            { "REGISTRATODATA", QDate(2012, 5, 30) }, { "REGISTRATONUM", QStringLiteral("3321") },
            { "REGISTRATOVOLUME", QStringLiteral("1T") }, { "TRASCRITTOPRESSO", QStringLiteral("Pavia") },
            { "TRASCRITTODATA", QDate(2012, 6, 4) }, { "TRASCRITTONUM", QStringLiteral("5678") },
            { "DIVENDO", 1 }, { "DIVORE", 1 }, { "DIRITTO", QStringLiteral("della piena proprietà") },
            { "STAMPAALLEGATI", true } });
    CaseFixture::addRow(*d.ATTI,
        Row { { "TIPOLOGIA", QStringLiteral("Altro") }, { "DESCRIZIONE", QStringLiteral("Sentenza") } });
    // These five lists take the same field names, so one pair of rows serves them all. A field
    // renamed in one of the five has to leave this loop.
    for (dataset::DataSet* ds :
        { d.CERTIFICAZIONI, d.STRUTTURALE, d.SICUREZZA, d.AMBIENTE, d.MANUTENZIONE }) {
        CaseFixture::addRow(*ds,
            Row { { "TIPOLOGIA", QStringLiteral("Dichiarazione conformità impianto elettrico") },
                { "REDATTORE", QStringLiteral("Elettro Srl") }, { "DATA", QDate(2015, 10, 7) },
                { "NOTE", QStringLiteral("Impianto verificato") }, { "STAMPAALLEGATI", true } });
        CaseFixture::addRow(*ds,
            Row { { "TIPOLOGIA", QStringLiteral("Certificazione Energetica") },
                { "REDATTORE", QStringLiteral("Ing. Rossi") }, { "DATA", QDate(2020, 1, 15) } });
    }
    CaseFixture::addRow(*d.ALTRO,
        Row { { "DESCRIZIONE", QStringLiteral("Regolamento condominiale") },
            { "NOTE", QStringLiteral("Approvato nel 1998") } });
    CaseFixture::addRow(*d.SERVITU,
        Row { { "TIPOLOGIA", QStringLiteral("Esistente") },
            { "DESCRIZIONE", QStringLiteral("Servitù di passaggio carrabile") },
            { "MANUTENZIONE", QStringLiteral("A carico del fondo dominante") } });
    CaseFixture::addRow(*d.VINCOLI,
        Row { { "DESCRIZIONE", QStringLiteral("Vincolo paesaggistico") },
            { "NOTE", QStringLiteral("D.Lgs. 42/2004") } });
    CaseFixture::addRow(*d.DOCFOTO,
        Row { { "DATA", QDate(2024, 3, 1) }, { "NOTE", QStringLiteral("Prospetto principale") },
            { "STAMPAALLEGATI", true } });
    CaseFixture::addRow(*d.SOPRALLUOGHI,
        Row { { "DATA", QDate(2024, 3, 1) }, { "NOTE", QStringLiteral("Sopralluogo con il committente") } });
    // Puts each list on the first record of its current order, so that the detail part of a page
    // does not depend on where the appends left the cursor.
    for (dataset::DataSet* ds : { d.IPOCATASTALE, d.URBANISTICA, d.ATTI, d.CERTIFICAZIONI, d.ALTRO, d.SERVITU,
             d.VINCOLI, d.DOCFOTO, d.SOPRALLUOGHI, d.STRUTTURALE, d.SICUREZZA, d.AMBIENTE, d.MANUTENZIONE })
        ds->first();
    // Unlike the lists, the general data already has its record, so it is edited in place and no
    // row is added. The values have to be set between edit() and post().
    d.DATI->edit();
    d.DATI->fieldByName("CHECKANALISILEGALE")->setAsInteger(1);
    d.DATI->fieldByName("ATTESTAZIONELEGALE")->setAsInteger(4);
    d.DATI->fieldByName("COSTILEGALE")->setAsDouble(1234.5);
    d.DATI->fieldByName("NOTEATTIPROVENIENZA")
        ->setAsString(QStringLiteral("La provenienza è stata verificata per il ventennio."));
    d.DATI->post();
}

TEST(PageScreenshots, EveryListPageRendersToPng)
{
    CaseFixture c;
    fillSampleCase(c);
    // ARDEVO_BINARY_DIR must be a string literal supplied by the build, because it is joined with
    // the literal beside it at compile time.
    const QString dir = QStringLiteral(ARDEVO_BINARY_DIR "/tests/case/pageslists/screenshots");
    // mkpath() also succeeds when the folder exists, so repeated runs pass here and overwrite the
    // earlier pictures.
    ASSERT_TRUE(QDir().mkpath(dir));
    // A photo for the photo page, drawn here.
    QImage photo(800, 600, QImage::Format_RGB32);
    // A QImage built from a size holds undefined pixels, so the fill has to come before any
    // drawing that leaves part of it uncovered.
    photo.fill(QColor(150, 190, 230));
    {
        // The inner block ends the painter before the image is read further down; a QImage should
        // not be used as a source while a painter is still active on it.
        QPainter p(&photo);
        p.fillRect(QRect(0, 380, 800, 220), QColor(110, 160, 90));
        p.fillRect(QRect(220, 200, 360, 260), QColor(230, 210, 170));
        p.setBrush(QColor(170, 60, 50));
        // The triangle spans x 200 to 600 over a wall from 220 to 580, so it overhangs by 20
        // pixels on each side. Its base at y 210 covers the wall's top edge at 200.
        p.drawPolygon(QPolygon({ QPoint(200, 210), QPoint(400, 90), QPoint(600, 210) }));
    }

    const QList<CasePage*> pages = createListPages();
    for (CasePage* page : pages) {
        // Binding comes before show(), so the first layout already works with the records of the
        // case.
        page->bind(c.d);
        page->resize(1180, 800);
        page->show();
        // Handles the pending show and layout events; without this pass the size hint read next
        // could come from a page not yet laid out.
        QApplication::processEvents();
        // Tall pages scroll; the picture shows them whole.
        if (auto* scroll = page->findChild<QScrollArea*>())
            page->resize(1180, std::max(800, scroll->widget()->sizeHint().height()));
        // The new height needs its own layout pass before the grab. Content with a hint of 1400
        // makes the page 1180 by 1400, while a hint of 500 leaves it at 800.
        QApplication::processEvents();
        // The cast gives null for the other pages. Scaling waits until here because the label has
        // its final size only after the second pass; in a 400 by 400 area the 800 by 600 photo
        // becomes 400 by 300.
        if (auto* photos = qobject_cast<PhotoDocumentationPage*>(page))
            photos->photo()->setPixmap(QPixmap::fromImage(photo).scaled(
                photos->photo()->contentsRect().size(), Qt::KeepAspectRatio));
        const QImage image = page->grab().toImage();
        ASSERT_FALSE(image.isNull()) << qPrintable(page->tabSheetName());
        // The tab sheet name becomes the file name, so it must be unique among the pages or a
        // later picture replaces an earlier one. A failed save is reported and the loop goes on.
        EXPECT_TRUE(image.save(dir + u'/' + page->tabSheetName() + QStringLiteral(".png")));
        page->hide();
    }
    // The pages go while the case they are bound to still exists, since c is destroyed only when
    // the test returns.
    qDeleteAll(pages);
}

} // namespace
