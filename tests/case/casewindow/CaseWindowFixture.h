#pragma once

#include "case/CasePage.h"
#include "case/Pratica.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutFile.h"
#include "frame/core/Settaggi.h"
#include "frame/mainwindow/MainWindowFixture.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "support/ScriptedMessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

/// The main window of a user with the installed defaults, opening its cases in the full case
/// window.
class CaseWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        setCaseWindows([](const CaseContext& context) { return new TPraticaForm(context); });
    }

    /// A new case ("Nuovo documento") in its case window.
    TPraticaForm* newCase()
    {
        form().btnNuovoClick();
        return qobject_cast<TPraticaForm*>(form().casoAttivo());
    }

    /// \a document opened through the open dialog; null when the main window refused it.
    TPraticaForm* openDocument(const QString& document)
    {
        m_dialogs.answerOpen(document);
        return qobject_cast<TPraticaForm*>(form().btnApriClick(action("btnApri")));
    }

    /// Saves \a pratica as \a document through the save-as dialog.
    bool saveAs(TPraticaForm* pratica, const QString& document)
    {
        m_dialogs.answerSave(document);
        return form().btnSalvaClick(pratica, true);
    }

    /// Closes \a pratica as the user would and lets a window whose close went through go away.
    static void closeWindow(CaseWindow* pratica)
    {
        pratica->chiudi();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString fileText(const QString& folder, const QString& name)
    {
        QFile f(QDir(folder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    static void setText(dataset::DataSet* ds, const char* field, const QVariant& value)
    {
        ds->edit();
        ds->fieldByName(QString::fromLatin1(field))->setValue(value);
        if (ds->state() != dataset::DataSetState::Browse)
            ds->post();
    }

    static void appendRecord(
        dataset::DataSet* ds, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        ds->append();
        for (const auto& [field, value] : values)
            ds->fieldByName(QString::fromLatin1(field))->setValue(value);
        ds->post();
    }

    static QStringList column(dataset::DataSet* ds, const char* field)
    {
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next())
            out << ds->fieldByName(QString::fromLatin1(field))->asString();
        return out;
    }

    QString villa() const { return dataPath() + QStringLiteral("/Villa.KR6"); }
};

/// A case window with its pages and without a main window, on an empty case in folder "1" of a
/// private work path; the tests load it (InizializzaDocumento()) and reach the controls through
/// the pages' typed members.
class CaseWindowRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_savedTempPath = Settaggi::cTempPath;
        Settaggi::cTempPath = m_root.filePath(QStringLiteral("work"));
        workFolder = QDir(Settaggi::cTempPath).filePath(QStringLiteral("1"));
        ASSERT_TRUE(QDir().mkpath(workFolder));
        ASSERT_TRUE(CreaPraticaVuota(workFolder, dataset::DataPacket {}));
        window = new TPraticaForm;
        window->cArchivioPath = workFolder;
        window->cNomeFilePraticaKR = m_root.filePath(QStringLiteral("Villa.KR6"));
    }

    void TearDown() override
    {
        if (window)
            window->lPraticaModificata = false;
        delete window.data();
        Settaggi::cTempPath = m_savedTempPath;
    }

    ScriptedMessageBoxes boxes;
    QPointer<TPraticaForm> window;
    QString workFolder;

private:
    QTemporaryDir m_root;
    QString m_savedTempPath;
};
