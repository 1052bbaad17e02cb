#pragma once

#include <QList>
#include <QString>
#include <functional>

class CasePage;
struct QMetaObject;
class QWidget;

/// Where a page is created: the parent for the page of the tab sheet named.
using PageParent = std::function<QWidget*(const QString& tabSheet)>;

/// How the page of one tab sheet is made: its class (for lookups by class before it exists) and
/// its constructor.
struct CasePageMaker
{
    QString tabSheet;
    const QMetaObject* pageClass;
    std::function<CasePage*(QWidget* parent)> make;
};

/// The makers of every page that exists, in page order.
QList<CasePageMaker> casePageMakers();

/// Creates one page of each kind that exists, each with the parent \a parentOf gives for its
/// tab sheet (CasePage::tabSheetName()); the case window creates each page inside its tab
/// sheet, so that the page is polished once, where it lives. A tab sheet without a page stays
/// empty.
QList<CasePage*> createCasePages(const PageParent& parentOf);
/// The same, every page with \a parent as parent.
QList<CasePage*> createCasePages(QWidget* parent = nullptr);
