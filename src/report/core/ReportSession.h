#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

/// One entry of the report's index: a chapter title and the body page it starts on.
struct ItemIndice
{
    QString Titolo;
    int Tipo = 1; ///< 1: a chapter title
    int Pagina = 0; ///< body page number, from 1 (the cover and the index are not counted)

    bool operator==(const ItemIndice&) const = default;
};

/// The choices a report run prints with: the options of OPZIONI.CDS and the dialog's date.
struct ReportPrintOptions
{
    QString fontName = QStringLiteral("Arial"); ///< FASCICOLOFONTNAME
    bool allegati = false; ///< FASCICOLOALLEGATI: attachments in the report
    bool divisori = false; ///< FASCICOLODIVISORI: attachment chapters with their own covers
    bool firmaFrontespizio = false; ///< STAMPAFIRMAFSPZ: date and signature on the report cover
    bool firmaFrontespizioAllegati = false; ///< STAMPAFIRMAFSPZALLEGATI: the same on attachment covers
    bool indicaEE = false; ///< INDICAEE: the province "EE" of places abroad is printed
    QDate printDate; ///< the print date chosen in the dialog (signature sections)
};

/// The state one report run shares between the cover, body, index and photo printers. It is
/// made for one run and dropped afterwards, so nothing survives between two reports.
///
/// Lengths are millimetres.
struct ReportSession
{
    int nFormatoStampa = 1; ///< 1 print (PDF), 2 compose
    bool lSoloAllegati = false; ///< the body prints nothing (attachments pass)
    bool lStampaIndice = false; ///< the cover engine prints the index after the cover

    /// The case's title lines and running header, placeholders expanded.
    QString cTitolo1;
    QString cSottoTitolo1;
    QString cTitolo2;
    QString cTitolo3;
    QString cIntestazione;

    QVector<ItemIndice> aIndice; ///< chapter titles in the order printed
    QString cCapitoliOutline; ///< chapter titles joined by ";"
    QVector<double> aCapitoliOutlinePos; ///< -(page height - Y of the title's line), one per title

    QStringList slAllegati; ///< attachment files in report order (full paths)
    QString cTitoloAllegati; ///< title of the attachment chapter whose cover is printed
    QString cDescrizioneAllegati; ///< its list, lines joined by CR LF
    QStringList slCodAllegati;
    QStringList slDescFotografie;
    QStringList slPaginaIntera;
    bool lDeletePageOne = false;
    QStringList allegatiNonInseriti; ///< attachments left out of the bundle, each with its reason

    double nAreaStampa = 0; ///< printable width of the current page
    double nAreaStampaV = 0; ///< printable height of the current page
};
