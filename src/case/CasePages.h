#pragma once

#include <QList>

class CasePage;
class QWidget;

/// Every page of the case window's page control, unbound, owned by \a parent; the window puts
/// each into the tab sheet its tabSheetName() names.
QList<CasePage*> createCasePages(QWidget* parent = nullptr);
