#pragma once

#include <QString>
#include <QUrl>
#include <functional>

/// The dialogs and programs the main window's commands open that live elsewhere: each is a
/// function set by the part of the program that provides it (at start-up, in the main routine).
/// A command whose function is not set tells the user that the function is not available.
struct MainServices
{
    std::function<void()> MostraImpostazioni;
    std::function<void()> MostraInfoSistema;
    /// The dataset browser on a work folder (empty without an open case).
    std::function<void(const QString& folder)> MostraDBBrowser;
    std::function<void()> MostraAbout;
    /// The base-text editor on a file.
    std::function<void(const QString& file)> MostraModificaTestiBase;
    /// Asks for a new base text; returns its path, or empty.
    std::function<QString()> MostraSelezioneTestoBase;
    /// The weighting-criteria table: empty for the criteria themselves, else a scheme file.
    std::function<void(const QString& scheme)> MostraTabellaCriteriSuperfici;
    std::function<void()> MostraTabellaComuni;
    std::function<void()> MostraTabellaServitu;
    std::function<void()> MostraTabellaAltraDocumentazione;
    std::function<void()> MostraTabellaVincoli;
    std::function<void()> MostraTabellaProfessionisti;
    /// The support-ticket wizard.
    std::function<void()> MostraAssistenza;
    /// Asks the consent for remote assistance and starts the assistance program.
    std::function<void()> AvviaAssistenzaRemota;
    /// The technicians table takes the companion's exchange file (no case window is active).
    std::function<void()> ImportaProfessionistiDaZeltStudioTecnico;
    /// Opens a web page in the browser; false when nothing could open it.
    std::function<bool(const QUrl& url)> ApriPaginaWeb;
};

/// The program's services (process-wide).
MainServices& mainServices();
