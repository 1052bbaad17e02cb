// The buttons inside the case window's pages: each runs its command of the window.

#include "case/CaseDialogCommands.h"
#include "case/CasePage.h"
#include "case/Pratica.h"
#include "case/core/CaseControlNames.h"
#include "case/core/ChapterHelp.h"
#include "case/core/SmallDialogRules.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

/// Where a button's popup opens: at the lower left corner of the button.
QPoint belowLeft(const QObject* button)
{
    // The sender may be a QAction, which has no place on screen; the popup then opens at the mouse
    // pointer.
    const auto* widget = qobject_cast<const QWidget*>(button);
    return widget ? widget->mapToGlobal(widget->rect().bottomLeft()) : QCursor::pos();
}

} // namespace

void TPraticaForm::wirePageButtons(CasePage* page)
{
    // Both this call and the loop below add connections, so a page is to be wired once; a second
    // pass would run each command twice per click.
    attachPopups(page);
    const QList<PageCommand> commands = page->commands();
    for (const PageCommand& command : commands) {
        // The command is copied into the handler because the list it comes from ends with this
        // function.
        const auto run = [this, command] {
            // A dataset error must not travel through Qt's event loop.
            try {
                runPageCommand(command);
            } catch (const dataset::DataSetError& e) {
                MostraErrore(e.message());
            }
        };
        // The sender is either a button or an action; an object of another type stays unconnected.
        if (auto* button = qobject_cast<QAbstractButton*>(command.button))
            connect(button, &QAbstractButton::clicked, this, run);
        else if (auto* action = qobject_cast<QAction*>(command.button))
            connect(action, &QAction::triggered, this, run);
    }
}

void TPraticaForm::runPageCommand(const PageCommand& command)
{
    using Kind = PageCommand::Kind;
    // A case that did its work returns; a case that breaks out of the switch ends in the "not
    // available" message at the bottom.
    switch (command.kind) {
    case Kind::Help:
        // The help text is chosen by the object name of the button, so renaming a button changes
        // what it finds.
        MostraMessaggio(chapterhelp::helpText(command.button->objectName()));
        return;
    case Kind::DocumentsFolder:
        cxButtonIPORISORSEClick();
        return;
    case Kind::LongTextPopup: {
        // One menu serves all text boxes and does not store which one it was opened for; the focus
        // set here is what tells them apart.
        if (command.box)
            command.box->setFocus(Qt::PopupFocusReason);
        if (!PopupMenuMEMO) {
            PopupMenuMEMO = new QMenu(this);
            PopupMenuMEMO->setObjectName(u"PopupMenuMEMO"_s);
            QAction* editor = PopupMenuMEMO->addAction(u"Visualizza editor"_s);
            editor->setObjectName(u"Visualizzaeditor1"_s);
            editor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
            // The entry runs once the popup has closed, on the box that took the focus.
            connect(editor, &QAction::triggered, this, [this] {
                // The queued call returns to the event loop first, so the menu can close and the
                // focus settle before the command runs.
                QMetaObject::invokeMethod(
                    this, [this] { eseguiAzione(12, QString()); }, Qt::QueuedConnection);
            });
        }
        PopupMenuMEMO->popup(belowLeft(command.button));
        return;
    }
    case Kind::AdvancedEdit:
        modificaTestoCampo(command.dataSet, command.field, command.title);
        return;
    case Kind::Surface:
        cxDBButtonEditSUPERFICIEPropertiesButtonClick();
        return;
    case Kind::PictureAppend:
        ActionAppendiExecute(nullptr);
        return;
    case Kind::PictureDelete:
        ActionEliminaExecute(nullptr);
        return;
    case Kind::Operations:
        // The focus must move before popup(), because the menu picks its visible entries from the
        // focus and the active grid as it opens.
        if (command.box)
            command.box->setFocus(Qt::PopupFocusReason);
        operationsMenu()->popup(belowLeft(command.button));
        return;
    case Kind::Scanner:
        if (m_dialogCommands) {
            m_dialogCommands->cxButtonIPOSCANNERClick();
            return;
        }
        break;
    case Kind::UsufructuaryAge:
        if (m_dialogCommands) {
            m_dialogCommands->cxDBButtonEditETAPropertiesButtonClick();
            return;
        }
        break;
    case Kind::JoinedParcels:
        if (m_dialogCommands) {
            m_dialogCommands->cxDBButtonEditGRAFFATIPropertiesButtonClick();
            return;
        }
        break;
    case Kind::PropertyQuotas:
    case Kind::CaseQuotas:
        if (m_dialogCommands) {
            // Both kinds share one dialog; the flag is true for CaseQuotas and false for
            // PropertyQuotas.
            m_dialogCommands->cxDBButtonEditQUOTETESTOPropertiesButtonClick(command.kind == Kind::CaseQuotas);
            return;
        }
        break;
    case Kind::IdentityDocument:
        if (m_dialogCommands) {
            // Only the exact name PROFESSIONISTA leads to the first dialog; any other dataset
            // name, an empty one included, takes the second.
            if (command.dataSet == QLatin1String("PROFESSIONISTA"))
                m_dialogCommands->cxDBButtonEditTIPODOCPropertiesButtonClick();
            else
                m_dialogCommands->cxDBButtonEditTIPODOCCCFPropertiesButtonClick();
            return;
        }
        break;
    case Kind::RegularisationCosts:
        // The field name is mapped to an analysis number, and only a number above 0 opens the
        // dialog. A field that maps to 0 therefore ends in the "not available" message even when
        // the dialog commands exist.
        if (const int analysis = smalldialogs::analisiDelCampoCosti(command.field);
            m_dialogCommands && analysis > 0) {
            m_dialogCommands->cxDBButtonEditCOSTIREGOLARIZZAZIONEPropertiesButtonClick(analysis);
            return;
        }
        break;
    case Kind::PictureView:
        if (m_dialogCommands) {
            // The view button stands on the print options.
            m_dialogCommands->VisualizzaImmagine1Click(QLatin1String(casecontrols::cxTabSheetOPZIONISTAMPA));
            return;
        }
        break;
    case Kind::PlanningZone:
        if (m_dialogCommands) {
            m_dialogCommands->cxDBButtonEditZONAURBANISTICAPropertiesButtonClick();
            return;
        }
        break;
    }
    // A window built without its dialog commands has none of them.
    MostraFunzioneNonDisponibile();
}
