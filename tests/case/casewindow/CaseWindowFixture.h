#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

#include "case/Pratica.h"
#include "case/PraticaHost.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutFile.h"
#include "frame/core/Settaggi.h"
#include "support/ScriptedMessageBoxes.h"

/// A main window stand-in: saves like the main window's save command (datasets, archive, reload,
/// flag) unless a test scripts another outcome, and counts what the case window tells it.
class FakeHost final : public PraticaHost
{
public:
    SaveOutcome saveCase(TPraticaForm& form) override
    {
        ++saves;
        if (scripted)
            return *scripted;
        QString error;
        if (!form.SalvaTutto(&error) || !SalvaDocumento(form.cArchivioPath, form.cNomeFilePraticaKR, &error)) {
            lastError = error;
            form.ApriTutto();
            return SaveOutcome::Failed;
        }
        form.ApriTutto();
        form.lPraticaModificata = false;
        return SaveOutcome::Saved;
    }
    void caseWindowCreated(TPraticaForm&) override { ++nMdiChilds; }
    void caseWindowClosed(TPraticaForm&) override { --nMdiChilds; }
    void addToWindowList(TPraticaForm& form) override { windows.append(&form); }
    void removeFromWindowList(TPraticaForm& form) override { windows.removeAll(&form); }
    void hideCoverPanel() override { ++coverHidden; }

    std::optional<SaveOutcome> scripted;
    int saves = 0;
    int nMdiChilds = 0;
    int coverHidden = 0;
    QList<TPraticaForm*> windows;
    QString lastError;
};

/// A work path with an empty case in its folder "1", and the document path "Villa.KR6" beside it.
class CaseWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_savedTempPath = Settaggi::cTempPath;
        Settaggi::cTempPath = m_root.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(Settaggi::cTempPath));
        workFolder = QDir(Settaggi::cTempPath).filePath(QStringLiteral("1"));
        ASSERT_TRUE(QDir().mkpath(workFolder));
        ASSERT_TRUE(CreaPraticaVuota(workFolder, dataset::DataPacket {}));
        document = m_root.filePath(QStringLiteral("Villa.KR6"));
    }

    void TearDown() override
    {
        delete window.data();
        Settaggi::cTempPath = m_savedTempPath;
    }

    /// Creates and initialises a case window on \a folder (the fixture's folder when empty).
    TPraticaForm* open(const QString& folder = {}, QString* error = nullptr)
    {
        window = new TPraticaForm(&host);
        window->cArchivioPath = folder.isEmpty() ? workFolder : folder;
        window->cNomeFilePraticaKR = document;
        window->setWindowTitle(QStringLiteral("Villa"));
        QString message;
        const bool ok = window->InizializzaDocumento(&message);
        if (error)
            *error = message;
        return ok ? window.data() : nullptr;
    }

    /// A plain widget named \a name on the tab sheet \a tabSheet of the window, standing in for
    /// a control that a page would build.
    template <class W = QWidget>
    W* addControl(TPraticaForm& form, const char* tabSheet, const char* name)
    {
        auto* sheet = form.findChild<QWidget*>(QString::fromLatin1(tabSheet));
        auto* w = new W(sheet);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    /// Closes \a form as the user would and lets a window whose close was accepted go away.
    static void closeWindow(QWidget* form)
    {
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString fileText(const QString& name) const
    {
        QFile f(QDir(workFolder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    FakeHost host;
    ScriptedMessageBoxes boxes;
    QPointer<TPraticaForm> window;
    QString workFolder;
    QString document;

private:
    QTemporaryDir m_root;
    QString m_savedTempPath;
};
