#pragma once

class TPraticaForm;

/// What a case window needs of the main window that holds it: the save command for that very
/// window, the counter of open case windows, the list of open windows and the cover panel.
/// Every member but saveCase() has an empty default, so a test host overrides what it checks.
class PraticaHost
{
public:
    /// How a save of one case window ended.
    enum class SaveOutcome {
        Saved, ///< the document was written with every file
        NotWritten, ///< no document was written (the save-as dialog was cancelled)
        FilesInUse, ///< written, but files in use were left out (`cFileInUso` lists them)
        Failed, ///< writing the datasets, the archive or its commit failed (already reported)
    };

    virtual ~PraticaHost() = default;

    /// Saves \a form's case (the main window's save command, aimed at that window: it switches
    /// to save-as for a "Nuovo documento" and clears the window's modified flag when a
    /// document was written).
    virtual SaveOutcome saveCase(TPraticaForm& form) = 0;

    /// A case window was created (the counter `nMdiChilds` + 1).
    virtual void caseWindowCreated(TPraticaForm& form) { static_cast<void>(form); }
    /// A case window really closes (the counter - 1).
    virtual void caseWindowClosed(TPraticaForm& form) { static_cast<void>(form); }
    /// Enters \a form in the list of open windows, with its caption as text.
    virtual void addToWindowList(TPraticaForm& form) { static_cast<void>(form); }
    /// Removes \a form's entry from the list of open windows.
    virtual void removeFromWindowList(TPraticaForm& form) { static_cast<void>(form); }
    /// Hides the cover panel shown while the window was being built.
    virtual void hideCoverPanel() { }
};
