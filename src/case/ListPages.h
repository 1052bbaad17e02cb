#pragma once

#include <QList>
#include <QString>
#include <functional>

class CasePage;
class QWidget;

/// The thirteen list pages of the case window (cadastral documents, urban planning, deeds,
/// certifications, other documentation, easements, constraints, photos, site visits and the
/// four further analyses), in page order, unbound, owned by \a parent.
QList<CasePage*> createListPages(QWidget* parent = nullptr);
struct CasePageMaker;
/// The makers of the thirteen list pages, in page order.
QList<CasePageMaker> listPageMakers();
/// The same, each page with the parent \a parentOf gives for its tab sheet.
QList<CasePage*> createListPages(const std::function<QWidget*(const QString& tabSheet)>& parentOf);
