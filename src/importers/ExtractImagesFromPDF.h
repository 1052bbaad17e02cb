#pragma once

#include "platform/pdf/PdfPictures.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

class QSpinBox;
class QTabWidget;

namespace dataset {
class Field;
}

namespace Ui {
class TExtractImagesFromPDFForm;
}

/// A picture drawn fitted into the widget (never enlarged), centred on white.
class FittedPicture final : public QWidget
{
public:
    explicit FittedPicture(QWidget* parent = nullptr);
    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

/**
 * "Estrazione immagini da file PDF": the pages of a PDF rendered at 200 dpi ("Pagine") and the
 * pictures embedded in it ("Immagini"), one shown at a time with first, previous, next and last
 * and its number; "Seleziona" stores the shown one of the active tab as a JPEG in `FieldIMMAGINE`
 * or, without a field, beside the PDF as the same name with ".JPG", and closes.
 *
 * Pages are rendered when they are shown, only the shown one is kept.
 */
class TExtractImagesFromPDFForm : public QDialog
{
    Q_OBJECT

public:
    explicit TExtractImagesFromPDFForm(QWidget* parent = nullptr);
    ~TExtractImagesFromPDFForm() override;

    QString cFileName;
    dataset::Field* FieldIMMAGINE = nullptr;
    bool lSalvaSuFile = true;
    bool lResult = false;

    /// Reads the pages and pictures of `cFileName`; true when there is any.
    bool CaricaPagineEImmagini();
    /// "Seleziona": stores the shown candidate of the active tab and closes.
    void cxButtonOKClick();
    /// First, previous, next or last of the tab of the button \a sender.
    void cxButtonPAGES_FClick(QObject* sender);

    int pageCount() const { return m_pageCount; }
    int imageCount() const { return int(m_images.size()); }
    QTabWidget* pageControl() const;
    /// The picture that "Seleziona" would store now.
    QImage selectedPicture() const;

private:
    struct Tab
    {
        FittedPicture* picture = nullptr;
        QSpinBox* number = nullptr;
    };
    void showCandidate(int tab);

    std::unique_ptr<Ui::TExtractImagesFromPDFForm> ui;
    PdfPictures m_pdf;
    QList<PdfPictures::Image> m_images;
    int m_pageCount = 0;
    Tab m_pages;
    Tab m_pictures;
    int m_renderedPage = -1;
    QImage m_rendered;
};

/// Offers the pictures of the PDF \a cFileName: with none, "Nessun immagine trovata nel file PDF
/// selezionato"; a one-page PDF with no picture takes the page, one with exactly one picture takes
/// the picture, both without the dialog; otherwise the dialog. True when a picture was stored.
bool MostraExtractImagesFromPDF(dataset::Field* FieldIMMAGINE, const QString& cFileName);
