#include "frmNuevoEmpleado.h"
#include "ui_frmNuevoEmpleado.h"

#include "FieldLabels.h"
#include "security/Password.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/DefaultKeys.h"
#include "ui/MessageBox.h"
#include "ui/WindowGeometry.h"

namespace {
const QString numCon = QStringLiteral("NumCon");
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

    m_store = DatabaseWindow::open(this);
    if (!m_store)
        return;
    m_datDatos = new RecordView(Schema::datos(), RecordView::Access::ReadWrite, this);
    m_datDatos->setObjectName(QStringLiteral("datDatos"));
    m_datNomina = new RecordView(Schema::nomina(), RecordView::Access::ReadWrite, this);
    m_datNomina->setObjectName(QStringLiteral("datNomina"));
    if (!DatabaseWindow::openViews(this, m_store.get(), {m_datDatos, m_datNomina},
                                              windowTitle())) {
        m_store.reset();
        return;
    }
}

frmNuevoEmpleado::~frmNuevoEmpleado() = default;

void frmNuevoEmpleado::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        WindowGeometry::centreOnScreen(this);
    }
}

void frmNuevoEmpleado::Command1_clicked()
{
    const QString number = m_ui->txtNumCon->text();
    // An employee without a control number or a password could never sign in.
    if (number.isEmpty()) {
        refuse(m_ui->txtNumCon, QStringLiteral("Escriba el número de control del empleado."));
        return;
    }
    if (m_ui->txtContraseña->text().isEmpty()) {
        refuse(m_ui->txtContraseña,
               QStringLiteral("Escriba la contraseña de entrada del empleado: sin ella no "
                              "podría registrar su entrada ni su salida."));
        return;
    }

    // Every conversion is made before anything is stored.
    m_datDatos->AddNew();
    if (!fill(m_datDatos, {{numCon, m_ui->txtNumCon},
                           {QStringLiteral("NúmeroControl"), m_ui->txtNumCon},
                           {QStringLiteral("HoraEntrada"), m_ui->txtHoraEnt},
                           {QStringLiteral("Nombre"), m_ui->txtNombre},
                           {QStringLiteral("Puesto"), m_ui->txtPuesto},
                           {QStringLiteral("Departamento"), m_ui->txtDepartamento},
                           {QStringLiteral("DomicilioPart"), m_ui->txtDomicilio},
                           {QStringLiteral("TeléfonoPart"), m_ui->txtTelPart},
                           {QStringLiteral("TeléfonoCel"), m_ui->txtTelCel},
                           {QStringLiteral("HoraSalida"), m_ui->txtHoraSalida},
                           {QStringLiteral("De(día)"), m_ui->txtDeDia},
                           {QStringLiteral("A(día)"), m_ui->txtADia},
                           {QStringLiteral("SeguroSocial"), m_ui->txtNumSeguro}}))
        return;
    if (!m_datDatos->setField(QStringLiteral("ConreseñaEntrada"),
                              HashPassword(m_ui->txtContraseña->text()))
        || !fill(m_datDatos, {{QStringLiteral("Foto"), m_ui->txtFoto}}))
        return;

    m_datNomina->AddNew();
    if (!fill(m_datNomina, {{numCon, m_ui->txtNumCon},
                            {QStringLiteral("NumeroControl"), m_ui->txtNumCon},
                            {QStringLiteral("SalarioSemanal"), m_ui->txtSueldo},
                            {QStringLiteral("ServCafeteria"), m_ui->txtCafeteria},
                            {QStringLiteral("FondoAhorros"), m_ui->txtFondo},
                            {QStringLiteral("Afore"), m_ui->txtAfore},
                            {QStringLiteral("Vales"), m_ui->txtVales},
                            {QStringLiteral("SeguroSocial"), m_ui->txtSeguro}}))
        return;

    // The check for a number in use and both records go in one transaction, so
    // that no other writer slips in between and no half employee stays behind.
    bool inUse = false;
    StoreError error;
    const bool stored = m_store->transaction(
        [&](StoreError *err) {
            for (RecordView *view : {m_datDatos, m_datNomina}) {
                if (!view->FindFirst(numCon, number)) {
                    *err = view->lastError();
                    return false;
                }
                if (!view->NoMatch()) {
                    inUse = true;
                    return false;
                }
            }
            for (RecordView *view : {m_datDatos, m_datNomina}) {
                if (!view->Update()) {
                    *err = view->lastError();
                    return false;
                }
            }
            return true;
        },
        &error);

    if (inUse) {
        refuse(m_ui->txtNumCon,
               QStringLiteral("El número de control «%1» ya está en uso: no se guardó nada.\n\n"
                              "Escriba otro número de control.")
                   .arg(number));
        return;
    }
    if (!stored) {
        MessageBox::show(this, MessageBox::Icon::Critical, refusalTitle,
                         QStringLiteral("No se guardó el empleado (ni sus datos ni su nómina): %1")
                             .arg(error.message()));
        return;
    }

    MessageBox::show(this, MessageBox::Icon::Exclamation, QStringLiteral("Confirmación"),
                     QStringLiteral("¡Datos almacenados!"));
    close();
}

bool frmNuevoEmpleado::fill(RecordView *view, const QList<Source> &sources)
{
    for (const Source &source : sources) {
        if (view->setField(source.field, source.edit->text()))
            continue;
        const QString text = source.edit->text();
        const QString name = FieldLabels::describe(source.edit);
        QString problem;
        if (text.isEmpty()) {
            problem = QStringLiteral("el campo %1 está vacío; escriba %2")
                          .arg(name, expected(view->table(), source.field));
        } else {
            problem = QStringLiteral("el campo %1 no admite el texto «%2»: %3")
                          .arg(name, text, view->lastError().reason);
        }
        refuse(source.edit, QStringLiteral("No se guardó nada: %1.\n\nCorrija el campo y pulse "
                                           "Aceptar.")
                                .arg(problem));
        return false;
    }
    return true;
}

QString frmNuevoEmpleado::expected(const QString &table, const QString &field)
{
    const TableDef *def = Schema::table(table);
    const FieldDef *fieldDef = def ? def->field(field) : nullptr;
    switch (fieldDef ? fieldDef->kind : FieldKind::Text) {
    case FieldKind::Time:
        return QStringLiteral("una hora");
    case FieldKind::Number:
        return QStringLiteral("un número");
    case FieldKind::Amount:
        return QStringLiteral("una cantidad");
    case FieldKind::Text:
        break;
    }
    return QStringLiteral("un valor");
}

void frmNuevoEmpleado::refuse(QLineEdit *edit, const QString &text)
{
    MessageBox::show(this, MessageBox::Icon::Exclamation, refusalTitle, text);
    edit->setFocus();
    edit->selectAll();
}
