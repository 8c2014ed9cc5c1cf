#include "frmSanciones.h"
#include "ui_frmSanciones.h"

#include <QApplication>
#include <QLayout>

frmSanciones::frmSanciones(QWidget *parent)
    : StatementWindow(parent)
    , m_ui(std::make_unique<Ui::frmSanciones>())
{
    m_ui->setupUi(this);
    // A fixed border, with neither minimize nor maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setDefaultButton(m_ui->cmdAceptar);
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &frmSanciones::accept);
}

frmSanciones::~frmSanciones() = default;

void frmSanciones::accept()
{
    hide();
    // Back to the employee window, but only while it is on screen: once the
    // employee has left it, it is not brought back from here.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("frmDatos") && window->isVisible()) {
            window->raise();
            window->activateWindow();
            break;
        }
    }
}
