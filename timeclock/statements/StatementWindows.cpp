#include "StatementWindows.h"

#include "frmBonos.h"
#include "frmHorario.h"
#include "frmHoras.h"
#include "frmNomina.h"
#include "frmPrestaciones.h"
#include "frmSanciones.h"
#include "ui/SingleWindow.h"

#include <QPointer>

namespace {

// One slot per window for the whole program, so that the window stays single
// even when the employee window that opened it is unloaded and loaded again.
template<typename Window>
QPointer<Window> &slot()
{
    static QPointer<Window> window;
    return window;
}

template<typename Window>
QWidget *openOnce()
{
    return showSingleWindowIfUsable(slot<Window>(), [] { return new Window; });
}

template<typename Window>
QWidget *dispatch(bool open)
{
    return open ? openOnce<Window>() : static_cast<QWidget *>(slot<Window>().data());
}

QWidget *byName(const QString &name, bool open)
{
    if (name == QLatin1String("frmNomina"))
        return dispatch<frmNomina>(open);
    if (name == QLatin1String("frmPrestaciones"))
        return dispatch<frmPrestaciones>(open);
    if (name == QLatin1String("frmHoras"))
        return dispatch<frmHoras>(open);
    if (name == QLatin1String("frmBonos"))
        return dispatch<frmBonos>(open);
    if (name == QLatin1String("frmSanciones"))
        return dispatch<frmSanciones>(open);
    if (name == QLatin1String("frmHorario"))
        return dispatch<frmHorario>(open);
    return nullptr;
}

} // namespace

QWidget *StatementWindows::open(const QString &windowName)
{
    return byName(windowName, true);
}

QWidget *StatementWindows::find(const QString &windowName)
{
    return byName(windowName, false);
}
