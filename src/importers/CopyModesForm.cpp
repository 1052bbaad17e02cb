/*
 * Drives a copy into the case in two passes over the same callback: a check that collects errors,
 * unconvertible values and values to be cut, then the pass that applies the changes.
 * copyFromDocument unpacks the chosen document, passes its folder on through runCopy and closes
 * the dialog unless the user declined. A derived form must call attachButtons, and
 * attachDocumentPath if it has a path, before the user can act, because the handlers use the
 * pointers stored there. UnpackedDocument owns the temporary folder and removes it on destruction.
 */
#include "importers/CopyModesForm.h"

#include "frame/FileDialogs.h"
#include "frame/MethodsGenerali.h"
#include "frame/core/CaseFolder.h"
#include "frame/core/RoutFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/WaitCursor.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr QLatin1String kComboPrefix("cxComboBox");

/// Shows the main window's progress bar with \a steps steps for the life of the object.
class ProgressShown
{
public:
    ProgressShown(QProgressBar* bar, int steps)
        : m_bar(bar)
    {
        if (!m_bar)
            return;
        m_bar->setRange(0, steps);
        m_bar->setValue(0);
        m_bar->show();
    }
    ~ProgressShown()
    {
        if (!m_bar)
            return;
        m_bar->setValue(0);
        m_bar->hide();
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

    void step()
    {
        // Steps beyond the maximum have no effect, so a copy that reports more steps than
        // announced leaves the bar full.
        if (m_bar)
            m_bar->setValue(qMin(m_bar->maximum(), m_bar->value() + 1));
    }

private:
    QProgressBar* m_bar;
};

} // namespace

CopyModesForm::CopyModesForm(const CaseDocumentImportTarget& target)
    : QDialog(target.parent)
    , m_target(target)
{
}

CopyModesForm::~CopyModesForm() = default;

void CopyModesForm::attachButtons(QPushButton* ok, QPushButton* cancel)
{
    m_ok = ok;
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    MethodsGenerali::installHandlers(this, MethodsGenerali::Handler::Keys | MethodsGenerali::Handler::Wheel);
}

void CopyModesForm::attachDocumentPath(QLineEdit* path, QToolButton* browse, const QString& folder,
    const QString& filter, const QString& defaultSuffix)
{
    m_path = path;
    m_folder = folder;
    m_filter = filter;
    m_defaultSuffix = defaultSuffix;
    connect(browse, &QToolButton::clicked, this, &CopyModesForm::chooseDocument);
}

casecopy::Modes CopyModesForm::modes() const
{
    casecopy::Modes modes;
    for (const QComboBox* box : findChildren<QComboBox*>()) {
        // The section key is the rest of the object name, so renaming a combo in the form changes
        // the key in the returned modes. A combo without a selection has index -1 and counts as
        // mode 0.
        if (box->objectName().startsWith(kComboPrefix))
            modes.insert(box->objectName().mid(kComboPrefix.size()),
                casecopy::CopyMode(qBound(0, box->currentIndex(), 2)));
    }
    return modes;
}

QComboBox* CopyModesForm::combo(const QString& key) const
{
    return findChild<QComboBox*>(kComboPrefix + key);
}

QString CopyModesForm::documentPath() const { return m_path ? m_path->text() : QString(); }

void CopyModesForm::chooseDocument()
{
    FileDialogRequest request;
    request.folder = QFileInfo(m_folder).isDir() ? m_folder : QString();
    request.filter = m_filter;
    request.defaultSuffix = m_defaultSuffix;
    request.parent = this;
    const QString chosen = FileDialogSeam::instance().getOpenFileName(request);
    // Cancelling the file dialog keeps the earlier path and the state of OK.
    if (chosen.isEmpty())
        return;
    m_path->setText(chosen);
    m_ok->setEnabled(QFileInfo(chosen).isFile() && !isSameDocument(chosen, m_target.caseDocument));
}

bool CopyModesForm::runCopy(
    const std::function<casecopy::CopyOutcome(casecopy::Destination&, casecopy::Pass)>& copy, int steps)
{
    casecopy::Destination destination;
    destination.dataSets = m_target.dataSets;
    destination.caseFolder = m_target.caseFolder;
    destination.fieldRules = m_target.fieldRules;
    destination.propertyHandlers = m_target.propertyHandlers;

    casecopy::CopyOutcome checked;
    {
        // The inner block restores the cursor before the messages below are shown.
        WaitCursor cursor;
        checked = copy(destination, casecopy::Pass::Check);
    }
    // The result true lets the dialog close, also after an error; only a declined question returns
    // false.
    if (!checked.error.isEmpty()) {
        MostraErrore(checked.error);
        return true;
    }
    if (!checked.unconvertible.isEmpty()) {
        // The list stops after 20 values; with 25 the last five are not shown.
        MostraErrore(
            QStringLiteral("I seguenti valori non possono essere copiati nei campi della pratica:\r\n- ")
            + checked.unconvertible.mid(0, 20).join(QStringLiteral("\r\n- ")));
        return true;
    }
    if (!checked.cut.isEmpty()
        && !ChiediOkAnnulla(casecopy::cutValuesQuestion(checked.cut), MessageButton::Cancel))
        return false;

    casecopy::CopyOutcome outcome;
    {
        // The progress bar and the hourglass are both gone before the closing message. The advance
        // callback refers to this local object, so it must not be called after the block.
        ProgressShown progress(m_target.progressBar, steps);
        destination.advance = [&progress] { progress.step(); };
        WaitCursor cursor;
        outcome = copy(destination, casecopy::Pass::Apply);
    }
    // Tested before the error, because a copy that failed halfway may already have changed files.
    if (outcome.filesChanged && m_target.workFolderChanged)
        m_target.workFolderChanged();
    if (!outcome.error.isEmpty())
        MostraErrore(outcome.error);
    else if (!outcome.attachmentsNotCopied.isEmpty())
        MostraErrore(casecopy::completionMessage(outcome));
    else
        MostraMessaggio(casecopy::completionMessage(outcome));
    return true;
}

void CopyModesForm::copyFromDocument(
    const std::function<casecopy::CopyOutcome(const QString& folder, casecopy::Destination&, casecopy::Pass)>&
        copy,
    int steps)
{
    // Lives until this function returns, so the folder is there for both passes and is removed on
    // each way out.
    UnpackedDocument source;
    QString error;
    if (!source.open(documentPath(), &error)) {
        MostraErrore(error);
        reject();
        return;
    }
    const bool done = runCopy([&](casecopy::Destination& destination,
                                  casecopy::Pass pass) { return copy(source.folder(), destination, pass); },
        steps);
    if (done)
        accept();
}

bool isSameDocument(const QString& chosen, const QString& own)
{
    if (own.isEmpty())
        return false;
    if (chosen == own)
        return true;
    const QString a = QFileInfo(chosen).canonicalFilePath();
    const QString b = QFileInfo(own).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so two missing files do not
    // count as the same document.
    return !a.isEmpty() && a == b;
}

UnpackedDocument::~UnpackedDocument()
{
    // The folder name is empty when nothing was unpacked, and then there is nothing to remove.
    if (!m_folder.isEmpty())
        casefolder::removeWorkFolder(m_folder);
}

bool UnpackedDocument::open(const QString& document, QString* error)
{
    const QString refused = QStringLiteral("Impossibile aprire il documento ") + document;
    if (!QFileInfo(document).isFile()) {
        if (error)
            *error = refused;
        return false;
    }
    TRoutFileForm container;
    QString message;
    QString detail;
    m_folder = container.Apri(document, true, &message, &detail);
    if (m_folder.isEmpty() && error)
        *error = detail.isEmpty() ? message : message + QStringLiteral(": ") + detail;
    return !m_folder.isEmpty();
}
