/*
 * Holds the closing and clean-up steps shared by case windows, which turn on one flag,
 * lPraticaModificata. closeEvent() settles the flag with the user, and the destructor later reads
 * it to choose between deleting the work folder and keeping it. Saving is left to whoever is
 * connected to saveRequested(); the outcome is read back from the same flag once the signal
 * returns.
 */
#include "frame/CaseWindow.h"

#include "frame/core/MainCommands.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>

CaseWindow::CaseWindow(QWidget* parent)
    : QWidget(parent)
{
}

CaseWindow::~CaseWindow()
{
    if (cArchivioPath.isEmpty())
        return;
    // Unsaved work stays on disk: the user is told where to find it.
    if (lPraticaModificata) {
        const QString name = QFileInfo(cNomeFilePraticaKR).fileName();
        // The last four characters are cut as the extension: "Rossi.KR6" is shown as "Rossi", and
        // a shorter name as nothing.
        MostraMessaggio(QStringLiteral("Le modifiche a ")
            + (name.size() >= 4 ? name.left(name.size() - 4) : QString())
            + QStringLiteral(" non sono state salvate: i file della pratica restano nella cartella ")
            + QDir::toNativeSeparators(cArchivioPath));
        return;
    }
    EliminaCartella(cArchivioPath);
}

void CaseWindow::Trafficator(int nAction, const QString& cFileName)
{
    if (nAction < 1 || nAction > kNumeroAzioni)
        return;
    eseguiAzione(nAction, cFileName);
}

QMdiSubWindow* CaseWindow::mdiSubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool CaseWindow::chiudi()
{
    if (QMdiSubWindow* sub = mdiSubWindow())
        return sub->close();
    return close();
}

void CaseWindow::closeEvent(QCloseEvent* event)
{
    // Pending edits are posted before the flag is read, so that a save started below finds them in
    // the datasets.
    RegistraTuttiDataset();
    if (lPraticaModificata) {
        const int answer
            = ChiediSiNoAnnulla(maincommands::saveChangesQuestion(cNomeFilePraticaKR), MessageButton::Yes);
        if (answer == mrCancel) {
            event->ignore();
            return;
        }
        if (answer == mrYes) {
            // The save keeps the case modified when it wrote no document or left files out.
            emit saveRequested(false);
            if (lPraticaModificata) {
                event->ignore();
                return;
            }
        }
        // Reached after No as well as after a completed save; clearing the flag lets the
        // destructor delete the work folder.
        lPraticaModificata = false;
    }
    m_closed = true;
    event->accept();
}

void CaseWindow::FormDestroy()
{
    if (!lPraticaModificata)
        return;
    if (!ChiediOkAnnulla(maincommands::saveChangesQuestion(cNomeFilePraticaKR), MessageButton::Cancel))
        return;
    repaint();
    emit saveRequested(maincommands::isNewDocument(cNomeFilePraticaKR));
}
