#pragma once

#include <QList>
#include <QString>
#include <QTableView>
#include <functional>

namespace dataset {
class DataSet;
class DataSetModel;
}

/// Sets up \a view as the case pages' read-only lists look and behave (whole rows selected, several
/// at a time; one text line a row; the last column takes the remaining width; Tab leaves the list).
void setUpPageList(QTableView* view);

/// The hint a list shows while it has no rows (the component text "Nessun record inserito. Premere
/// il pulsante Appendi [+]."); empty while it has rows or no model.
QString emptyListText(const QAbstractItemView* view);
/// Draws emptyListText() at the top of \a view's viewport; call from the view's paintEvent().
void paintEmptyListText(QAbstractItemView* view);

/// The list of a page's dataset (a grid of the case window, e.g. `cxGridIMMOBILI`): a table view
/// over a DataSetModel whose current row follows the dataset's cursor both ways. Rows are
/// read-only in the list (the page's detail group edits the current record) and may be selected
/// several at a time.
class PageGrid : public QTableView
{
    Q_OBJECT

public:
    /// One column: the field it shows, its title, its width in pixels (0: fitted) and, where the
    /// column shows a composed text, the function that gives the text of a view row.
    struct Column
    {
        QString field;
        QString title;
        int width = 0;
        std::function<QString(int row)> text {};
    };

    explicit PageGrid(QWidget* parent = nullptr);
    ~PageGrid() override;

    dataset::DataSetModel* dataSetModel() const { return m_model; }

    /// Lists \a dataSet with \a columns; the last column takes the remaining width.
    void setDataSet(dataset::DataSet* dataSet, const QList<Column>& columns);
    /// The text shown in \a column of view row \a row.
    QString displayText(int row, int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    dataset::DataSetModel* m_model = nullptr; // a child
    QList<Column> m_columns;
};
