#pragma once

#include <QTimer>
#include <QTreeWidget>
#include <QVariant>

/// The analysis tree of the case window's navigation bar (`cxTreeListANALISI`): the chapters of
/// the due diligence, each node identified by its picture number, with a status column that
/// shows the state of the node's analysis as a picture.
///
/// - No header, no expand buttons, no scroll bars, no editing; captions wrap and the columns
///   fill the width (the status column is 22 pixels); the tree is as tall as its nodes.
/// - Status: an int 0 to 5 shows its picture (statuspictures::icon()); -1 shows none and strikes
///   the node's text out; no value shows nothing.
/// - The node under the mouse pointer (targetNode()) is drawn underlined, unless struck out, and
///   the pointer becomes a hand over it.
/// - A change of the focused node is reported by focusedNodeChanged() only after the change
///   delay (1000 ms; every further change restarts it); flushFocusChange() reports a pending change
///   at once. clearFocusSilently() removes the focus and reports nothing.
/// - The arrow keys move between the nodes; Enter reports the focused node at once (opening its
///   page), also when it was reported before.
class AnalysisTree : public QTreeWidget
{
    Q_OBJECT

public:
    enum Role {
        PictureRole = Qt::UserRole + 1, ///< column 0: the node's picture number
        StatusRole, ///< column 1: the status value, or an invalid QVariant
    };

    explicit AnalysisTree(QWidget* parent = nullptr);
    ~AnalysisTree() override;

    /// The node with picture number \a picture, or null.
    QTreeWidgetItem* nodeByPicture(int picture) const;
    /// The picture number of \a node; -1 for null.
    static int pictureOf(const QTreeWidgetItem* node);

    /// Sets the status of the node with \a picture (an int, or an invalid QVariant for none).
    void setStatus(int picture, const QVariant& status);
    QVariant status(int picture) const;
    /// True when \a node's status reads as -1 (drawn struck out).
    static bool isStruckOut(const QTreeWidgetItem* node);

    QTreeWidgetItem* targetNode() const { return m_target; }

    int changeDelay() const { return m_delay.interval(); }
    void setChangeDelay(int milliseconds) { m_delay.setInterval(milliseconds); }
    bool hasPendingFocusChange() const { return m_delay.isActive(); }
    void flushFocusChange();
    void clearFocusSilently();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void focusedNodeChanged(QTreeWidgetItem* previous, QTreeWidgetItem* focused);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onCurrentItemChanged(QTreeWidgetItem* current);
    void reportFocusChange();
    void setTarget(QTreeWidgetItem* node);

    QTimer m_delay;
    QTreeWidgetItem* m_reported = nullptr;
    QTreeWidgetItem* m_target = nullptr;
    bool m_silent = false;
};
