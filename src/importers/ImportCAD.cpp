/*
 * Lets the user frame part of a DXF drawing and stores that part as a JPEG. MostraImportCAD loads
 * the drawing, reports a refusal, and otherwise runs the dialog on it. The dialog's actions change
 * only the scale, the offset and the mode flags of the DrawingView. Painting on screen and
 * rendering the picture both go through viewTransform(), which keeps the stored part equal to the
 * visible one. The form and the view merely refer to the drawing, so it has to be created before
 * them and outlive them.
 */
#include "importers/ImportCAD.h"

#include "frame/DialogSeam.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/WaitCursor.h"
#include "platform/picture/Picture.h"
#include "ui_ImportCAD.h"

#include <QFileInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr double kZoomStep = 0.25;

} // namespace

DrawingView::DrawingView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
    setMinimumSize(200, 150);
    setFocusPolicy(Qt::StrongFocus);
}

// Keeps the pointer only, and drops the zoom and pan left from a previous drawing.
void DrawingView::setDrawing(const dxf::Drawing* drawing)
{
    m_drawing = drawing;
    fitToWindow();
}

// Written as a negated comparison, the test turns away NaN as well. A refused value leaves the
// current scale in place.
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

// The factors apply from left to right: fit, move the centre to the origin, scale, move back plus
// the offset. In a view 400 wide with scale 2 and offset 10, a fitted x of 250 becomes 50, then
// 100, then 310. The offset comes after the scale, so it is in view pixels and a drag follows the
// mouse at any zoom.
QTransform DrawingView::viewTransform() const
{
    const QPointF centre = QRectF(rect()).center();
    const QRectF extents = m_drawing ? m_drawing->extents() : QRectF();
    return dxf::Drawing::fit(extents, QRectF(rect()).adjusted(4, 4, -4, -4))
        * QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(m_scale, m_scale)
        * QTransform::fromTranslate(centre.x() + m_offset.x(), centre.y() + m_offset.y());
}

QImage DrawingView::visiblePart(int width) const
{
    // A view of 800 x 600 asked for a width of 1000 gives a height of 750. The inner max avoids a
    // division by zero, the outer one keeps at least one row.
    const int height
        = std::max(1, int(std::lround(double(width) * this->height() / std::max(1, this->width()))));
    QImage image(QSize(width, height).boundedTo(QSize(dxf::Drawing::MaxSide, dxf::Drawing::MaxSide)),
        QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before the drawing is
    // painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(image.rect());
    // Goes from view pixels to picture pixels, 1000 / 800 = 1.25 in the example above, and is
    // applied after the view's own transform.
    const double factor = double(width) / std::max(1, this->width());
    if (m_drawing)
        m_drawing->paint(painter, viewTransform() * QTransform::fromScale(factor, factor));
    return image;
}

void DrawingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_drawing)
        m_drawing->paint(painter, viewTransform());
}

void DrawingView::mousePressEvent(QMouseEvent* event)
{
    if (m_panning && event->button() == Qt::LeftButton)
        PointTemp = event->position();
}

// Adds just the distance since the last event and then takes the new position as the base, so the
// offset at the start of the drag need not be kept.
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
    , ui(std::make_unique<Ui::TImportCADForm>())
    , m_drawing(drawing)
{
    ui->setupUi(this);
    DrawingView* view = ui->sgDrawingNavigatorDISEGNO;
    view->setDrawing(&drawing);
    // A form cannot place the panels of a status bar: they are added here, in order.
    ui->dxStatusBar1->addWidget(ui->extentsPanel);
    ui->dxStatusBar1->addWidget(ui->secondPanel);

    for (QAction* a : { ui->btnStandard, ui->btnFREEZOOM })
        connect(a, &QAction::triggered, this, &TImportCADForm::btnStandardClick);
    connect(ui->btnZOOMIN, &QAction::triggered, this, [view] { view->setScale(view->scale() + kZoomStep); });
    connect(ui->btnZOOMOUT, &QAction::triggered, this, [view] { view->setScale(view->scale() - kZoomStep); });
    connect(ui->btnFITZOOM, &QAction::triggered, view, &DrawingView::fitToWindow);
    connect(ui->btnSAVE, &QAction::triggered, this, &TImportCADForm::btnSAVEClick);

    ui->extentsPanel->setText(extentsText());
    // The drawing stays the same while the dialog is open, so the width can be fixed once, with 20
    // pixels to spare.
    ui->extentsPanel->setFixedWidth(
        ui->extentsPanel->fontMetrics().horizontalAdvance(ui->extentsPanel->text()) + 20);
}

TImportCADForm::~TImportCADForm() = default;

DrawingView* TImportCADForm::view() const { return ui->sgDrawingNavigatorDISEGNO; }

// The extents are a flat rectangle, so the third measure is a constant 0. With a decimal comma,
// 12.5 by 3 reads "12,500 x 3,000 x 0,000".
QString TImportCADForm::extentsText() const
{
    const QRectF e = m_drawing.extents();
    const QLocale locale;
    return QStringLiteral("%1 x %2 x %3")
        .arg(locale.toString(e.width(), 'f', 3), locale.toString(e.height(), 'f', 3),
            locale.toString(0.0, 'f', 3));
}

// Serves both mode actions and tells them apart by the checked state of btnFREEZOOM. Panning and
// wheel zoom exclude each other: one is switched on as the other goes off.
void TImportCADForm::btnStandardClick()
{
    const bool free = ui->btnFREEZOOM->isChecked();
    DrawingView* view = ui->sgDrawingNavigatorDISEGNO;
    view->setPanning(!free);
    view->setWheelZoom(free);
    view->update();
}

// The dialog closes in either case, so the caller goes by lResult, which stays false when no JPEG
// could be made.
void TImportCADForm::btnSAVEClick()
{
    const QByteArray jpeg = picture::encodeJpeg(view()->visiblePart(1000), 0);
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
        // The inner block ends the wait cursor before an error box or the dialog opens.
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
