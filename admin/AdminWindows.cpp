/*
 * Keeps one guarded pointer for each administrator window and makes, shows or hands out the window
 * through it. The show functions give their pointer and a maker to the SingleWindow helpers, while
 * the plain getters read the pointer and create nothing. A QPointer becomes null by itself when
 * its window is deleted, so a closed and deleted window leaves its place free for the next one.
 */
#include "AdminWindows.h"

#include "frmBitacora.h"
#include "frmContrasena.h"
#include "frmDatosPersonal.h"
#include "frmNuevoEmpleado.h"
#include "frmNumeroControl.h"
#include "frmReporte.h"
#include "ui/SingleWindow.h"

#include <QPointer>

namespace {
QPointer<frmContrasena> s_contrasena;
QPointer<frmNumeroControl> s_numeroControl;
QPointer<frmDatosPersonal> s_datosPersonal;
QPointer<frmNuevoEmpleado> s_nuevoEmpleado;
QPointer<frmReporte> s_reporte;
QPointer<frmBitacora> s_bitacora;
} // namespace

frmContrasena *AdminWindows::showContrasena()
{
    return showSingleWindow(s_contrasena, [] { return new frmContrasena; });
}

frmNumeroControl *AdminWindows::showNumeroControl()
{
    return showSingleWindow(s_numeroControl, [] { return new frmNumeroControl; });
}

frmDatosPersonal *AdminWindows::showDatosPersonal()
{
    const auto make = [] { return new frmDatosPersonal; };
    // The window must exist before it can be asked to position itself, and it is shown only after
    // that. Leaving here on failure keeps the next line from going through a null pointer.
    if (!makeSingleWindowIfUsable(s_datosPersonal, make))
        return nullptr;
    s_datosPersonal->requestPositioning();
    return showSingleWindow(s_datosPersonal, make);
}

frmNuevoEmpleado *AdminWindows::showNuevoEmpleado()
{
    return showSingleWindowIfUsable(s_nuevoEmpleado, [] { return new frmNuevoEmpleado; });
}

frmReporte *AdminWindows::showReporte()
{
    return showSingleWindowIfUsable(s_reporte, [] { return new frmReporte; });
}

frmBitacora *AdminWindows::showBitacora()
{
    return showSingleWindowIfUsable(s_bitacora, [] { return new frmBitacora; });
}

frmBitacora *AdminWindows::bitacora()
{
    return s_bitacora;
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

frmReporte *AdminWindows::reporte()
{
    return s_reporte;
}

void AdminWindows::discardAll()
{
    // Deleting null does nothing, so windows that are not open need no check. The pointers are
    // null afterwards, which makes a second call harmless.
    delete s_contrasena.data();
    delete s_numeroControl.data();
    delete s_datosPersonal.data();
    delete s_nuevoEmpleado.data();
    delete s_reporte.data();
    delete s_bitacora.data();
}
