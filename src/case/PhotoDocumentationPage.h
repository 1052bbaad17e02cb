#pragma once

#include "case/ListPage.h"

class QLabel;

/// The photo documentation page: the list page of `ClientDataSetDOCFOTO` with the box of the
/// current row's photo, `cxImageDOCFOTO`, a QLabel whose picture the case window sets.
class PhotoDocumentationPage : public ListPage
{
    Q_OBJECT

public:
    explicit PhotoDocumentationPage(QWidget* parent = nullptr);

    QLabel* photo() const { return m_photo; }

private:
    QLabel* m_photo = nullptr;
};
