#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class AnalysisTree;
class QAbstractButton;
class QPushButton;
class QToolButton;
class QVBoxLayout;

/// The navigation bar at the left of the case window (`dxNavBar1`): three groups with a
/// header that folds them, "Dati generali" and "Gestione documenti" with selectable links and
/// "Analisi Due Diligence" holding the analysis tree (casenav::navGroups()).
///
/// At most one link of the whole bar is selected. A click on a link selects it and emits
/// linkClicked(); selectLink() and clearLinkSelection() change the selection without a signal.
/// The links' hints show their captions.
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

private:
    void onLinkClicked(const QString& name);

    AnalysisTree* m_tree = nullptr;
    QHash<QString, QPushButton*> m_links;
    QList<QToolButton*> m_headers;
};
