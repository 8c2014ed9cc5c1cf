/*
 * Finds a statement window's row by name in a fixed table and calls the row's function to open or
 * find that window. Both functions of a row share one static slot per window type, a QPointer that
 * turns null when its window is destroyed, so a closed window can be opened afresh.
 */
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
QWidget *findOpen()
{
    // A hidden window is still returned; one never opened or already destroyed gives null.
    return slot<Window>().data();
}

struct Statement
{
    const char16_t *name;
    QWidget *(*open)();
    QWidget *(*find)();
};

template<typename Window>
constexpr Statement statement(const char16_t *name)
{
    // Both instances have the same plain signature for every window type, which lets one table
    // hold them all.
    return {name, openOnce<Window>, findOpen<Window>};
}

const Statement statements[] = {
    statement<frmNomina>(u"frmNomina"),       statement<frmPrestaciones>(u"frmPrestaciones"),
    statement<frmHoras>(u"frmHoras"),         statement<frmBonos>(u"frmBonos"),
    statement<frmSanciones>(u"frmSanciones"), statement<frmHorario>(u"frmHorario"),
};

const Statement *byName(const QString &name)
{
    for (const Statement &each : statements) {
        // The comparison is case-sensitive: "frmnomina" matches no row.
        if (name == QStringView(each.name))
            return &each;
    }
    return nullptr;
}

} // namespace

QWidget *StatementWindows::open(const QString &windowName)
{
    const Statement *found = byName(windowName);
    return found ? found->open() : nullptr;
}

QWidget *StatementWindows::find(const QString &windowName)
{
    const Statement *found = byName(windowName);
    return found ? found->find() : nullptr;
}
