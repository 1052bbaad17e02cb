#pragma once

#include "platform/companion/CompanionLink.h"

#include <QString>
#include <QWidget>

class QMdiSubWindow;

/// What the main window needs of a case window, the MDI child that holds one open case.
///
/// The main window creates the window (through the factory it was given, with a CaseContext), sets
/// cArchivioPath, cNomeFilePraticaKR and the caption, puts it into its MDI area and calls
/// InizializzaDocumento(). It saves the case with SalvaTutto() and, after packing the work
/// folder, ApriTutto(); it forwards its commands with Trafficator(). The window knows nothing of
/// the main window: it asks for a save with saveRequested() and says it is built with
/// documentReady().
///
/// This class also carries the life of every case window:
/// - a window counts as open (the main window's `nMdiChilds`) from its creation until a close
///   goes through;
/// - closing asks "Salvare le modifiche a <name>?" (Yes, No, Cancel) while the case is modified;
///   Yes asks for a save and keeps the window open when that save did not complete (the case then
///   stays modified); No closes without saving; Cancel keeps the window open;
/// - the destructor deletes the work folder when nothing is left unsaved (never changed, saved,
///   or closed with No); a window destroyed with unsaved changes keeps its folder and tells the
///   user where it is.
///
/// InizializzaDocumento(), ApriTutto() and SalvaTutto() report failures by throwing an exception
/// derived from std::exception whose what() is the Italian message in UTF-8.
class CaseWindow : public QWidget
{
    Q_OBJECT

public:
    /// The case window's actions are numbered from 1 to kNumeroAzioni.
    static constexpr int kNumeroAzioni = 54;

    explicit CaseWindow(QWidget* parent = nullptr);
    ~CaseWindow() override;

    /// The case's work folder, a numbered folder of `cTempPath`.
    QString cArchivioPath;
    /// The case document (".KR6") the window was opened from and is saved to.
    QString cNomeFilePraticaKR;
    /// The case changed since it was opened or last saved completely.
    bool lPraticaModificata = false;

    /// Wires the window and loads the case files of cArchivioPath (once, after creation).
    virtual void InizializzaDocumento() = 0;
    /// Loads every case file that is not loaded yet (after a save: nothing, and the views are
    /// refreshed).
    virtual void ApriTutto() = 0;
    /// Posts pending edits and writes every case dataset back into cArchivioPath.
    virtual void SalvaTutto() = 0;
    /// Posts every pending edit of the window's datasets.
    virtual void RegistraTuttiDataset() { }

    /// Runs action \a nAction (1 to kNumeroAzioni) with \a cFileName as its file name; any other
    /// number is ignored.
    void Trafficator(int nAction, const QString& cFileName = {});

    /// The companion program announced \a answer: its exchange file holds subjects to append
    /// (Answer::Subjects) or the technician that replaces the case's (Answer::Technician).
    virtual void ImportaDatiDaZeltStudioTecnico(companion::Answer answer) = 0;

    /// The MDI sub-window holding this window, or nullptr before it is put into the MDI area.
    QMdiSubWindow* mdiSubWindow() const;

    /// Asks, for a window about to be destroyed while its case is still modified (the program
    /// ends without the window having been closed), "Salvare le modifiche a <name>?" with OK and
    /// Cancel (Cancel the default), and asks for a save on OK.
    void FormDestroy();

    /// Closes the window as the user would (the question included); true when it closed.
    bool chiudi();
    /// True once a close went through (the window is about to be destroyed).
    bool isClosed() const { return m_closed; }

signals:
    /// Save the case into its document (through the save-as dialog with \a saveAs). Whoever saves
    /// does it before the signal returns and leaves lPraticaModificata true when the save did not
    /// complete; with nobody connected the case stays modified.
    void saveRequested(bool saveAs);
    /// The window is built and on screen after InizializzaDocumento(): the main window's cover
    /// panel may go.
    void documentReady();

protected:
    /// Runs action \a nAction, already checked to be in range.
    virtual void eseguiAzione(int nAction, const QString& cFileName) = 0;

    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closed = false;
};
