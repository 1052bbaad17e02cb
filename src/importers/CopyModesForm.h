#pragma once

#include "frame/CaseDocumentImportTarget.h"
#include "importers/core/CaseDocumentCopy.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

/// The part the dialogs of the copy from another case document and of the sibling imports
/// share: one combo `cxComboBox` + section per section with its copy mode, the optional document
/// path with its ellipsis button, "OK" and "Annulla", and the copy itself. Each dialog lays out
/// its controls in its own form and hands them over with attachButtons() and attachDocumentPath().
class CopyModesForm : public QDialog
{
    Q_OBJECT

public:
    explicit CopyModesForm(const CaseDocumentImportTarget& target);
    ~CopyModesForm() override;

    /// The copy mode of every combo, by its name without "cxComboBox".
    casecopy::Modes modes() const;
    /// The combo `cxComboBox` + \a key, or null.
    QComboBox* combo(const QString& key) const;
    QPushButton* okButton() const { return m_ok; }
    /// The chosen document (the path edit's text).
    QString documentPath() const;

protected:
    /// Takes the form's "OK" \a ok and "Annulla" \a cancel (which rejects) and gives every
    /// control the shared key and wheel handlers: call it once the form's controls are set up.
    void attachButtons(QPushButton* ok, QPushButton* cancel);
    /// Takes the read-only path edit \a path and its ellipsis button \a browse, which opens the
    /// file dialog in \a folder (when it exists) with \a filter; a chosen document that is not the
    /// case's own enables "OK".
    void attachDocumentPath(QLineEdit* path, QToolButton* browse, const QString& folder,
        const QString& filter, const QString& defaultSuffix);

    /// Runs \a copy once to check it, asks about values that would be cut, then runs it to copy,
    /// with the progress on the main window's bar (\a steps steps) and the hourglass; shows the
    /// closing message. False when the user declined (the dialog stays open).
    bool runCopy(
        const std::function<casecopy::CopyOutcome(casecopy::Destination&, casecopy::Pass)>& copy, int steps);

    /// The "OK" of a dialog with a document path: unpacks the chosen document into a work folder
    /// of its own, runs runCopy() on it with \a copy and closes the dialog; the folder is removed
    /// afterwards, also after a failure.
    void copyFromDocument(const std::function<casecopy::CopyOutcome(
                              const QString& folder, casecopy::Destination&, casecopy::Pass)>& copy,
        int steps);

    const CaseDocumentImportTarget& target() const { return m_target; }

private:
    void chooseDocument();

    CaseDocumentImportTarget m_target;
    QLineEdit* m_path = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_folder;
    QString m_filter;
    QString m_defaultSuffix;
};

/// True when \a chosen names the document \a own: the same text, or the same file once links
/// and relative parts are resolved.
bool isSameDocument(const QString& chosen, const QString& own);

/// The work folder of a document unpacked by the case container, removed with the object.
class UnpackedDocument
{
public:
    UnpackedDocument() = default;
    ~UnpackedDocument();
    UnpackedDocument(const UnpackedDocument&) = delete;
    UnpackedDocument& operator=(const UnpackedDocument&) = delete;

    /// Unpacks \a document into a fresh work folder (never the case's own); false with the
    /// container's message in \a error.
    bool open(const QString& document, QString* error);
    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
};
