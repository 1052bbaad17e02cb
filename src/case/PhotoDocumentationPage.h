#pragma once

#include "case/ListPage.h"

#include <QLabel>

/// The photo documentation page: the list page of `ClientDataSetDOCFOTO` with the box of the
/// current row's photo, `cxImageDOCFOTO`, which shows the photo at its own size.
class PhotoDocumentationPage : public ListPage
{
    Q_OBJECT

public:
    explicit PhotoDocumentationPage(QWidget* parent = nullptr);

    QLabel* photo() const { return m_photo; }
    /// Shows the photo file \a path (nothing for an empty path or a file that is no picture); the
    /// box's "photoFile" property names the file shown.
    void showPhoto(const QString& path);
    QWidget* detailDropTarget() const override { return m_photo; }

private:
    QLabel* m_photo = nullptr;
};
