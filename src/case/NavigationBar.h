#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class AnalysisTree;
class QAbstractButton;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

/// The navigation bar at the left of the case window (`dxNavBar1`): three groups with a
/// header that folds them, "Dati generali" and "Gestione documenti" with selectable links and
/// "Analisi Due Diligence" holding the analysis tree (casenav::navGroups()).
///
/// At most one link of the whole bar is selected. A click on a link selects it and emits
/// linkClicked(); selectLink() and clearLinkSelection() change the selection without a signal.
/// The links' hints show their captions.
///
/// Keyboard: the bar is two stops of the focus order, one for its headers and links (the
/// selected link, or the one last reached) and one for the analysis tree. Up and Down move
/// through the headers, the links of open groups and the tree's nodes in the order shown; Enter
/// on a link clicks it, on a header folds or opens its group (as Space does).
class NavigationBar : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationBar(QWidget* parent = nullptr);
    ~NavigationBar() override;

    AnalysisTree* analysisTree() const { return m_tree; }
    /// The link named \a name (dxNavBar1ItemTECNICO), or null.
    QAbstractButton* link(const QString& name) const;
    /// The name of the selected link, or an empty text.
    QString selectedLink() const;
    void selectLink(const QString& name);
    void clearLinkSelection();
    /// The header button of group \a index (0 to 2), or null.
    QToolButton* groupHeader(int index) const;

    QSize sizeHint() const override;

signals:
    void linkClicked(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onLinkClicked(const QString& name);
    /// Moves the focus from \a from to the next (\a forward) or previous shown stop.
    void moveFocus(QWidget* from, bool forward);
    /// Makes \a stop the one header or link that Tab reaches.
    void setTabStop(QWidget* stop);

    AnalysisTree* m_tree = nullptr;
    QScrollArea* m_scroll = nullptr;
    QHash<QString, QPushButton*> m_links;
    QList<QToolButton*> m_headers;
    /// Headers, links and the tree in the order shown.
    QList<QWidget*> m_stops;
};
