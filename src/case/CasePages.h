#pragma once

#include <QList>
#include <QString>
#include <functional>

class CasePage;
class QWidget;

/// Where a page is created: the parent for the page of the tab sheet named.
using PageParent = std::function<QWidget*(const QString& tabSheet)>;

/// Creates one page of each kind that exists, each with the parent \a parentOf gives for its
/// tab sheet (CasePage::tabSheetName()); the case window creates each page inside its tab
/// sheet, so that the page is polished once, where it lives. A tab sheet without a page stays
/// empty.
QList<CasePage*> createCasePages(const PageParent& parentOf);
/// The same, every page with \a parent as parent.
QList<CasePage*> createCasePages(QWidget* parent = nullptr);
