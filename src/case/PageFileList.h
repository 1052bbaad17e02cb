#pragma once

#include <QString>
#include <QTableView>

class QStandardItemModel;

/// A list of files of the case's work folder that belong to the page: the attachments of the
/// current record (`cxGridSOGALLEGATI`) or the document register (`cxGridREGISTRODOCUMENTI`).
/// It is not bound to a dataset: the case window fills it. Column 0 holds the name shown and
/// column 1, hidden, the file's full path.
class PageFileList : public QTableView
{
    Q_OBJECT
    /// The caption of the name column.
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    explicit PageFileList(QWidget* parent = nullptr);
    ~PageFileList() override;

    QString title() const;
    void setTitle(const QString& title);

    QStandardItemModel* fileModel() const { return m_model; }

    void clearFiles();
    void appendFile(const QString& name, const QString& path);
    int fileCount() const;
    QString fileName(int row) const;
    QString filePath(int row) const;

protected:
    /// Without files the list shows the empty-list hint (paintEmptyListText()).
    void paintEvent(QPaintEvent* event) override;

private:
    QStandardItemModel* m_model = nullptr;
};
