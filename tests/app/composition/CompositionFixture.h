#pragma once

#include "app/Composition.h"
#include "case/Pratica.h"
#include "frame/mainwindow/MainWindowFixture.h"

/// The main window as the program builds it (composition::createMainWindow()), for a user with
/// the installed defaults.
class Composition : public MainWindowFixture
{
protected:
    TMainForm& program()
    {
        if (!m_form) {
            m_form = composition::createMainWindow({});
            m_form->show();
            QApplication::setActiveWindow(m_form.get());
        }
        return *m_form;
    }

    TPraticaForm* newCase()
    {
        program().btnNuovoClick();
        return qobject_cast<TPraticaForm*>(program().casoAttivo());
    }
};
