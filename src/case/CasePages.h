#pragma once

#include <QList>

class CasePage;
class QWidget;

/// Creates the pages of the case window, unbound, each a child of \a parent; the window puts each
/// page into the tab sheet its tabSheetName() names and binds it once the case is loaded.
QList<CasePage*> createCasePages(QWidget* parent = nullptr);
