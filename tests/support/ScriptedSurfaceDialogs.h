#pragma once

#include "case/Formula.h"
#include "case/Superfici.h"
#include "platform/dataset/DataSet.h"

#include <QList>
#include <QStringList>
#include <functional>

/// The commercial-surface dialogs, scripted for the life of the object (link case to use it):
/// - the list picker records what it offered and answers \c pick;
/// - the formula dialog saves \c formula into the row and returns \c formulaValue;
/// - the criteria table records its use and runs \c criteria on the surface rows, if set;
/// - the surface dialog records what it was given and returns \c surfacesResult with the total
///   \c surfacesTotal.
class ScriptedSurfaceDialogs final : public SuperficiDialogsSeam
{
public:
    struct CriteriaUse
    {
        dataset::DataSet* superfici = nullptr;
        bool lMultiCheck = false;
        QString cNomeSchema;
    };

    ScriptedSurfaceDialogs() { m_previous = SuperficiDialogsSeam::setInstance(this); }
    ~ScriptedSurfaceDialogs() override { SuperficiDialogsSeam::setInstance(m_previous); }
    ScriptedSurfaceDialogs(const ScriptedSurfaceDialogs&) = delete;
    ScriptedSurfaceDialogs& operator=(const ScriptedSurfaceDialogs&) = delete;

    int SelezionaDaElenco(const QStringList& items, const QString& caption, QWidget*) override
    {
        offered << items;
        captions << caption;
        return pick;
    }
    double MostraFormula(const QString& cCampo, FormulaRecord& record, double, QWidget*) override
    {
        fields << cCampo;
        record.storeField(QStringLiteral("FORMULA") + cCampo, formula);
        return formulaValue;
    }
    bool MostraTabellaCriteriSuperfici(
        dataset::DataSet* superfici, bool lMultiCheck, const QString& cNomeSchema, QWidget*) override
    {
        criteriaUses << CriteriaUse { superfici, lMultiCheck, cNomeSchema };
        return criteria && superfici ? criteria(*superfici) : false;
    }
    bool MostraSuperfici(const SurfaceCaseLinks& fPraticaForm, double& nTotale, QWidget*) override
    {
        surfacesLinks << fPraticaForm;
        surfacesTotalsIn << nTotale;
        if (surfacesResult)
            nTotale = surfacesTotal;
        return surfacesResult;
    }

    int pick = -1;
    QStringList offered;
    QStringList captions;
    QString formula;
    double formulaValue = 0;
    QStringList fields;
    QList<CriteriaUse> criteriaUses;
    std::function<bool(dataset::DataSet&)> criteria;
    bool surfacesResult = false;
    double surfacesTotal = 0;
    QList<SurfaceCaseLinks> surfacesLinks;
    QList<double> surfacesTotalsIn;

private:
    SuperficiDialogsSeam* m_previous = nullptr;
};
