#pragma once

#include "case/ListPage.h"

class QLabel;

/// The photo documentation page: the list page of `ClientDataSetDOCFOTO` with the photo of the
/// current row in `cxImageDOCFOTO`.
class PhotoDocumentationPage : public ListPage
{
    Q_OBJECT

public:
    explicit PhotoDocumentationPage(QWidget* parent = nullptr);

    QLabel* photo() const { return m_photo; }
    /// Shows the photo of the current row from the case folder \a caseFolder ("$DOC$" + the
    /// row's IDUNICO with three digits + ".JPG", the name found ignoring case), or clears the
    /// box when there is none.
    void showPhoto(const QString& caseFolder);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scalePhoto();

    QLabel* m_photo = nullptr;
    QPixmap m_pixmap;
};
