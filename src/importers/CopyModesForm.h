#pragma once

#include "frame/CaseDocumentImportTarget.h"
#include "importers/core/CaseDocumentCopy.h"

#include <QDialog>
#include <QList>
#include <functional>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

/// The part the dialogs of the copy from another case document and of the sibling imports
/// share: one combo per section with its copy mode (every combo at "SOVRASCRIVI" when shown),
/// the optional document path with its ellipsis button, "OK" and "Annulla", and the copy itself.
class CopyModesForm : public QDialog
{
    Q_OBJECT

public:
    /// The items of a combo: two ("NON COPIARE", "SOVRASCRIVI") or three (with "AGGIUNGI"), with
    /// or without " I" before "DATI"; the properties' combo has its own overwrite text.
    enum class Items { Two, TwoWithArticle, Three, ThreeWithArticle, Properties };

    CopyModesForm(const CaseDocumentImportTarget& target, const QString& caption);
    ~CopyModesForm() override;

    /// The copy mode of every combo, by its name without "cxComboBox".
    casecopy::Modes modes() const;
    /// The combo `cxComboBox` + \a key, or null.
    QComboBox* combo(const QString& key) const;
    QPushButton* okButton() const { return m_ok; }
    /// The chosen document (the path edit's text).
    QString documentPath() const;

protected:
    /// A group box titled \a title with a form layout, added to the dialog.
    QFormLayout* addGroup(const QString& title, QVBoxLayout* into = nullptr);
    void addCombo(QFormLayout* group, const QString& key, const QString& label, Items items);
    /// The combos of the sections \a keys ("SOGGETTI", "LEGALE", ...), each with its label and
    /// items.
    void addCombos(QFormLayout* group, const QStringList& keys);
    /// The read-only path edit `cxButtonEditPATHDOCUMENTO` with its ellipsis button, which opens
    /// the file dialog in \a folder (when it exists) with \a filter; a chosen document that is
    /// not the case's own enables "OK".
    void addDocumentPath(const QString& folder, const QString& filter, const QString& defaultSuffix);
    /// Adds "OK" and "Annulla" at the bottom ("OK" starts disabled) and gives every control the
    /// shared key and wheel handlers: call it once the dialog's controls are made.
    void addButtons();
    QVBoxLayout* mainLayout() const { return m_layout; }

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
    QVBoxLayout* m_layout = nullptr;
    QList<QComboBox*> m_combos;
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
