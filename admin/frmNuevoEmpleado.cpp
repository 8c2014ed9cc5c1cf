/*
 * Gathers the texts of the new employee's form into one map, hands it with the open store to
 * NewEmployee, and acts on the kind of result that comes back. The constructor opens the store and
 * then the two record views that NewEmployee supplies; when either step fails the store pointer
 * ends up null, which is what isUsable() reports. The same mapping from input to text field serves
 * both ways: to collect the texts, and to find the field a refusal points at. Only a stored
 * employee closes the window, and closing deletes it.
 */
#include "frmNuevoEmpleado.h"
#include "ui_frmNuevoEmpleado.h"

#include "FieldLabels.h"
#include "security/Password.h"
#include "store/RecordView.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/DefaultKeys.h"
#include "ui/MessageBox.h"
#include "ui/WindowGeometry.h"

namespace {
const QString refusalTitle = QStringLiteral("Agregar empleado");
} // namespace

frmNuevoEmpleado::frmNuevoEmpleado(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::frmNuevoEmpleado>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    new DefaultKeys(this, m_ui->Command1);
    connect(m_ui->Command1, &QPushButton::clicked, this, &frmNuevoEmpleado::Command1_clicked);

    // Must exist before the views are opened below: datDatos() and datNomina() read through this
    // pointer.
    m_employee = new NewEmployee(this);
    m_store = DatabaseWindow::open(this);
    if (!m_store)
        return;
    if (!DatabaseWindow::openViews(this, m_store.get(), {datDatos(), datNomina()}, windowTitle())) {
        // The store did open, but without its views the form cannot work, so it is given up and
        // isUsable() turns false.
        m_store.reset();
        return;
    }
}

frmNuevoEmpleado::~frmNuevoEmpleado() = default;

void frmNuevoEmpleado::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes every time the window is shown; the flag keeps a later one from moving it
    // back to the centre.
    if (!m_centred) {
        m_centred = true;
        WindowGeometry::centreOnScreen(this);
    }
}

void frmNuevoEmpleado::Command1_clicked()
{
    NewEmployee::Form form;
    for (NewEmployee::Input input : NewEmployee::inputs()) {
        QLineEdit *edit = editFor(input);
        form.insert(input, {edit->text(), FieldLabels::describe(edit)});
    }

    const NewEmployee::Result result = m_employee->add(m_store.get(), form);
    switch (result.kind) {
    case NewEmployee::Result::Kind::Refused: {
        MessageBox::show(this, MessageBox::Icon::Exclamation, refusalTitle, result.message);
        QLineEdit *edit = editFor(result.field);
        // The refused text is selected so that typing replaces it; the other fields keep theirs.
        edit->setFocus();
        edit->selectAll();
        return;
    }
    case NewEmployee::Result::Kind::Failed:
        MessageBox::show(this, MessageBox::Icon::Critical, refusalTitle, result.message);
        // No field is named here, so the focus is not moved and the form stays filled in for
        // another press.
        return;
    case NewEmployee::Result::Kind::Stored:
        break;
    }
    MessageBox::show(this, MessageBox::Icon::Exclamation, QStringLiteral("Confirmación"), result.message);
    close();
}

QLineEdit *frmNuevoEmpleado::editFor(NewEmployee::Input input) const
{
    using Input = NewEmployee::Input;
    switch (input) {
    case Input::NumCon:
        return m_ui->txtNumCon;
    case Input::Contrasena:
        return m_ui->txtContraseña;
    case Input::HoraEntrada:
        return m_ui->txtHoraEnt;
    case Input::Nombre:
        return m_ui->txtNombre;
    case Input::Puesto:
        return m_ui->txtPuesto;
    case Input::Departamento:
        return m_ui->txtDepartamento;
    case Input::Domicilio:
        return m_ui->txtDomicilio;
    case Input::TelefonoPart:
        return m_ui->txtTelPart;
    case Input::TelefonoCel:
        return m_ui->txtTelCel;
    case Input::HoraSalida:
        return m_ui->txtHoraSalida;
    case Input::DeDia:
        return m_ui->txtDeDia;
    case Input::ADia:
        return m_ui->txtADia;
    case Input::NumSeguro:
        return m_ui->txtNumSeguro;
    case Input::Foto:
        return m_ui->txtFoto;
    case Input::Sueldo:
        return m_ui->txtSueldo;
    case Input::Cafeteria:
        return m_ui->txtCafeteria;
    case Input::Fondo:
        return m_ui->txtFondo;
    case Input::Afore:
        return m_ui->txtAfore;
    case Input::Vales:
        return m_ui->txtVales;
    case Input::Seguro:
        return m_ui->txtSeguro;
    }
    // Reached only by a value outside the enumerators above; callers use the pointer without
    // testing it, so it must not be null.
    return m_ui->txtNumCon;
}
