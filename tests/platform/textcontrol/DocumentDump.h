/*
 * Turns a QTextDocument into plain text, so that two documents can be compared as strings. The
 * walk starts at the root frame: frame writes tables cell by cell, calls itself for other nested
 * frames and passes paragraphs to block, which writes each text run through charFormat. Margins,
 * indents and tab positions are multiplied by 15, which turns pixels at 96 dpi into twips (1440 /
 * 96). The document is only read.
 */
#pragma once

#include "platform/textcontrol/TextControl.h"

#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

/// A readable outline of a document's structure and formats, to compare two documents.
namespace dump {

// Falls back to the document's default font for a missing family or size, so a run that inherits
// them equals one that sets the same values. Bold Arial at 10 points gives "{Arial 10 b}".
inline QString charFormat(const QTextDocument& d, const QTextCharFormat& f)
{
    const QStringList families = f.fontFamilies().toStringList();
    QString s = QStringLiteral("{%1 %2")
                    .arg(families.isEmpty() ? d.defaultFont().family() : families.first())
                    .arg(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                   : d.defaultFont().pointSizeF());
    if (f.fontWeight() >= QFont::Bold)
        s += QStringLiteral(" b");
    if (f.fontItalic())
        s += QStringLiteral(" i");
    if (f.fontUnderline())
        s += QStringLiteral(" u");
    // Written only when a colour is set, so explicit black differs from no colour.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        s += QStringLiteral(" ") + f.foreground().color().name();
    return s + QStringLiteral("}");
}

inline QString block(const QTextDocument& d, const QTextBlock& b)
{
    const QTextBlockFormat f = b.blockFormat();
    // The mask leaves only the horizontal alignment; a centred paragraph gives a4.
    QString s
        = QStringLiteral("P(a%1").arg(int(f.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute));
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        s += QStringLiteral(" page");
    // When either value is set both are written: a margin of 48 pixels alone gives " li720 fi0".
    if (f.leftMargin() || f.textIndent())
        s += QStringLiteral(" li%1 fi%2").arg(f.leftMargin() * 15).arg(f.textIndent() * 15);
    for (const auto& tab : f.tabPositions())
        s += QStringLiteral(" tab%1:%2").arg(tab.position * 15).arg(int(tab.type));
    s += QStringLiteral(")");
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        // A picture is a placeholder character whose data sits in its format, so the properties
        // are written instead of the text. Rounding the shown size hides tiny differences in the
        // fractions.
        if (fr.charFormat().isImageFormat()) {
            const QTextImageFormat im = fr.charFormat().toImageFormat();
            s += QStringLiteral("[img %1 %2x%3 %4%/%5% shown %6x%7]")
                     .arg(im.property(textcontrol::PictureType).toString())
                     .arg(im.intProperty(textcontrol::PicturePixelWidth))
                     .arg(im.intProperty(textcontrol::PicturePixelHeight))
                     .arg(im.intProperty(textcontrol::PictureScaleX))
                     .arg(im.intProperty(textcontrol::PictureScaleY))
                     .arg(qRound(im.width()))
                     .arg(qRound(im.height()));
        } else {
            s += charFormat(d, fr.charFormat()) + fr.text();
        }
    }
    return s + QStringLiteral("\n");
}

inline QString frame(const QTextDocument& d, const QTextFrame* f)
{
    QString s;
    for (auto it = f->begin(); !it.atEnd(); ++it) {
        // A QTextTable is also a QTextFrame, so it has to be tested before the general frame
        // branch.
        if (auto* t = qobject_cast<QTextTable*>(it.currentFrame())) {
            s += QStringLiteral("TABLE widths");
            for (const QVariant& w : t->format().property(textcontrol::ColumnWidthsTwips).toList())
                s += QStringLiteral(" ") + w.toString();
            s += QStringLiteral("\n");
            // Visits each grid position, so a merged cell is written once for every position it
            // covers.
            for (int r = 0; r < t->rows(); ++r)
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                    s += QStringLiteral(" cell %1,%2 borders").arg(r).arg(c);
                    // The order is top, right, bottom, left. A dash marks a border that is not
                    // set, as distinct from a width of 0.
                    for (int p : { textcontrol::CellBorderTopTwips, textcontrol::CellBorderRightTwips,
                             textcontrol::CellBorderBottomTwips, textcontrol::CellBorderLeftTwips })
                        s += cf.hasProperty(p) ? QStringLiteral(" %1").arg(cf.intProperty(p))
                                               : QStringLiteral(" -");
                    if (cf.background().style() != Qt::NoBrush)
                        s += QStringLiteral(" bg ") + cf.background().color().name();
                    s += QStringLiteral(": ");
                    // next() would run on into the following cell, so the position ends the loop.
                    // The + 1 keeps a paragraph that starts at the last position, as in an empty
                    // cell, where first and last position are equal.
                    for (QTextBlock b = cell.firstCursorPosition().block();
                         b.isValid() && b.position() < cell.lastPosition() + 1; b = b.next())
                        s += block(d, b);
                }
        } else if (it.currentFrame()) {
            s += frame(d, it.currentFrame());
        } else {
            s += block(d, it.currentBlock());
        }
    }
    return s;
}

// The entry point for comparing documents; equal strings mean they agree in what is written out
// here, not in every property.
inline QString document(const QTextDocument& d) { return frame(d, d.rootFrame()); }

}
