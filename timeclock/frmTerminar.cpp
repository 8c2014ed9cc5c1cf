/*
 * Asks for the administrator's password and ends the program when it matches. accept() first makes
 * sure there is a password to compare with, then verifies the typed one; either refusal empties
 * the field and leaves the window open for another try.
 */
#include "frmTerminar.h"
#include "ui_frmTerminar.h"

#include "platform/AdminPasswordSetting.h"
#include "security/Password.h"
#include "ui/AccessibleNames.h"
#include "ui/DefaultKeys.h"
#include "ui/EndAtOnce.h"
#include "ui/MessageBox.h"

#include <QLayout>

// CustomizeWindowHint switches off the default decorations, so only the title and the close button
// named here are requested.
frmTerminar::frmTerminar(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::frmTerminar>())
{
    m_ui->setupUi(this);
    // Designer names become C++ identifiers, so the accented name is set here.
    m_ui->txtContrasena->setObjectName(QStringLiteral("txtContraseña"));
    // Closing deletes the object, so it has to be created with new and not used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    // Ties the window to its layout's size hint, so it cannot be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    AccessibleNames::fromBuddies(this);
    new DefaultKeys(this, m_ui->cmdAceptar, m_ui->cmdCancelar);
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &frmTerminar::accept);
    connect(m_ui->cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    m_ui->txtContrasena->setFocus(Qt::OtherFocusReason);
}

frmTerminar::~frmTerminar() = default;

void frmTerminar::accept()
{
    const AdminPasswordSetting::Found setting = AdminPasswordSetting::current();
    const QString nothingToCompareWith = AdminPasswordSetting::whyNothingToCompareWith(setting);
    if (!nothingToCompareWith.isEmpty()) {
        // The same words as Administrador's gate; and without a password that can
        // be checked, the clock keeps running.
        MessageBox::show(this, MessageBox::Icon::Exclamation, windowTitle(),
                         nothingToCompareWith + QStringLiteral("\n\nEl reloj checador sigue abierto."));
        m_ui->txtContrasena->clear();
        return;
    }
    if (!VerifyPassword(m_ui->txtContrasena->text(), setting.value)) {
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Error!"),
                         QStringLiteral("Contraseña invalida"));
        m_ui->txtContrasena->clear();
        m_ui->txtContrasena->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_ui->txtContrasena->clear();
    // The close() after this matters only if endProgram() returns.
    EndAtOnce::endProgram();
    close();
}
