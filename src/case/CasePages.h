#pragma once

#include <QList>

class CasePage;
class QWidget;

/// Creates one page of each kind that exists, each with \a parent as parent; the case window puts
/// every page into the tab sheet it names (CasePage::tabSheetName()). A tab sheet without a page
/// stays empty.
QList<CasePage*> createCasePages(QWidget* parent = nullptr);
