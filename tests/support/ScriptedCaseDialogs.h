/*
 * Stands in as the case dialog seam while it lives, recording calls and answering from public
 * fields the test sets.
 */
#pragma once

#include "case/CaseDialogs.h"
#include "platform/dataset/DataSet.h"

#include <QList>
#include <QString>

/// Answers the long-text editor and the property search instead of a person.
class ScriptedCaseDialogs final : public CaseDialogSeam
{
public:
    struct Editor
    {
        QString title;
        QString text;
        bool editable;
    };

    ScriptedCaseDialogs() { m_previous = CaseDialogSeam::setInstance(this); }
    // Nested instances must be destroyed in reverse order.
    ~ScriptedCaseDialogs() override { CaseDialogSeam::setInstance(m_previous); }

    QString velEditor(const QString& title, const QString& text, bool editable, QWidget*) override
    {
        editors.append({ title, text, editable });
        // A null answer returns the text unchanged; an empty, non-null one replaces it.
        return editorAnswer.isNull() ? text : editorAnswer;
    }
    bool ricercaImmobile(dataset::DataSet& immobili, QWidget*) override
    {
        ++searches;
        // With foundId at 0 the search finds nothing, yet is counted.
        return foundId > 0 && immobili.locate(QStringLiteral("IDUNICO"), foundId);
    }

    QList<Editor> editors;
    QString editorAnswer;
    int searches = 0;
    int foundId = 0;

private:
    CaseDialogSeam* m_previous = nullptr;
};
