#pragma once

#include "platform/textcontrol/TextControl.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

/// A document with what the report puts in its documents: fonts and sizes, bold, italic,
/// underline, a colour, every alignment, indents and tabs, accented and non-Latin characters, a
/// page break, a table with exact column widths, per-cell borders and a shaded heading, and a
/// PNG and a JPEG picture at a scale. Also the source of the RTF reader's fuzzing corpus.
namespace sample {

inline QByteArray pictureBytes(const char* format, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline const QString kAccented = QStringLiteral("Conformità: perché è così, € 1.250,00 – “ok”");
inline const QString kBeyondCp1252 = QStringLiteral("Łódź Ωμέγα 𝄞");

/// Column widths and cell texts of the sample table.
inline const int kWidths[3] = { 6150, 2700, 1350 };

inline void fill(textcontrol::TextControl& c)
{
    using textcontrol::CellAttribute;
    c.setA4(true);
    auto page = c.pageLayout();
    page.marginLeft = page.marginRight = 850;
    c.setPageLayout(page);
    c.setFontName(QStringLiteral("Arial"));
    c.setFontSize(25);
    c.setFontBold(true);
    c.setAlignment(2);
    c.setSelText(QStringLiteral("RELAZIONE TECNICA\r\n"));
    c.setFontSize(10);
    c.setFontBold(false);
    c.setAlignment(3);
    c.setSelText(kAccented + QStringLiteral("\r\n"));
    c.setFontUnderline(true);
    c.setSelText(QStringLiteral("DATI CATASTALI"));
    c.setFontUnderline(false);
    c.setFontItalic(true);
    c.setForeColor(0x0000FF); // red
    c.setSelText(QStringLiteral(" corsivo rosso\r\n"));
    c.setFontItalic(false);
    c.setForeColor(0);
    c.setAlignment(1);
    c.setFontName(QStringLiteral("Courier New"));
    c.setSelText(kBeyondCp1252 + QStringLiteral("\tcon {graffe} e \\barra\r\n"));
    c.setFontName(QStringLiteral("Arial"));
    c.setAlignment(0);
    c.setSelText(QStringLiteral("\fSeconda pagina\r\n"));

    const int id = c.tableInsert(3, 3);
    for (int col = 1; col <= 3; ++col)
        c.setTableCellAttribute(id, 0, col, CellAttribute::ColumnWidth, kWidths[col - 1]);
    const QString heading[3] = { QStringLiteral("COSTI PER LA REGOLARIZZAZIONE"), QStringLiteral("TEMPI"),
        QStringLiteral("IMPORTO") };
    for (int col = 1; col <= 3; ++col) {
        c.setFontBold(true);
        c.setTableCellText(id, 1, col, heading[col - 1]);
        c.setTableCellAttribute(id, 1, col, CellAttribute::Background, 0xC0C0C0);
        c.setTableCellAttribute(id, 1, col, CellAttribute::AllBorders, 1);
    }
    c.setFontBold(false);
    c.setTableCellText(id, 2, 1, QStringLiteral("Sanatoria"));
    c.setTableCellText(id, 2, 2, QStringLiteral("60 giorni"));
    c.setTableCellText(id, 2, 3, QStringLiteral("€ 1.250,00"));
    c.setTableCellText(id, 3, 1, QStringLiteral("Totale"));
    c.setTableCellAttribute(id, 3, 1, CellAttribute::TopBorder, 1);
    c.setTableCellAttribute(id, 3, 1, CellAttribute::BottomBorder, 1);
    c.setTableCellAttribute(id, 3, 1, CellAttribute::LeftBorder, 1);
    c.setTableCellAttribute(id, 3, 3, CellAttribute::RightBorder, 20);

    c.setSelStart(c.textLength());
    c.setSelText(QStringLiteral("Logo:"));
    c.insertPicture(pictureBytes("PNG", QSize(850, 425), Qt::blue), 20, 20);
    c.insertPicture(pictureBytes("JPEG", QSize(100, 200), Qt::green), 28, 28);
    c.setSelText(QStringLiteral("\r\nFine"));
}

}
