#include "frmContrasena.h"
#include "ui_frmContrasena.h"

#include "AdminWindows.h"
#include "platform/AdminPasswordSetting.h"
#include "security/Password.h"
#include "store/AuditNote.h"
#include "ui/DefaultKeys.h"
#include "ui/EndAtOnce.h"
#include "ui/MessageBox.h"

frmContrasena::frmContrasena(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::frmContrasena>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Esc is no way out of the gate: it is one more press of "Aceptar".
    new DefaultKeys(this, m_ui->cmdAceptar, m_ui->cmdAceptar);
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &frmContrasena::cmdAceptar_clicked);
}

frmContrasena::~frmContrasena() = default;

void frmContrasena::cmdAceptar_clicked()
{
    if (m_intIntentos > 1) {
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Error!!!"),
                         QStringLiteral("Ha bloqueado el sistema"));
        // Noted so that repeated lock-outs show; without a database nothing more is said.
        AuditNote::append({QStringLiteral("bloqueo de la contraseña del administrador")}, nullptr);
        EndAtOnce::endProgram();
        return;
    }

    const AdminPasswordSetting::Found setting = AdminPasswordSetting::current();
    const QString nothingToCompareWith = AdminPasswordSetting::whyNothingToCompareWith(setting);
    if (!nothingToCompareWith.isEmpty()) {
        // Nothing to compare with is no wrong password: no failure is counted.
        MessageBox::show(this, MessageBox::Icon::Exclamation, windowTitle(), nothingToCompareWith);
        m_ui->txtContraseña->clear();
        return;
    }
    const QString &stored = setting.value;

    if (VerifyPassword(m_ui->txtContraseña->text(), stored)) {
        m_ui->txtContraseña->clear();
        AdminWindows::showNumeroControl();
        close();
        return;
    }

    MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Error!"),
                     QStringLiteral("Contraseña invalida"));
    ++m_intIntentos;
    m_ui->txtContraseña->clear();
}
