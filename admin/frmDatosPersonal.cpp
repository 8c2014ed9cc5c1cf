#include "frmDatosPersonal.h"
#include "ui_frmDatosPersonal.h"

#include "DatosCompartidos.h"
#include "FieldLabels.h"
#include "store/EmployeeDatabase.h"
#include "store/FieldConversion.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/DefaultKeys.h"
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

    m_store = EmployeeDatabase::openForWindow(this);
    if (!m_store)
        return;
    m_datDatos = new RecordView(Schema::datos(), RecordView::Access::ReadWrite, this);
    m_datDatos->setObjectName(QStringLiteral("datDatos"));
    m_datNomina = new RecordView(Schema::nomina(), RecordView::Access::ReadWrite, this);
    m_datNomina->setObjectName(QStringLiteral("datNomina"));
    if (!EmployeeDatabase::openViewsForWindow(this, m_store.get(), {m_datDatos, m_datNomina}, caption)) {
        m_store.reset();
        return;
    }
    bindFields();
    // Until the first positioning the views stand on each table's first record,
    // which is nobody's choice.
    park(m_datosFields);
    park(m_nominaFields);
}

frmDatosPersonal::~frmDatosPersonal() = default;

void frmDatosPersonal::bindFields()
{
    const auto bind = [this](ViewFields &fields, QLineEdit *edit, const QString &field) {
        fields.view->bind(edit, field);
        fields.edits.append(edit);
        m_boundField.insert(edit, field);
    };
    m_datosFields.view = m_datDatos;
    bind(m_datosFields, m_ui->Text2, QStringLiteral("Nombre"));
    bind(m_datosFields, m_ui->Text1_0, QStringLiteral("NúmeroControl"));
    bind(m_datosFields, m_ui->Text1_1, QStringLiteral("Puesto"));
    bind(m_datosFields, m_ui->Text1_2, QStringLiteral("Departamento"));
    bind(m_datosFields, m_ui->Text3, QStringLiteral("DomicilioPart"));
    bind(m_datosFields, m_ui->Text4, QStringLiteral("TeléfonoPart"));
    bind(m_datosFields, m_ui->Text5, QStringLiteral("TeléfonoCel"));
    bind(m_datosFields, m_ui->Text6, QStringLiteral("SeguroSocial"));
    bind(m_datosFields, m_ui->Text7, QStringLiteral("HoraEntrada"));
    bind(m_datosFields, m_ui->Text9, QStringLiteral("HoraSalida"));
    bind(m_datosFields, m_ui->Text8, QStringLiteral("De(día)"));
    bind(m_datosFields, m_ui->Text10, QStringLiteral("A(día)"));

    m_nominaFields.view = m_datNomina;
    bind(m_nominaFields, m_ui->Text11, QStringLiteral("SalarioSemanal"));
    bind(m_nominaFields, m_ui->Text12, QStringLiteral("HorasExtra"));
    bind(m_nominaFields, m_ui->Text13, QStringLiteral("PrimaVacacional"));
    bind(m_nominaFields, m_ui->Text14, QStringLiteral("SeguroSocial"));
    bind(m_nominaFields, m_ui->Text15, QStringLiteral("ServCafeteria"));
    bind(m_nominaFields, m_ui->Text16, QStringLiteral("FondoAhorros"));
    bind(m_nominaFields, m_ui->Text17, QStringLiteral("Afore"));
    bind(m_nominaFields, m_ui->Text18, QStringLiteral("Vales"));
    bind(m_nominaFields, m_ui->Text19, QStringLiteral("Impuestos"));

    for (ViewFields *fields : {&m_datosFields, &m_nominaFields}) {
        remember(*fields);
        connect(fields->view, &RecordView::refreshed, this, [fields] { remember(*fields); });
    }
}

void frmDatosPersonal::remember(ViewFields &fields)
{
    for (QLineEdit *edit : std::as_const(fields.edits))
        fields.unchanged.insert(edit, edit->text());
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
    for (ViewFields *fields : {&m_datosFields, &m_nominaFields}) {
        unpark(*fields);
        if (!fields->view->FindFirst(numCon, number)) {
            park(*fields);
            notice(QStringLiteral("error:") + fields->view->lastError().message(),
                   QStringLiteral("No se pudo buscar el número de control: %1")
                       .arg(fields->view->lastError().message()));
            failed = true;
            continue;
        }
        if (fields->view->NoMatch())
            park(*fields);
    }
    setWindowTitle(caption + number);
    if (failed)
        return;
    if (m_datosFields.isParked)
        notice(QStringLiteral("nomatch:") + number, QStringLiteral("Número de control no existente"));
    else
        m_lastNotice.clear();
}

bool frmDatosPersonal::writeBackEdits(bool quiet)
{
    const QList<ViewFields *> all = {&m_datosFields, &m_nominaFields};
    for (ViewFields *fields : all) {
        StoreError error;
        if (!fields->isParked && !checkEdits(*fields, &error)) {
            reportRefusal(*fields, error, quiet);
            return false;
        }
    }
    for (ViewFields *fields : all) {
        if (fields->isParked)
            continue;
        if (!fields->view->writeBack()) {
            reportRefusal(*fields, fields->view->lastError(), quiet);
            return false;
        }
        remember(*fields);
    }
    return true;
}

bool frmDatosPersonal::checkEdits(const ViewFields &fields, StoreError *error) const
{
    const TableDef *table = Schema::table(fields.view->table());
    for (QLineEdit *edit : fields.edits) {
        if (edit->text() == fields.unchanged.value(edit))
            continue;
        const QString field = m_boundField.value(edit);
        const FieldDef *def = table ? table->field(field) : nullptr;
        if (!def)
            continue; // the view itself reports it
        QString reason;
        if (!FieldConversion::toStorage(def->kind, edit->text(), &reason)) {
            *error = StoreError{fields.view->table(), field, reason};
            return false;
        }
    }
    return true;
}

void frmDatosPersonal::reportRefusal(const ViewFields &fields, const StoreError &error, bool quiet)
{
    QLineEdit *edit = editFor(fields, error.field);
    QString text;
    QString key = QStringLiteral("refused:") + error.message();
    if (edit) {
        key += QLatin1Char('\n') + edit->text();
        text = QStringLiteral("No se guardaron los cambios de este empleado.\n\n"
                              "El campo %1 no admite el texto «%2»: %3 "
                              "(tabla %4, campo %5).\n\n"
                              "Corrija el texto del campo y vuelva a intentarlo.")
                   .arg(FieldLabels::describe(edit), edit->text(), error.reason, error.table,
                        error.field);
    } else {
        text = QStringLiteral("No se guardaron los cambios de este empleado: %1")
                   .arg(error.message());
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
    unpark(m_datosFields);
    unpark(m_nominaFields);
    m_datDatos->close();
    m_datNomina->close();
    event->accept();
}

void frmDatosPersonal::park(ViewFields &fields)
{
    if (fields.isParked)
        return;
    fields.isParked = true;
    fields.parked.clear();
    for (QLineEdit *edit : std::as_const(fields.edits)) {
        fields.parked.insert(edit, edit->text());
        edit->clear();
        edit->setEnabled(false);
    }
}

void frmDatosPersonal::unpark(ViewFields &fields)
{
    if (!fields.isParked)
        return;
    fields.isParked = false;
    for (QLineEdit *edit : std::as_const(fields.edits)) {
        edit->setText(fields.parked.value(edit));
        edit->setEnabled(true);
    }
    fields.parked.clear();
}

QLineEdit *frmDatosPersonal::editFor(const ViewFields &fields, const QString &field) const
{
    for (QLineEdit *edit : fields.edits) {
        if (m_boundField.value(edit) == field)
            return edit;
    }
    return nullptr;
}
