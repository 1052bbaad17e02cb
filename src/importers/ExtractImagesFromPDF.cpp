/*
 * Lets the user pick a page or an embedded image of a PDF and saves it as a JPEG.
 * MostraExtractImagesFromPDF fills in the form's file name and target, loads the file, then either
 * confirms straight away, when there is a single obvious candidate, or shows the dialog. The
 * current tab and its spin box are the selection: the buttons change the spin box, its signal
 * calls showCandidate, and both the preview and the confirmation get the picture from
 * selectedPicture.
 */
#include "importers/ExtractImagesFromPDF.h"

#include "frame/DialogSeam.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/WaitCursor.h"
#include "platform/picture/Picture.h"
#include "ui_ExtractImagesFromPDF.h"

#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int kPagesTab = 0;
constexpr int kImagesTab = 1;
constexpr int kPageDpi = 200;

} // namespace

FittedPicture::FittedPicture(QWidget* parent)
    : QWidget(parent)
{
}

void FittedPicture::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void FittedPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_image.isNull())
        return;
    QSize size = m_image.size();
    // Larger pictures are shrunk to fit, smaller ones keep their size. A 400x200 picture in a
    // 200x200 widget becomes 200x100 and is drawn at (0, 50).
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
    // A white page would not show where it ends.
    painter.setPen(Qt::lightGray);
    // drawRect() reaches one pixel beyond the rectangle's width and height, so moving only the top
    // left corner puts the line just outside the picture on all four sides.
    painter.drawRect(target.adjusted(-1, -1, 0, 0));
}

TExtractImagesFromPDFForm::TExtractImagesFromPDFForm(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TExtractImagesFromPDFForm>())
{
    ui->setupUi(this);
    m_pages = { ui->cxPageControlPAGES, ui->cxSpinEditPAGES };
    m_pictures = { ui->cxPageControlIMAGES, ui->cxSpinEditIMAGES };
    for (QToolButton* button :
        { ui->cxButtonPAGES_F, ui->cxButtonPAGES_P, ui->cxButtonPAGES_N, ui->cxButtonPAGES_L,
            ui->cxButtonIMAGES_F, ui->cxButtonIMAGES_P, ui->cxButtonIMAGES_N, ui->cxButtonIMAGES_L })
        connect(button, &QToolButton::clicked, this, [this, button] { cxButtonPAGES_FClick(button); });
    connect(ui->cxSpinEditPAGES, &QSpinBox::valueChanged, this, [this] { showCandidate(kPagesTab); });
    connect(ui->cxSpinEditIMAGES, &QSpinBox::valueChanged, this, [this] { showCandidate(kImagesTab); });
    connect(ui->dxLayoutControlEXTRACTGroupPAGECONTROL, &QTabWidget::currentChanged, this,
        [this](int tab) { showCandidate(tab); });
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TExtractImagesFromPDFForm::cxButtonOKClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
}

TExtractImagesFromPDFForm::~TExtractImagesFromPDFForm() = default;

QTabWidget* TExtractImagesFromPDFForm::pageControl() const
{
    return ui->dxLayoutControlEXTRACTGroupPAGECONTROL;
}

bool TExtractImagesFromPDFForm::CaricaPagineEImmagini()
{
    WaitCursor cursor;
    m_images.clear();
    m_pageCount = 0;
    if (m_pdf.open(cFileName)) {
        m_images = m_pdf.images();
        m_pageCount = m_pdf.pageCount();
    }
    if (!m_images.isEmpty())
        pageControl()->setTabText(kImagesTab, QStringLiteral("Immagini (%1)").arg(m_images.size()));
    pageControl()->setTabVisible(kImagesTab, !m_images.isEmpty());
    pageControl()->setTabText(kPagesTab, QStringLiteral("Pagine (%1)").arg(m_pageCount));
    // The maximum stays at 1 even without pages; selectedPicture() then finds no such page and
    // gives a null image.
    m_pages.number->setMaximum(std::max(1, m_pageCount));
    m_pictures.number->setMaximum(std::max(1, int(m_images.size())));
    pageControl()->setCurrentIndex(kPagesTab);
    // Called directly because setCurrentIndex() sends no signal when the pages tab is already
    // current.
    showCandidate(kPagesTab);
    return m_pageCount > 0 || !m_images.isEmpty();
}

void TExtractImagesFromPDFForm::showCandidate(int tab)
{
    // The spin box of the other tab can change too, for instance when loading lowers its maximum.
    // selectedPicture() reads the current tab, so such a call must not touch the preview.
    if (tab != pageControl()->currentIndex())
        return;
    const Tab& t = tab == kImagesTab ? m_pictures : m_pages;
    t.picture->setImage(selectedPicture());
    const int number = t.number->value();
    t.picture->setToolTip(
        (tab == kImagesTab ? QStringLiteral("Immagine %1").arg(m_images.value(number - 1).number)
                           : QStringLiteral("Pagina %1").arg(number)));
}

QImage TExtractImagesFromPDFForm::selectedPicture() const
{
    if (pageControl()->currentIndex() == kImagesTab) {
        const int i = m_pictures.number->value() - 1;
        return i >= 0 && i < m_images.size() ? m_images[i].image : QImage();
    }
    const int page = m_pages.number->value() - 1;
    if (page < 0 || page >= m_pageCount)
        return {};
    // Only the last rendered page is kept. Confirming the page on show reuses it instead of
    // rendering again, and the const_cast lets this const method fill the cache.
    if (page != m_renderedPage) {
        auto* self = const_cast<TExtractImagesFromPDFForm*>(this);
        WaitCursor cursor;
        self->m_rendered = m_pdf.renderPage(page, kPageDpi);
        self->m_renderedPage = page;
    }
    return m_rendered;
}

// Serves both rows of buttons: the object name tells the row and its ending the move, so renaming
// a button in the form breaks it. The preview follows through the spin box's valueChanged signal.
void TExtractImagesFromPDFForm::cxButtonPAGES_FClick(QObject* sender)
{
    const QString name = sender->objectName();
    QSpinBox* spin = name.contains(QLatin1String("IMAGES")) ? m_pictures.number : m_pages.number;
    if (name.endsWith(QLatin1String("_F")))
        spin->setValue(1);
    else if (name.endsWith(QLatin1String("_P")) && spin->value() > spin->minimum())
        spin->setValue(spin->value() - 1);
    else if (name.endsWith(QLatin1String("_N")) && spin->value() < spin->maximum())
        spin->setValue(spin->value() + 1);
    else if (name.endsWith(QLatin1String("_L")))
        spin->setValue(spin->maximum());
}

void TExtractImagesFromPDFForm::cxButtonOKClick()
{
    const QImage picture = selectedPicture();
    // Without a picture nothing is saved and lResult keeps its value, but the dialog still closes.
    if (!picture.isNull()) {
        // Drawn on white first: a picture with transparency would turn black in the JPEG.
        QImage opaque = picture.convertToFormat(QImage::Format_ARGB32);
        QImage flat(opaque.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        // The temporary painter is destroyed at the end of the statement, so drawing is finished
        // before the image is encoded.
        QPainter(&flat).drawImage(0, 0, opaque);
        const QByteArray jpeg = picture::encodeJpeg(flat, 0);
        if (jpeg.isEmpty())
            MostraErrore(QStringLiteral("Impossibile creare l'immagine selezionata"));
        else
            lResult = SalvaImmagineJpeg(jpeg, cFileName, lSalvaSuFile ? nullptr : FieldIMMAGINE);
    }
    accept();
}

bool MostraExtractImagesFromPDF(dataset::Field* FieldIMMAGINE, const QString& cFileName)
{
    TExtractImagesFromPDFForm form;
    form.cFileName = cFileName;
    form.FieldIMMAGINE = FieldIMMAGINE;
    form.lSalvaSuFile = FieldIMMAGINE == nullptr;
    if (!form.CaricaPagineEImmagini()) {
        MostraMessaggio(QStringLiteral("Nessun immagine trovata nel file PDF selezionato"));
        return false;
    }
    const int images = form.imageCount();
    const int pages = form.pageCount();
    if (pages == 1 && images == 1) {
        // With one page and one image, the embedded image is taken rather than the page rendered
        // at 200 dpi. The tab must be switched first, since cxButtonOKClick() saves what the
        // current tab selects.
        form.pageControl()->setCurrentIndex(kImagesTab);
        form.cxButtonOKClick();
    } else if (pages == 1 && images == 0) {
        form.cxButtonOKClick();
    } else {
        DialogSeam::instance().exec(form);
    }
    return form.lResult;
}
