#include "importers/ImportCAD.h"

#include "frame/DialogSeam.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/WaitCursor.h"
#include "platform/picture/Picture.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr double kZoomStep = 0.25;

} // namespace

DrawingView::DrawingView(const dxf::Drawing& drawing, QWidget* parent)
    : QWidget(parent)
    , m_drawing(drawing)
{
    setAutoFillBackground(false);
    setMinimumSize(200, 150);
    setFocusPolicy(Qt::StrongFocus);
}

void DrawingView::setScale(double scale)
{
    // A step to zero or below would mirror or collapse the view.
    if (!(scale > 0))
        return;
    m_scale = scale;
    update();
}

void DrawingView::fitToWindow()
{
    m_scale = 1;
    m_offset = {};
    update();
}

QTransform DrawingView::viewTransform() const
{
    const QPointF centre = QRectF(rect()).center();
    return dxf::Drawing::fit(m_drawing.extents(), QRectF(rect()).adjusted(4, 4, -4, -4))
        * QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(m_scale, m_scale)
        * QTransform::fromTranslate(centre.x() + m_offset.x(), centre.y() + m_offset.y());
}

QImage DrawingView::visiblePart(int width) const
{
    const int height
        = std::max(1, int(std::lround(double(width) * this->height() / std::max(1, this->width()))));
    QImage image(QSize(width, height).boundedTo(QSize(dxf::Drawing::MaxSide, dxf::Drawing::MaxSide)),
        QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(image.rect());
    const double factor = double(width) / std::max(1, this->width());
    m_drawing.paint(painter, viewTransform() * QTransform::fromScale(factor, factor));
    return image;
}

void DrawingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    m_drawing.paint(painter, viewTransform());
}

void DrawingView::mousePressEvent(QMouseEvent* event)
{
    if (m_panning && event->button() == Qt::LeftButton)
        PointTemp = event->position();
}

void DrawingView::mouseMoveEvent(QMouseEvent* event)
{
    if (PointTemp == QPointF(-1, -1))
        return;
    m_offset += event->position() - PointTemp;
    PointTemp = event->position();
    update();
}

void DrawingView::mouseReleaseEvent(QMouseEvent*) { PointTemp = QPointF(-1, -1); }

void DrawingView::wheelEvent(QWheelEvent* event)
{
    if (!m_wheelZoom)
        return;
    setScale(m_scale + (event->angleDelta().y() > 0 ? kZoomStep : -kZoomStep));
}

TImportCADForm::TImportCADForm(const dxf::Drawing& drawing, QWidget* parent)
    : QDialog(parent)
    , m_drawing(drawing)
{
    setWindowTitle(QStringLiteral("Importazione disegno"));
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    layout->addWidget(bar);
    m_view = new DrawingView(drawing, this);
    m_view->setObjectName(QStringLiteral("sgDrawingNavigatorDISEGNO"));
    layout->addWidget(m_view, 1);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("dxStatusBar1"));
    m_extents = new QLabel(status);
    m_extents->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* second = new QLabel(status);
    second->setFixedWidth(140);
    status->addWidget(m_extents);
    status->addWidget(second);
    layout->addWidget(status);

    const auto action = [this, bar](const char* name, const QString& text) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    auto* group = new QActionGroup(this);
    QAction* standard = action("btnStandard", QStringLiteral("Standard"));
    m_freeZoom = action("btnFREEZOOM", QStringLiteral("Zoom libero"));
    for (QAction* a : { standard, m_freeZoom }) {
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, &TImportCADForm::btnStandardClick);
    }
    standard->setChecked(true);
    bar->addSeparator();
    connect(action("btnZOOMIN", QStringLiteral("Ingrandisci")), &QAction::triggered, this,
        [this] { m_view->setScale(m_view->scale() + kZoomStep); });
    connect(action("btnZOOMOUT", QStringLiteral("Riduci")), &QAction::triggered, this,
        [this] { m_view->setScale(m_view->scale() - kZoomStep); });
    QAction* fit = action("btnFITZOOM", QStringLiteral("Adatta"));
    fit->setToolTip(QStringLiteral("Adatta alle dimension della finestra"));
    connect(fit, &QAction::triggered, m_view, &DrawingView::fitToWindow);
    bar->addSeparator();
    connect(
        action("btnSAVE", QStringLiteral("Salva")), &QAction::triggered, this, &TImportCADForm::btnSAVEClick);

    m_extents->setText(extentsText());
    m_extents->setFixedWidth(m_extents->fontMetrics().horizontalAdvance(m_extents->text()) + 20);
}

QString TImportCADForm::extentsText() const
{
    const QRectF e = m_drawing.extents();
    const QLocale locale;
    return QStringLiteral("%1 x %2 x %3")
        .arg(locale.toString(e.width(), 'f', 3), locale.toString(e.height(), 'f', 3),
            locale.toString(0.0, 'f', 3));
}

void TImportCADForm::btnStandardClick()
{
    const bool free = m_freeZoom->isChecked();
    m_view->setPanning(!free);
    m_view->setWheelZoom(free);
    m_view->update();
}

void TImportCADForm::btnSAVEClick()
{
    const QByteArray jpeg = picture::encodeJpeg(m_view->visiblePart(1000), 0);
    if (jpeg.isEmpty())
        MostraErrore(QStringLiteral("Impossibile creare l'immagine del disegno"));
    else
        lResult = SalvaImmagineJpeg(jpeg, cFileName, lSalvaSuFile ? nullptr : FieldIMMAGINE);
    accept();
}

bool MostraImportCAD(dataset::Field* FieldIMMAGINE, const QString& cFileName)
{
    dxf::Drawing drawing;
    bool loaded = false;
    {
        WaitCursor cursor;
        loaded = drawing.load(cFileName);
    }
    if (!loaded) {
        MostraErrore(QStringLiteral("Impossibile importare il disegno \"%1\"\r\n%2")
                         .arg(QFileInfo(cFileName).fileName(), drawing.errorString()));
        return false;
    }
    TImportCADForm form(drawing);
    form.cFileName = cFileName;
    form.FieldIMMAGINE = FieldIMMAGINE;
    form.lSalvaSuFile = FieldIMMAGINE == nullptr;
    DialogSeam::instance().exec(form);
    return form.lResult;
}
