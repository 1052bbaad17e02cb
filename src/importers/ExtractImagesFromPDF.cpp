#include "importers/ExtractImagesFromPDF.h"

#include "frame/DialogSeam.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/WaitCursor.h"
#include "importers/DialogButtons.h"
#include "platform/picture/Picture.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPagesTab = 0;
constexpr int kImagesTab = 1;
constexpr int kPageDpi = 200;

} // namespace

/// A picture drawn fitted into the widget (never enlarged), centred on white.
class FittedPicture final : public QWidget
{
public:
    explicit FittedPicture(QWidget* parent)
        : QWidget(parent)
    {
    }
    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (m_image.isNull())
            return;
        QSize size = m_image.size();
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        // A white page would not show where it ends.
        painter.setPen(Qt::lightGray);
        painter.drawRect(target.adjusted(-1, -1, 0, 0));
    }

private:
    QImage m_image;
};

TExtractImagesFromPDFForm::TExtractImagesFromPDFForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Estrazione immagini da file PDF"));
    resize(823, 606);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("dxLayoutControlEXTRACTGroupPAGECONTROL"));
    layout->addWidget(m_tabs, 1);
    m_pages = makeTab("PAGES", QStringLiteral("Pagine"));
    m_pictures = makeTab("IMAGES", QStringLiteral("Immagini"));

    connect(addOkAnnulla(this, layout, QStringLiteral("Seleziona")), &QPushButton::clicked, this,
        &TExtractImagesFromPDFForm::cxButtonOKClick);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) { showCandidate(tab); });
}

TExtractImagesFromPDFForm::~TExtractImagesFromPDFForm() = default;

TExtractImagesFromPDFForm::Tab TExtractImagesFromPDFForm::makeTab(const char* prefix, const QString& caption)
{
    const QString name = QLatin1String(prefix);
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("dxLayoutControlEXTRACTGroup") + name);
    auto* layout = new QVBoxLayout(page);
    Tab tab;
    tab.picture = new FittedPicture(page);
    tab.picture->setObjectName(QStringLiteral("cxPageControl") + name);
    layout->addWidget(tab.picture, 1);
    auto* row = new QHBoxLayout;
    const char* const suffixes[] = { "_F", "_P", "_N", "_L" };
    const QString glyphs[]
        = { QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|") };
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(page);
        button->setObjectName(QStringLiteral("cxButton") + name + QLatin1String(suffixes[i]));
        button->setText(glyphs[i]);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, button] { cxButtonPAGES_FClick(button); });
        row->addWidget(button);
    }
    tab.number = new QSpinBox(page);
    tab.number->setObjectName(QStringLiteral("cxSpinEdit") + name);
    tab.number->setButtonSymbols(QAbstractSpinBox::NoButtons);
    tab.number->setMinimum(1);
    tab.number->setMaximum(1);
    tab.number->setValue(1);
    const int index = m_tabs->count();
    connect(tab.number, &QSpinBox::valueChanged, this, [this, index] { showCandidate(index); });
    row->addWidget(tab.number);
    row->addStretch();
    layout->addLayout(row);
    m_tabs->addTab(page, caption);
    return tab;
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
        m_tabs->setTabText(kImagesTab, QStringLiteral("Immagini (%1)").arg(m_images.size()));
    m_tabs->setTabVisible(kImagesTab, !m_images.isEmpty());
    m_tabs->setTabText(kPagesTab, QStringLiteral("Pagine (%1)").arg(m_pageCount));
    m_pages.number->setMaximum(std::max(1, m_pageCount));
    m_pictures.number->setMaximum(std::max(1, int(m_images.size())));
    m_tabs->setCurrentIndex(kPagesTab);
    showCandidate(kPagesTab);
    return m_pageCount > 0 || !m_images.isEmpty();
}

void TExtractImagesFromPDFForm::showCandidate(int tab)
{
    if (tab != m_tabs->currentIndex())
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
    if (m_tabs->currentIndex() == kImagesTab) {
        const int i = m_pictures.number->value() - 1;
        return i >= 0 && i < m_images.size() ? m_images[i].image : QImage();
    }
    const int page = m_pages.number->value() - 1;
    if (page < 0 || page >= m_pageCount)
        return {};
    if (page != m_renderedPage) {
        auto* self = const_cast<TExtractImagesFromPDFForm*>(this);
        WaitCursor cursor;
        self->m_rendered = m_pdf.renderPage(page, kPageDpi);
        self->m_renderedPage = page;
    }
    return m_rendered;
}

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
    if (!picture.isNull()) {
        // Drawn on white first: a picture with transparency would turn black in the JPEG.
        QImage opaque = picture.convertToFormat(QImage::Format_ARGB32);
        QImage flat(opaque.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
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
        form.pageControl()->setCurrentIndex(kImagesTab);
        form.cxButtonOKClick();
    } else if (pages == 1 && images == 0) {
        form.cxButtonOKClick();
    } else {
        DialogSeam::instance().exec(form);
    }
    return form.lResult;
}
