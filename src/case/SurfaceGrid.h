#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <functional>

/// The grid of the surface and criteria dialogs: a table view that shows a hint text in place of
/// the rows when it has none.
class SurfaceGrid : public QTableView
{
    Q_OBJECT

public:
    explicit SurfaceGrid(QWidget* parent = nullptr);

    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_emptyText;
};

/// A strip under a table view that shows one text per column, aligned with the view's columns
/// (the footer sums of the surface grid).
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit GridFooter(QTableView* view, QWidget* parent = nullptr);

    void setText(int column, const QString& text);
    QString text(int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_view;
    QMap<int, QString> m_texts;
};

/// Cell editors that are line edits with an ellipsis button at their end when a function is
/// given: the button calls it for the cell, after the editor's text has been committed and the
/// editor closed. Enter commits the text and moves on to the next cell.
class ButtonEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using ButtonClick = std::function<void(const QModelIndex& index)>;

    ButtonEditDelegate(ButtonClick onClick, QObject* parent = nullptr);

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    ButtonClick m_onClick;
};
