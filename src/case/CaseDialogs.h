#pragma once

#include <QString>

class QWidget;

namespace dataset {
class DataSet;
}

/// The one way the case window's actions open the long-text editor and the property search, so
/// that tests answer them instead of a person. The instance is process-wide; until another is
/// installed it shows the real dialogs (TVelEditorForm, TRicercaImmobileForm) modally.
class CaseDialogSeam
{
public:
    virtual ~CaseDialogSeam();

    /// The long-text editor titled \a cTitolo on \a cTesto: the text to keep (\a cTesto when
    /// cancelled or not editable).
    virtual QString velEditor(const QString& cTitolo, const QString& cTesto, bool lEditabile, QWidget* parent)
        = 0;
    /// The property search on \a immobili: true when a property was found, the dataset then
    /// standing on it.
    virtual bool ricercaImmobile(dataset::DataSet& immobili, QWidget* parent) = 0;

    static CaseDialogSeam& instance();
    /// Installs \a seam (not owned; nullptr puts the real dialogs back); returns the previous one.
    static CaseDialogSeam* setInstance(CaseDialogSeam* seam);
};

/// The long-text editor through the seam: \a cResult becomes the text to keep.
void MostraVelEditor(const QString& cTitolo, const QString& cTesto, bool lEditabile, QString& cResult,
    QWidget* parent = nullptr);

/// The property search through the seam.
bool MostraRicercaImmobile(dataset::DataSet& ClientDataSetTEMP, QWidget* parent = nullptr);
