#include "AdminWindows.h"

#include "frmContrasena.h"
#include "frmDatosPersonal.h"
#include "frmNuevoEmpleado.h"
#include "frmNumeroControl.h"
#include "ui/SingleWindow.h"

#include <QPointer>

#include <memory>

namespace {
QPointer<frmContrasena> s_contrasena;
QPointer<frmNumeroControl> s_numeroControl;
QPointer<frmDatosPersonal> s_datosPersonal;
QPointer<frmNuevoEmpleado> s_nuevoEmpleado;
} // namespace

frmContrasena *AdminWindows::showContrasena()
{
    return showSingleWindow(s_contrasena, [] { return new frmContrasena; });
}

frmNumeroControl *AdminWindows::showNumeroControl()
{
    return showSingleWindow(s_numeroControl, [] { return new frmNumeroControl; });
}

namespace {
// Makes the window when there is none yet; a window that could not open its
// database has said so and is dropped before anyone sees it.
template<typename Window>
bool ensureUsable(QPointer<Window> &slot)
{
    if (!slot) {
        auto window = std::make_unique<Window>();
        if (!window->isUsable())
            return false;
        slot = window.release();
    }
    return true;
}

template<typename Window>
Window *alreadyMade()
{
    return nullptr; // ensureUsable() filled the slot
}
} // namespace

frmDatosPersonal *AdminWindows::showDatosPersonal()
{
    if (!ensureUsable(s_datosPersonal))
        return nullptr;
    s_datosPersonal->requestPositioning();
    return showSingleWindow(s_datosPersonal, alreadyMade<frmDatosPersonal>);
}

frmNuevoEmpleado *AdminWindows::showNuevoEmpleado()
{
    if (!ensureUsable(s_nuevoEmpleado))
        return nullptr;
    return showSingleWindow(s_nuevoEmpleado, alreadyMade<frmNuevoEmpleado>);
}

frmContrasena *AdminWindows::contrasena()
{
    return s_contrasena;
}

frmNumeroControl *AdminWindows::numeroControl()
{
    return s_numeroControl;
}

frmDatosPersonal *AdminWindows::datosPersonal()
{
    return s_datosPersonal;
}

frmNuevoEmpleado *AdminWindows::nuevoEmpleado()
{
    return s_nuevoEmpleado;
}

void AdminWindows::discardAll()
{
    delete s_contrasena.data();
    delete s_numeroControl.data();
    delete s_datosPersonal.data();
    delete s_nuevoEmpleado.data();
}
