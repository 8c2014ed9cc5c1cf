/*
 * Hands both typed texts to EmployeePassword::change and lets the outcome decide what becomes of
 * the dialog. Only Changed goes on to QDialog::accept; the other outcomes show their message and
 * leave the dialog open for another try. Closing runs through done, which empties the fields.
 */
#include "frmCambioContrasena.h"
#include "ui_frmCambioContrasena.h"

#include "employees/EmployeePassword.h"
#include "ui/MessageBox.h"

namespace {
const QString caption = QStringLiteral("Cambiar contraseña");
}

frmCambioContrasena::frmCambioContrasena(Store *store, const QString &numCon, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::frmCambioContrasena>())
    , m_store(store)
    , m_numCon(numCon)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Neither field may offer what was typed to anyone later at this desk.
    for (QLineEdit *edit : {m_ui->txtNueva, m_ui->txtConfirmacion}) {
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        // This call replaces the field's hints instead of adding to them, so all three are given
        // together.
        edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    }
    m_ui->txtNueva->setFocus();
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &frmCambioContrasena::accept);
    connect(m_ui->cmdCancelar, &QPushButton::clicked, this, &frmCambioContrasena::reject);
}

frmCambioContrasena::~frmCambioContrasena() = default;

void frmCambioContrasena::accept()
{
    const EmployeePassword::Result result = EmployeePassword::change(
        m_store, m_numCon, m_ui->txtNueva->text(), m_ui->txtConfirmacion->text());
    const QString text = result.message(m_numCon);
    switch (result.outcome) {
    case EmployeePassword::Outcome::Changed:
        // Cleared before the message opens, so that the fields are already empty while it is on
        // screen.
        forget();
        MessageBox::show(this, MessageBox::Icon::Information, caption, text);
        // The base class's accept is named on purpose: this class's own would start another change
        // with the emptied fields.
        QDialog::accept();
        return;
    case EmployeePassword::Outcome::Empty:
        MessageBox::show(this, MessageBox::Icon::Exclamation, caption, text);
        m_ui->txtNueva->setFocus();
        return;
    case EmployeePassword::Outcome::Mismatch:
        // Neither text can be seen, so neither can be corrected: both are typed again.
        forget();
        MessageBox::show(this, MessageBox::Icon::Exclamation, caption, text);
        m_ui->txtNueva->setFocus();
        return;
    case EmployeePassword::Outcome::NoSuchEmployee:
    case EmployeePassword::Outcome::Failed:
        // Kept as typed: once the cause is mended, "Aceptar" tries again.
        MessageBox::show(this, MessageBox::Icon::Critical, caption, text);
        return;
    }
}

void frmCambioContrasena::done(int result)
{
    // QDialog's accept and reject both end here, so Cancel, Esc and the title bar's close button
    // empty the fields just as a stored change does.
    forget();
    QDialog::done(result);
}

void frmCambioContrasena::forget()
{
    m_ui->txtNueva->clear();
    m_ui->txtConfirmacion->clear();
}
