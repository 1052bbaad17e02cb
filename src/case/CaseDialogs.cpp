/*
 * Routes the long-text editor and the property search through one replaceable process-wide object,
 * so the two free functions show the real modal dialogs unless a substitute is installed. Each
 * real dialog lives on the stack for one call, and its outcome is read once exec() has returned.
 */
#include "case/CaseDialogs.h"

#include "case/RicercaImmobile.h"
#include "case/VelEditor.h"

#include <QApplication>

namespace {

class RealCaseDialogs final : public CaseDialogSeam
{
public:
    QString velEditor(
        const QString& cTitolo, const QString& cTesto, bool lEditabile, QWidget* parent) override
    {
        TVelEditorForm form(cTitolo, cTesto, lEditabile, parent ? parent : QApplication::activeWindow());
        form.exec();
        return form.cResult();
    }
    bool ricercaImmobile(dataset::DataSet& immobili, QWidget* parent) override
    {
        TRicercaImmobileForm form(immobili, parent ? parent : QApplication::activeWindow());
        form.exec();
        return form.lResult;
    }
};

RealCaseDialogs g_real;
CaseDialogSeam* g_seam = nullptr;

} // namespace

CaseDialogSeam::~CaseDialogSeam() = default;

// The choice is made at each call, so a newly installed seam serves the next dialog.
CaseDialogSeam& CaseDialogSeam::instance() { return g_seam ? *g_seam : g_real; }

CaseDialogSeam* CaseDialogSeam::setInstance(CaseDialogSeam* seam)
{
    // Null here means the real dialogs were in use; handing it back later restores them.
    CaseDialogSeam* previous = g_seam;
    g_seam = seam;
    return previous;
}

void MostraVelEditor(
    const QString& cTitolo, const QString& cTesto, bool lEditabile, QString& cResult, QWidget* parent)
{
    cResult = CaseDialogSeam::instance().velEditor(cTitolo, cTesto, lEditabile, parent);
}

bool MostraRicercaImmobile(dataset::DataSet& ClientDataSetTEMP, QWidget* parent)
{
    return CaseDialogSeam::instance().ricercaImmobile(ClientDataSetTEMP, parent);
}
