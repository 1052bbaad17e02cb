#pragma once

#include <QString>
#include <functional>

class QImage;
class QWidget;

/// The dialogs of other subsystems that the main window's commands open, given to the main window
/// by the program's composition root (src/app). A command whose entry is empty tells the user
/// that the function is not available.
struct MainServices
{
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
    /// The technicians table takes the companion's exchange file (no case window is active).
    std::function<void()> ImportaProfessionistiDaZeltStudioTecnico;
    /// The picture viewer, for the settings dialog's letterhead logo.
    std::function<void(const QImage& picture, QWidget* parent)> MostraViewImg;
};
