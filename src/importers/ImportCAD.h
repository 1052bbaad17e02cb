#pragma once

#include "platform/dxf/DxfDrawing.h"

#include <QDialog>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <memory>

namespace dataset {
class Field;
}

namespace Ui {
class TImportCADForm;
}

/**
 * The view of a DXF drawing (none until setDrawing()): white, the drawing fitted at scale 1, zoomed around
 * the centre of the view and panned by dragging with the left button (when panning is on); the wheel zooms
 * when wheelZoom is on.
 */
class DrawingView : public QWidget
{
    Q_OBJECT

public:
    explicit DrawingView(QWidget* parent = nullptr);

    /// Shows \a drawing, which must outlive the view.
    void setDrawing(const dxf::Drawing* drawing);

    double scale() const { return m_scale; }
    void setScale(double scale);
    /// Back to the drawing fitted into the view.
    void fitToWindow();
    void setPanning(bool on) { m_panning = on; }
    void setWheelZoom(bool on) { m_wheelZoom = on; }
    /// From drawing units to the view's pixels.
    QTransform viewTransform() const;
    /// The visible part as a picture \a width pixels wide, with the view's aspect ratio.
    QImage visiblePart(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    const dxf::Drawing* m_drawing = nullptr;
    double m_scale = 1;
    QPointF m_offset;
    /// `PointTemp`: the last mouse position of a pan, (-1, -1) when none runs.
    QPointF PointTemp { -1, -1 };
    bool m_panning = true;
    bool m_wheelZoom = false;
};

/**
 * "Importazione disegno": shows a DXF drawing to frame the part wanted; "save" turns the visible
 * part into a JPEG 1000 pixels wide (the view's aspect kept) stored in `FieldIMMAGINE` or, without
 * a field, beside the drawing as the same name with ".JPG", and closes.
 */
class TImportCADForm : public QDialog
{
    Q_OBJECT

public:
    /// \a drawing must outlive the dialog.
    TImportCADForm(const dxf::Drawing& drawing, QWidget* parent = nullptr);
    ~TImportCADForm() override;

    QString cFileName;
    dataset::Field* FieldIMMAGINE = nullptr;
    bool lSalvaSuFile = true;
    bool lResult = false;

    DrawingView* view() const;
    /// The status text of the extents, "%.3f x %.3f x %.3f" in the locale's notation.
    QString extentsText() const;

    void btnStandardClick();
    void btnSAVEClick();

private:
    std::unique_ptr<Ui::TImportCADForm> ui;
    const dxf::Drawing& m_drawing;
};

/// Reads the drawing \a cFileName and shows it in the dialog. A drawing that is refused shows its
/// reason in an error box. True when a picture was stored.
bool MostraImportCAD(dataset::Field* FieldIMMAGINE, const QString& cFileName);
