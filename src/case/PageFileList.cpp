/*
 * Keeps name and path pairs in a two-column model that the view owns, with the path also set as
 * the name's tool tip. Names and paths are read back by row number, and the title is held only in
 * the model's header.
 */
#include "case/PageFileList.h"

#include "case/PageGrid.h"

#include <QHeaderView>
#include <QStandardItemModel>

PageFileList::PageFileList(QWidget* parent)
    : QTableView(parent)
    , m_model(new QStandardItemModel(0, 2, this))
{
    m_model->setHorizontalHeaderLabels({ QStringLiteral("Nome del file"), QStringLiteral("Percorso") });
    setModel(m_model);
    // Must follow setModel(): before it the header has no section to hide.
    setColumnHidden(1, true);
    setUpPageList(this);
}

PageFileList::~PageFileList() = default;

QString PageFileList::title() const { return m_model->headerData(0, Qt::Horizontal).toString(); }

void PageFileList::setTitle(const QString& title) { m_model->setHeaderData(0, Qt::Horizontal, title); }

// removeRows() keeps the header labels; the model's clear() would drop the title with the rows.
void PageFileList::clearFiles() { m_model->removeRows(0, m_model->rowCount()); }

void PageFileList::appendFile(const QString& name, const QString& path)
{
    auto* nameItem = new QStandardItem(name);
    nameItem->setToolTip(path);
    m_model->appendRow({ nameItem, new QStandardItem(path) });
}

int PageFileList::fileCount() const { return m_model->rowCount(); }

// A row outside the list gives an invalid index and so an empty text.
QString PageFileList::fileName(int row) const { return m_model->data(m_model->index(row, 0)).toString(); }

QString PageFileList::filePath(int row) const { return m_model->data(m_model->index(row, 1)).toString(); }

void PageFileList::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    paintEmptyListText(this);
}
