#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

/// One captioned field of a page: a caption label followed by its editor, laid out in a row.
///
/// The item is the unit that the case window's field rules show, hide, enable and recaption
/// (e.g. `dxLayoutControlIMMOBILIItemCONSISTENZA`, whose caption is "Consistenza:" or
/// "Superficie, m²:"), so hiding the item hides its caption with the editor. In a form the item
/// is a container whose layout holds the caption QLabel first and the editor after it.
class PageItem : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit PageItem(QWidget* parent = nullptr);
    ~PageItem() override;

    /// The caption label: the first QLabel child, or null for an item without caption.
    QLabel* captionLabel() const;
    /// The editor: the caption's buddy, else the first child widget that is not the caption.
    QWidget* editor() const;

    QString caption() const;
    void setCaption(const QString& caption);

    /// Gives the captions of \a items one width, the widest caption's, so that their editors
    /// start on one vertical line.
    static void alignCaptions(const QList<PageItem*>& items);
    /// Aligns the captions of the items that share a column of a grid layout, for every grid
    /// layout below \a root; items in other layouts are left alone.
    static void alignGridColumns(QWidget* root);
};
