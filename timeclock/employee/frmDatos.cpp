#include "frmDatos.h"
#include "ui_frmDatos.h"

#include "FormFonts.h"
#include "IdleWatch.h"
#include "employees/DayRegistrations.h"
#include "help/frmAbout.h"
#include "help/frmAyuda.h"
#include "help/frmSobre.h"
#include "journal/ClockJournal.h"
#include "logic/KioskSettings.h"
#include "logic/PictureList.h"
#include "logic/SteadyDeadline.h"
#include "logic/VariabalesCompartidas.h"
#include "platform/Clock.h"
#include "statements/StatementWindows.h"
#include "store/FieldConversion.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/RegionalFormat.h"
#include "ui/AccessibleNames.h"
#include "ui/DatabaseWindow.h"
#include "ui/DefaultKeys.h"
#include "ui/FieldBindings.h"
#include "ui/MessageBox.h"
#include "ui/OncePerActivation.h"
#include "ui/ReadableGreyed.h"
#include "ui/WindowGeometry.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QStackedWidget>
#include <QTimer>

namespace {
const QString fieldNumCon = QStringLiteral("NumCon");
} // namespace

frmDatos::frmDatos(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::frmDatos>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    nameControlArrays();
    connectMenus();
    ReadableGreyed::applyToFields(this);
    AccessibleNames::fromBuddies(this);
    m_ui->lblConfirmacion->setFont(FormFonts::timesNewRoman(20, true));
    new DefaultKeys(this, m_ui->cmdRegistrar, m_ui->cmdSalir, DefaultKeys::FocusedButton::TakesEnter);
    // The refresh belongs to each activation, and to each time our own code
    // brings the window to the front (bringToFront).
    m_refresh = new OncePerActivation(this, [this] { showSignedInEmployee(); });

    connect(m_ui->cmdRegistrar, &QPushButton::clicked, this, &frmDatos::registerAttendance);
    connect(m_ui->cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    // Every change of the shown name, refreshes of the record view included,
    // is the name the other windows show.
    connect(m_ui->txtNombre, &QLineEdit::textChanged, this,
            [](const QString &text) { VariabalesCompartidas::strNombre = text; });

    m_tmrTiempo = new QTimer(this);
    m_tmrTiempo->setObjectName(QStringLiteral("tmrTiempo"));
    m_tmrTiempo->setInterval(1000);
    connect(m_tmrTiempo, &QTimer::timeout, this, &frmDatos::showClock);

    // Loading.
    WindowGeometry::setOuterSize(this, outerSize());
    WindowGeometry::centreOnScreen(this);
    // Filled now rather than at the first tick, so that no registration can take
    // an empty date.
    showClock();

    // Set up before the store, so that it holds while the server is away too.
    m_kiosk = KioskSettings::kiosk();
    if (m_kiosk) {
        // Nobody sits at the kiosk: a window left standing would show the next
        // person the payroll of the last.
        m_idle = new IdleWatch(KioskSettings::idleSeconds(), this);
        connect(m_idle, &IdleWatch::idle, this, &QWidget::close);
        m_confirmation = new SteadyDeadline(this);
        connect(m_confirmation, &SteadyDeadline::reached, this, &QWidget::close);
    }

    m_store = DatabaseWindow::openUnlessAway(this, &m_away);
    if (m_away) {
        // The server is away: the record comes from the clock's copy, the
        // registration goes to its journal.
        m_tmrTiempo->start();
        m_usable = true;
        return;
    }
    if (!m_store || !openViews())
        return;
    m_tmrTiempo->start();
    m_usable = true;
}

frmDatos::~frmDatos() = default;

QSize frmDatos::outerSize()
{
    return WindowGeometry::fromTwips(7575, 6045);
}

void frmDatos::nameControlArrays()
{
    // Designer names become C++ identifiers; these controls keep their indexed names.
    m_ui->lblClave_0->setObjectName(QStringLiteral("lblClave(0)"));
    m_ui->lblNombre_1->setObjectName(QStringLiteral("lblNombre(1)"));
    m_ui->lblPuesto_2->setObjectName(QStringLiteral("lblPuesto(2)"));
    m_ui->lblHorario_3->setObjectName(QStringLiteral("lblHorario(3)"));
    m_ui->txtHorario_0->setObjectName(QStringLiteral("txtHorario(0)"));
    m_ui->txtHorario_1->setObjectName(QStringLiteral("txtHorario(1)"));
}

void frmDatos::connectMenus()
{
    const auto statement = [this](QAction *item, const QString &windowName) {
        connect(item, &QAction::triggered, this, [this, windowName] { openStatement(windowName); });
    };
    statement(m_ui->mnuNomina, QStringLiteral("frmNomina"));
    statement(m_ui->mnuPrestaciones, QStringLiteral("frmPrestaciones"));
    statement(m_ui->mnuNormal, QStringLiteral("frmHorario"));
    statement(m_ui->mnuExtras, QStringLiteral("frmHoras"));
    statement(m_ui->mnuBonos, QStringLiteral("frmBonos"));
    statement(m_ui->mnuSanciones, QStringLiteral("frmSanciones"));
    // "Imprimir" (Ctrl+P) has never printed anything; its shortcut is taken and does nothing.
    connect(m_ui->mnuSalir, &QAction::triggered, this, &frmDatos::leaveForSignIn);
    // The help and the informational windows are the program's, shared with the main window.
    connect(m_ui->mnuComo, &QAction::triggered, this, [] { frmAyuda::showWindow(); });
    connect(m_ui->mnuAutor, &QAction::triggered, this, [] { frmSobre::showWindow(); });
    connect(m_ui->mnuAbout, &QAction::triggered, this, [] { frmAbout::showWindow(); });
}

void frmDatos::openStatement(const QString &windowName)
{
    // Each exists once in the program and comes up in front of this window.
    StatementWindows::open(windowName);
}

bool frmDatos::openViews()
{
    // The window shows the record and never writes into it: the view is read-only,
    // so that emptying the fields for an unknown control number can never reach
    // the record the view stays on.
    m_datDatos = new RecordView(Schema::datos(), RecordView::Access::ReadOnly, this);
    m_datDatos->setObjectName(QStringLiteral("datDatos"));
    m_datRegistro = new RecordView(Schema::registroEntradas(), RecordView::Access::ReadWrite, this);
    m_datRegistro->setObjectName(QStringLiteral("datRegistro"));
    m_datRegistroSalida = new RecordView(Schema::registroSalidas(), RecordView::Access::ReadWrite, this);
    m_datRegistroSalida->setObjectName(QStringLiteral("datRegistroSalida"));

    auto *datosFields = new FieldBindings(m_datDatos, this);
    datosFields->bind(m_ui->txtNombre, QStringLiteral("Nombre"));
    datosFields->bind(m_ui->txtPuesto, QStringLiteral("Puesto"));
    datosFields->bind(m_ui->txtHorario_0, QStringLiteral("HoraEntrada"));
    datosFields->bind(m_ui->txtHorario_1, QStringLiteral("HoraSalida"));

    return DatabaseWindow::openViews(this, m_store.get(), {m_datDatos, m_datRegistro, m_datRegistroSalida});
}

void frmDatos::showClock()
{
    const QDateTime now = Clock::now();
    m_ui->lblTiempo->setText(RegionalFormat::longTime(now.time()));
    m_ui->txtFecha->setText(RegionalFormat::shortDate(now.date()));
}

void frmDatos::showSignedInEmployee()
{
    if (!m_usable)
        return;
    const QString numControl = VariabalesCompartidas::strNumControl;
    const bool searched = !m_away && m_datDatos->FindFirst(fieldNumCon, numControl);
    const bool found = searched && !m_datDatos->NoMatch();
    QString foto = found ? m_datDatos->Fields(QStringLiteral("Foto")) : QString();
    if (!found) {
        // Never another employee's data: the view stays on whatever record it was.
        for (QLineEdit *field : {m_ui->txtNombre, m_ui->txtPuesto, m_ui->txtHorario_0, m_ui->txtHorario_1})
            field->clear();
        if (!searched && (m_away || m_datDatos->lastError().unavailable))
            foto = showLocalCopy(numControl);
    }
    m_ui->txtClave->setText(numControl);
    const QPixmap photo = foto.isEmpty() ? QPixmap()
                                         : PictureList::photo(PictureList::numberFromText(foto));
    if (photo.isNull())
        m_ui->picFotos->clear();
    else
        m_ui->picFotos->setPixmap(photo);
    showStoredTimes();
}

void frmDatos::showStoredTimes()
{
    // Only what is on record replaces a field: where nothing is, the field keeps
    // what this opening of the window showed.
    // While the server is away there is no record to read; the journal's own
    // registrations only decide what may still be registered.
    DayRegistrations today;
    if (!m_store
        || !DayRegistrations::read(*m_store, VariabalesCompartidas::strNumControl,
                                   Clock::now().date(), &today, nullptr))
        return;
    if (!today.entry.isEmpty())
        m_ui->txtEntrada->setText(today.entry);
    if (!today.exit.isEmpty())
        m_ui->txtSalida->setText(today.exit);
}

QString frmDatos::showLocalCopy(const QString &numControl)
{
    ClockJournal *journal = ClockJournal::current();
    StoreError error;
    const auto known = journal ? journal->copy().find(journal->server(), numControl, &error) : std::nullopt;
    if (!known)
        return QString();
    m_ui->txtNombre->setText(known->nombre);
    m_ui->txtPuesto->setText(known->puesto);
    m_ui->txtHorario_0->setText(FieldConversion::toText(FieldKind::Time, known->horaEntrada));
    m_ui->txtHorario_1->setText(FieldConversion::toText(FieldKind::Time, known->horaSalida));
    return known->foto;
}

void frmDatos::bringToFront()
{
    const bool wasShown = isVisible();
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    if (wasShown)
        m_refresh->runNow();
}

void frmDatos::registerAttendance()
{
    const bool entry = m_ui->optEntrada->isChecked();
    if (!entry && !m_ui->optSalida->isChecked())
        return;
    // A registration, and the message that may follow it, is never cut short by
    // the kiosk's idle close.
    if (m_idle)
        m_idle->hold();
    storeRegistration(entry);
    if (m_idle)
        m_idle->release();
}

void frmDatos::storeRegistration(bool entry)
{
    QLineEdit *timeField = entry ? m_ui->txtEntrada : m_ui->txtSalida;
    RecordView *view = entry ? m_datRegistro : m_datRegistroSalida;
    const QString timeFieldName = entry ? QStringLiteral("HoraEntrada") : QStringLiteral("HoraSalida");

    // The shown time and the stored moment are one instant; the day of that moment,
    // not the shown date, is what allows one registration a day.
    const QDateTime now = Clock::now();
    timeField->setText(RegionalFormat::longTime(now.time()));
    m_ui->cmdRegistrar->setEnabled(false);

    const ClockRegistration registration = ClockRegistration::make(
        entry, VariabalesCompartidas::strNumControl, m_ui->txtFecha->text(), timeField->text(), now);
    ClockJournal *journal = ClockJournal::current();
    StoreError error;
    error.unavailable = m_away;
    if (!m_away) {
        view->AddNew();
        const bool stored = view->setField(fieldNumCon, registration.numCon)
            && view->setField(QStringLiteral("Fecha"), registration.fecha)
            && view->setField(timeFieldName, registration.hora)
            && view->setField(QStringLiteral("Momento"), registration.momento)
            && view->setField(QStringLiteral("Día"), registration.dia)
            && view->setField(Schema::identifier(), registration.identifier) && view->Update();
        if (stored) {
            if (journal)
                journal->storedOnServer(registration);
            if (m_kiosk)
                confirm(entry, timeField->text());
            return;
        }
        error = view->lastError();
    }
    // The server out of reach (or lost while the registration was being
    // confirmed): the clock keeps it, and its identifier makes a second sending harmless.
    if (error.unavailable && journal) {
        switch (journal->record(nullptr, registration, &error)) {
        case ClockJournal::Outcome::Journaled:
            MessageBox::show(this, MessageBox::Icon::Information, QStringLiteral("Registro"),
                             QStringLiteral("Registro guardado en este equipo; se enviará al servidor en cuanto "
                                            "haya conexión."));
            if (m_kiosk)
                confirm(entry, timeField->text());
            return;
        case ClockJournal::Outcome::AlreadyRegistered:
            error.duplicate = true;
            break;
        case ClockJournal::Outcome::Stored:
        case ClockJournal::Outcome::Failed:
            // Neither on the server nor on this machine: said as the server being away.
            error.unavailable = true;
            break;
        }
    }
    if (!error.duplicate) {
        // Only a second registration of the day is "already registered". Anything
        // else (the database out of reach, a full or failing disk, a lock held too
        // long) left nothing on file, and the message would send the employee away
        // unregistered. The time is taken back and the button given back, for
        // another try.
        timeField->clear();
        m_ui->cmdRegistrar->setEnabled(true);
        const QString what = error.unavailable
            ? QStringLiteral("No se pudo registrar: no hay conexión con la base de datos.")
            : error.refused
            ? QStringLiteral("No se pudo registrar: no hay permiso para escribir en la base de datos.")
            : QStringLiteral("No se pudo registrar: la base de datos no aceptó la registración.");
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Error!!!"),
                         QStringLiteral("%1\nLa registración no se guardó; inténtelo de nuevo.\n\n%2")
                             .arg(what, error.message()));
        return;
    }
    // The press was never stored: the field shows the time that is on record for
    // that day, or nothing when it cannot be read.
    DayRegistrations onRecord;
    if (!m_store
        || !DayRegistrations::read(*m_store, VariabalesCompartidas::strNumControl, now.date(),
                                   &onRecord, nullptr))
        onRecord = DayRegistrations();
    timeField->setText(entry ? onRecord.entry : onRecord.exit);
    MessageBox::show(this, MessageBox::Icon::Exclamation, QStringLiteral("Error!!!"),
                     QStringLiteral("Ya se registro"));
}

void frmDatos::confirm(bool entry, const QString &time)
{
    const QString text =
        (entry ? QStringLiteral("Entrada registrada: %1") : QStringLiteral("Salida registrada: %1")).arg(time);
    m_ui->lblConfirmacion->setText(text);
    m_ui->lblConfirmacion->setAccessibleName(text);
    m_ui->stkRegistro->setCurrentWidget(m_ui->lblConfirmacion);
    // Said at once by a screen reader, since nobody moves the focus to it.
    QAccessibleEvent announcement(m_ui->lblConfirmacion, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
    m_idle->hold(); // the confirmation's own few seconds decide
    m_confirmation->start(KioskSettings::confirmationMs);
}

void frmDatos::leaveForSignIn()
{
    // At the kiosk the next employee must not find this one's window as it was
    // left: it closes, and the sign-in comes back empty all the same.
    if (m_kiosk) {
        close();
        return;
    }
    hide();
    Q_EMIT signInRequested();
}

void frmDatos::closeEvent(QCloseEvent *event)
{
    if (m_kiosk) {
        // The employee's payroll and the rest go with the window, or the next person
        // at the kiosk would find them.
        for (const char *name :
             {"frmNomina", "frmPrestaciones", "frmHorario", "frmHoras", "frmBonos", "frmSanciones"}) {
            if (QWidget *statement = StatementWindows::find(QString::fromLatin1(name)))
                statement->close();
        }
    }
    m_tmrTiempo->stop();
    // No field of this window can be changed, so closing the views writes nothing;
    // a registration that was refused is dropped with its view.
    for (RecordView *view : {m_datDatos, m_datRegistro, m_datRegistroSalida}) {
        if (view)
            view->close();
    }
    Q_EMIT unloading();
    event->accept();
}
