#pragma once

#include "frame/CaseWindow.h"
#include "frame/Main.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/pdf/QStringPrinter.h"
#include "platform/zip/ZipArchive.h"
#include "support/MinimalCaseWindow.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void initArdevoResources() { Q_INIT_RESOURCE(Ardevo); }

/// A case window that records what the main window asks of it.
class RecordingCaseWindow final : public CaseWindow
{
public:
    struct Call
    {
        int action;
        QString file;
        friend bool operator==(const Call&, const Call&) = default;
    };

    void InizializzaDocumento() override
    {
        ++inizializzato;
        emit documentReady();
    }
    void ApriTutto() override { ++apriTutto; }
    void SalvaTutto() override { ++salvaTutto; }
    void ImportaDatiDaZeltStudioTecnico(companion::Answer answer) override { companion << answer; }

    QList<Call> calls;
    QList<companion::Answer> companion;
    int inizializzato = 0;
    int apriTutto = 0;
    int salvaTutto = 0;

protected:
    void eseguiAzione(int nAction, const QString& cFileName) override
    {
        calls.append({ nAction, cFileName });
    }
};

/// A user with the installed defaults (the build's system tables; no base texts, so that a test
/// sees only the base texts it writes) copied into private folders, the main window created and
/// shown, and every dialog scripted.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initArdevoResources();
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(path("home"));
        m_env.set("HOME", path("home").toLocal8Bit());
        m_env.set("XDG_CONFIG_DIRS", path("etc/xdg").toLocal8Bit());
        m_env.set("XDG_CONFIG_HOME", path("home/.config").toLocal8Bit());
        m_env.set("XDG_DOCUMENTS_DIR", path("home/Documenti").toLocal8Bit());
        m_savedFormat = Settaggi::FormatSettings;
        Settaggi::FormatSettings.DecimalSeparator = QChar(',');
        Settaggi::FormatSettings.ThousandSeparator = QChar('.');
        resetGlobals();
        writeMachineFile();
    }

    void TearDown() override
    {
        // The window asks nothing more while the test ends.
        if (m_form) {
            for (CaseWindow* pratica : m_form->btnWindows())
                pratica->lPraticaModificata = false;
        }
        m_form.reset();
        resetGlobals();
        Settaggi::FormatSettings = m_savedFormat;
    }

    /// Whether \a path names one of the installed default base texts, which the program copies
    /// into the user's base-text folder when it starts.
    static bool isInstalledBaseText(const QString& path)
    {
        return QFileInfo::exists(ARDEVO_BINARY_DIR "/share/ardevo/testi/" + QFileInfo(path).fileName());
    }

    static void resetGlobals()
    {
        using namespace Settaggi;
        cBinPath.clear();
        cTempPath.clear();
        cTestiPath.clear();
        cDataPath.clear();
        cSystemPath.clear();
        cCommonPath.clear();
        cDocumentiPath.clear();
        lAmministratore = lUsaSkin = lArrotondaEuro = false;
        cFileInUso.clear();
    }

    /// The program folder: the build's system tables and an empty folder of base texts.
    QString programFolder()
    {
        const QString bin = path("bin");
        QDir().mkpath(bin + "/testi");
        QFile::link(ARDEVO_BINARY_DIR "/share/ardevo/system", bin + "/system");
        return bin;
    }

    void writeMachineFile(const QByteArray& extra = {})
    {
        const QByteArray text = "[Ardevo]\nBinPath=" + programFolder().toUtf8()
            + "\nTempPath=~/.cache/Velmora/Ardevo/Temp\n"
              "TestiPath=~/Testi\n"
              "DataPath=${XDG_DOCUMENTS_DIR}/Ardevo\n"
              "SystemPath=~/System\n"
            + extra;
        writeFile(path("etc/xdg/Velmora/Ardevo.conf"), text);
    }

    /// Creates and shows the main window (with \a arguments on its command line), with the case
    /// windows and services the test chose.
    TMainForm& form(const QStringList& arguments = {})
    {
        if (!m_form) {
            m_form = std::make_unique<TMainForm>(arguments);
            m_form->setCaseWindowFactory(m_caseWindows, m_caseEntryPoints);
            m_form->setServices(services);
            m_form->show();
            QApplication::setActiveWindow(m_form.get());
        }
        return *m_form;
    }

    /// The main window makes its case windows with \a factory, given \a entryPoints.
    void setCaseWindows(CaseWindowFactory factory, CaseContext entryPoints = {})
    {
        m_caseWindows = std::move(factory);
        m_caseEntryPoints = std::move(entryPoints);
        if (m_form)
            m_form->setCaseWindowFactory(m_caseWindows, m_caseEntryPoints);
    }

    /// Gives the main window the fixture's services as they are now.
    void applyServices()
    {
        if (m_form)
            m_form->setServices(services);
    }

    void useRecordingWindows()
    {
        setCaseWindows([](const CaseContext&) { return new RecordingCaseWindow; });
    }

    /// A new case in a minimal case window.
    MinimalCaseWindow* newCase()
    {
        form().btnNuovoClick();
        return qobject_cast<MinimalCaseWindow*>(form().casoAttivo());
    }

    /// Sets a text field of the general data, as typing it would.
    static void setDato(MinimalCaseWindow* pratica, const QString& field, const QString& value)
    {
        dataset::DataSet* dati = pratica->dataSet(QStringLiteral("DATI.XML"));
        dati->first();
        dati->edit();
        dati->fieldByName(field)->setAsString(value);
        dati->post();
    }

    /// The general-data field \a field as stored in the document \a document.
    QString datoNelDocumento(const QString& document, const QString& field);

    /// The recent-documents items, as the "&File" menu shows them when it opens.
    QList<QAction*> recentItems()
    {
        emit form().menuBar()->actions().first()->menu()->aboutToShow();
        return form().vociDocumentiRecenti();
    }

    QAction* action(const char* name) { return form().azione(QString::fromLatin1(name)); }

    QString path(const QString& rel) const { return m_dir.filePath(rel); }
    QString dataPath() const { return path("home/Documenti/Ardevo"); }
    QString workPath() const { return path("home/.cache/Velmora/Ardevo/Temp"); }
    QStringList workFolders() const
    {
        return QDir(workPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    static void writeFile(const QString& file, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir m_dir;
    ScopedEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    ScriptedFileDialogs m_dialogs;
    ScriptedInputBox m_input;
    RecordingShellOpen m_shell;
    /// The services the main window gets (applyServices() after changing them once it exists).
    MainServices services;
    CaseWindowFactory m_caseWindows = [](const CaseContext&) { return new MinimalCaseWindow; };
    CaseContext m_caseEntryPoints;
    std::unique_ptr<TMainForm> m_form;
    Settaggi::TFormatSettings m_savedFormat;
};

inline QString MainWindowFixture::datoNelDocumento(const QString& document, const QString& field)
{
    QTemporaryDir unpacked;
    QString error;
    if (!zipfile::extractArchive(document, unpacked.path(), nullptr, &error))
        return QStringLiteral("<") + error + QStringLiteral(">");
    dataset::DataSet dati;
    dati.loadFromFile(unpacked.filePath(QStringLiteral("DATI.XML")));
    dati.first();
    return dati.fieldByName(field)->asString();
}
