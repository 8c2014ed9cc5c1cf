#include "frmDatosPersonal.h"
#include "ui_frmDatosPersonal.h"

#include "DatosCompartidos.h"
#include "FieldLabels.h"
#include "employees/EmployeeDismissal.h"
#include "frmCambioContrasena.h"
#include "platform/Clock.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/DefaultKeys.h"
#include "ui/FieldBindings.h"
#include "ui/MessageBox.h"
#include "ui/WindowGeometry.h"

#include <QCloseEvent>
#include <QTimer>

namespace {
const QString caption = QStringLiteral("Datos del empleado");
const QString numCon = QStringLiteral("NumCon");
} // namespace

frmDatosPersonal::frmDatosPersonal(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::frmDatosPersonal>())
{
    m_ui->setupUi(this);
    // The three fields of the Text1 control array are known by array name and index.
    m_ui->Text1_0->setObjectName(QStringLiteral("Text1(0)"));
    m_ui->Text1_1->setObjectName(QStringLiteral("Text1(1)"));
    m_ui->Text1_2->setObjectName(QStringLiteral("Text1(2)"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption + DatosCompartidos::strNumControl);
    new DefaultKeys(this, m_ui->cmdAceptar);
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->cmdContrasena, &QPushButton::clicked, this, &frmDatosPersonal::changePassword);
    m_ui->cmdContrasena->setEnabled(false);
    connect(m_ui->cmdBaja, &QPushButton::clicked, this, &frmDatosPersonal::toggleDismissal);
    m_ui->cmdBaja->setEnabled(false);

    m_store = DatabaseWindow::open(this);
    if (!m_store)
        return;
    m_datDatos = new RecordView(Schema::datos(), RecordView::Access::ReadWrite, this);
    m_datDatos->setObjectName(QStringLiteral("datDatos"));
    m_datNomina = new RecordView(Schema::nomina(), RecordView::Access::ReadWrite, this);
    m_datNomina->setObjectName(QStringLiteral("datNomina"));
    if (!DatabaseWindow::openViews(this, m_store.get(), {m_datDatos, m_datNomina}, caption)) {
        m_store.reset();
        return;
    }
    bindFields();
    // Until the first positioning the views stand on each table's first record,
    // which is nobody's choice.
    m_datosFields->park();
    m_nominaFields->park();
}

frmDatosPersonal::~frmDatosPersonal() = default;

void frmDatosPersonal::bindFields()
{
    m_datosFields = new FieldBindings(m_datDatos, this);
    m_datosFields->bind(m_ui->Text2, QStringLiteral("Nombre"));
    m_datosFields->bind(m_ui->Text1_0, QStringLiteral("NúmeroControl"));
    m_datosFields->bind(m_ui->Text1_1, QStringLiteral("Puesto"));
    m_datosFields->bind(m_ui->Text1_2, QStringLiteral("Departamento"));
    m_datosFields->bind(m_ui->Text3, QStringLiteral("DomicilioPart"));
    m_datosFields->bind(m_ui->Text4, QStringLiteral("TeléfonoPart"));
    m_datosFields->bind(m_ui->Text5, QStringLiteral("TeléfonoCel"));
    m_datosFields->bind(m_ui->Text6, QStringLiteral("SeguroSocial"));
    m_datosFields->bind(m_ui->Text7, QStringLiteral("HoraEntrada"));
    m_datosFields->bind(m_ui->Text9, QStringLiteral("HoraSalida"));
    m_datosFields->bind(m_ui->Text8, QStringLiteral("De(día)"));
    m_datosFields->bind(m_ui->Text10, QStringLiteral("A(día)"));

    m_nominaFields = new FieldBindings(m_datNomina, this);
    m_nominaFields->bind(m_ui->Text11, QStringLiteral("SalarioSemanal"));
    m_nominaFields->bind(m_ui->Text12, QStringLiteral("HorasExtra"));
    m_nominaFields->bind(m_ui->Text13, QStringLiteral("PrimaVacacional"));
    m_nominaFields->bind(m_ui->Text14, QStringLiteral("SeguroSocial"));
    m_nominaFields->bind(m_ui->Text15, QStringLiteral("ServCafeteria"));
    m_nominaFields->bind(m_ui->Text16, QStringLiteral("FondoAhorros"));
    m_nominaFields->bind(m_ui->Text17, QStringLiteral("Afore"));
    m_nominaFields->bind(m_ui->Text18, QStringLiteral("Vales"));
    m_nominaFields->bind(m_ui->Text19, QStringLiteral("Impuestos"));
}

void frmDatosPersonal::requestPositioning()
{
    m_lastNotice.clear();
    schedulePositioning();
}

bool frmDatosPersonal::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        schedulePositioning();
    return QWidget::event(event);
}

void frmDatosPersonal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        WindowGeometry::centreOnScreen(this);
    }
}

void frmDatosPersonal::schedulePositioning()
{
    // Positioning may have to say something in a message box; it runs after the
    // activation is delivered, and once for several reasons arriving together.
    if (m_positioningPending || !isUsable())
        return;
    m_positioningPending = true;
    QTimer::singleShot(0, this, &frmDatosPersonal::position);
}

void frmDatosPersonal::position()
{
    m_positioningPending = false;
    if (!m_datDatos->isOpen())
        return; // closed since the positioning was asked for
    // The edits belong to the record being left; if the store refuses them the
    // window stays on that record, with its caption, until they are corrected.
    if (!writeBackEdits(true))
        return;

    const QString number = DatosCompartidos::strNumControl;
    bool failed = false;
    for (FieldBindings *fields : {m_datosFields, m_nominaFields}) {
        RecordView *view = fields->view();
        fields->unpark();
        if (!view->FindFirst(numCon, number)) {
            fields->park();
            notice(
                QStringLiteral("error:") + view->lastError().message(),
                QStringLiteral("No se pudo buscar el número de control: %1").arg(view->lastError().message()));
            failed = true;
            continue;
        }
        if (view->NoMatch())
            fields->park();
    }
    updateRecordButtons();
    setWindowTitle(caption + number);
    if (failed)
        return;
    if (m_datosFields->isParked())
        notice(QStringLiteral("nomatch:") + number, QStringLiteral("Número de control no existente"));
    else
        m_lastNotice.clear();
}

void frmDatosPersonal::updateRecordButtons()
{
    // Parked, the window stands on a record nobody chose: nothing may change it.
    m_ui->cmdContrasena->setEnabled(!m_datosFields->isParked());
    m_ui->cmdBaja->setEnabled(!m_datosFields->isParked());
    const bool dismissed = EmployeeDismissal::dismissedOn(m_datDatos->Fields(Schema::baja())).isValid();
    m_ui->cmdBaja->setText(dismissed ? QStringLiteral("Reacti&var") : QStringLiteral("Dar de &baja"));
}

void frmDatosPersonal::toggleDismissal()
{
    if (!isUsable() || m_datosFields->isParked())
        return;
    // The edits typed so far are the record's before its state changes; a refused
    // one is said and nothing else happens.
    if (!writeBackEdits(false))
        return;
    const QString number = m_datDatos->Fields(numCon);
    const bool dismissing = !EmployeeDismissal::dismissedOn(m_datDatos->Fields(Schema::baja())).isValid();
    const QString question = dismissing
        ? QStringLiteral("¿Dar de baja al empleado «%1» (%2)? Ya no podrá registrarse; sus registros se "
                         "conservan.")
              .arg(number, m_datDatos->Fields(QStringLiteral("Nombre")))
        : QStringLiteral("¿Reactivar al empleado «%1» (%2)? Podrá registrarse de nuevo.")
              .arg(number, m_datDatos->Fields(QStringLiteral("Nombre")));
    if (MessageBox::show(this, MessageBox::Icon::Question, caption, question,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const EmployeeDismissal::Result result = dismissing
        ? EmployeeDismissal::dismiss(m_store.get(), number, Clock::now().date())
        : EmployeeDismissal::reinstate(m_store.get(), number);
    // Read again, so that the button and whatever is written back next start from the record as stored.
    if (!m_datDatos->FindFirst(numCon, number))
        m_datosFields->park();
    updateRecordButtons();
    MessageBox::show(this,
                     result.outcome == EmployeeDismissal::Outcome::Changed ? MessageBox::Icon::Information
                                                                           : MessageBox::Icon::Exclamation,
                     caption, result.message(number, dismissing));
}

void frmDatosPersonal::changePassword()
{
    if (!isUsable() || m_datosFields->isParked())
        return;
    // The record standing behind the window, by its own number rather than by the
    // lookup window's text, which may have changed since it was found. The dialog
    // writes that one field only: the edits typed here stay pending, and are
    // written back as always when the window moves or closes.
    auto *dialog = new frmCambioContrasena(m_store.get(), m_datDatos->Fields(numCon), this);
    dialog->show();
}

bool frmDatosPersonal::writeBackEdits(bool quiet)
{
    // Parked fields have no edits: they neither refuse nor write.
    const QList<FieldBindings *> all = {m_datosFields, m_nominaFields};
    for (FieldBindings *fields : all) {
        StoreError error;
        if (!fields->validate(&error)) {
            reportRefusal(fields, error, quiet);
            return false;
        }
    }
    for (FieldBindings *fields : all) {
        if (!fields->view()->writeBack()) {
            reportRefusal(fields, fields->view()->lastError(), quiet);
            return false;
        }
    }
    return true;
}

void frmDatosPersonal::reportRefusal(const FieldBindings *fields, const StoreError &error, bool quiet)
{
    QLineEdit *edit = fields->editFor(error.field);
    QString text;
    QString key = QStringLiteral("refused:") + error.message();
    if (edit) {
        key += QLatin1Char('\n') + edit->text();
        text = QStringLiteral("No se guardaron los cambios de este empleado.\n\n"
                              "El campo %1 no admite el texto «%2»: %3 "
                              "(tabla %4, campo %5).\n\n"
                              "Corrija el texto del campo y vuelva a intentarlo.")
                   .arg(FieldLabels::describe(edit), edit->text(), error.reason, error.table, error.field);
    } else {
        text = QStringLiteral("No se guardaron los cambios de este empleado: %1").arg(error.message());
    }
    if (!quiet)
        m_lastNotice.clear();
    notice(key, text);
    if (edit) {
        edit->setFocus();
        edit->selectAll();
    }
}

void frmDatosPersonal::notice(const QString &key, const QString &text)
{
    if (key == m_lastNotice)
        return;
    m_lastNotice = key;
    MessageBox::show(this, MessageBox::Icon::Exclamation, caption, text);
}

void frmDatosPersonal::closeEvent(QCloseEvent *event)
{
    if (!isUsable()) {
        event->accept();
        return;
    }
    if (!writeBackEdits(false)) {
        event->ignore();
        return;
    }
    // Parked fields hold nothing to write: give them back what the record holds,
    // so that closing the views writes nothing.
    m_datosFields->unpark();
    m_nominaFields->unpark();
    m_datDatos->close();
    m_datNomina->close();
    event->accept();
}
