#pragma once

class frmBitacora;
class frmContrasena;
class frmNumeroControl;
class frmDatosPersonal;
class frmNuevoEmpleado;
class frmReporte;

// The windows behind the administrator password exist at most once in the
// program, whichever window opens them. They are top-level windows without a
// parent, so that closing the main window leaves them open and the program ends
// when none of them is visible any more.
class AdminWindows
{
public:
    static frmContrasena *showContrasena();
    static frmNumeroControl *showNumeroControl();
    // For the control number in DatosCompartidos. nullptr when the window could
    // not open its database (it has said so).
    static frmDatosPersonal *showDatosPersonal();
    static frmNuevoEmpleado *showNuevoEmpleado();
    // nullptr when the report could not open its database (it has said so).
    static frmReporte *showReporte();
    static frmBitacora *showBitacora(); // nullptr when its database could not open

    // The open windows, or nullptr.
    static frmContrasena *contrasena();
    static frmNumeroControl *numeroControl();
    static frmDatosPersonal *datosPersonal();
    static frmNuevoEmpleado *nuevoEmpleado();
    static frmReporte *reporte();
    static frmBitacora *bitacora();

    // Unloads nothing: the windows go without their closing steps, as when the
    // program ends.
    static void discardAll();
};
