/*
 * Proposes a time for a missing entry or exit, lets the user change the kind, the time and the
 * reason, and stores them through ManualRegistration. The employee and the day are fixed when the
 * dialog is made; the two scheduled times are kept so that the proposal can follow a change of
 * kind. Accepting tries to store first and ends the dialog only on success; the other outcomes
 * show a message and leave it open.
 */
#include "frmRegistroManual.h"
#include "ui_frmRegistroManual.h"

#include "employees/ManualRegistration.h"
#include "platform/Clock.h"
#include "text/RegionalFormat.h"
#include "ui/AccessibleNames.h"
#include "ui/MessageBox.h"

namespace {
const QString caption = QStringLiteral("Agregar registro");
}

frmRegistroManual::frmRegistroManual(Store *store, const QString &numCon, const QString &name,
                                     const QDate &day, bool entryFirst, const QTime &scheduledEntry,
                                     const QTime &scheduledExit, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::frmRegistroManual>())
    , m_store(store)
    , m_numCon(numCon)
    , m_day(day)
    , m_scheduledEntry(scheduledEntry)
    , m_scheduledExit(scheduledExit)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    AccessibleNames::fromBuddies(this);
    m_ui->lblEmpleadoValor->setText(name.isEmpty() ? numCon : numCon + QStringLiteral(" · ") + name);
    m_ui->lblDiaValor->setText(RegionalFormat::shortDate(day));
    (entryFirst ? m_ui->optEntrada : m_ui->optSalida)->setChecked(true);
    // The time as the clock shows it, to the second.
    m_ui->tmeHora->setDisplayFormat(RegionalFormat::longTimeFormat());
    // The schedule's time is where a forgotten registration most often lies.
    const QTime scheduled = entryFirst ? scheduledEntry : scheduledExit;
    const QTime now = Clock::now().time();
    // Without a scheduled time the present one is proposed with its seconds dropped: 14:37:52
    // becomes 14:37:00.
    m_ui->tmeHora->setTime(scheduled.isValid() ? scheduled : QTime(now.hour(), now.minute()));
    // Connected after the first choice is set, so that it does not count as a change. One button
    // is enough: it toggles when it is chosen and when the other one takes its place.
    connect(m_ui->optEntrada, &QRadioButton::toggled, this, &frmRegistroManual::kindChosen);
    m_ui->txtMotivo->setFocus();
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &frmRegistroManual::accept);
    connect(m_ui->cmdCancelar, &QPushButton::clicked, this, &frmRegistroManual::reject);
}

frmRegistroManual::~frmRegistroManual() = default;

void frmRegistroManual::kindChosen()
{
    // A time still at the other kind's schedule was not chosen; one typed in was.
    const bool entry = m_ui->optEntrada->isChecked();
    // The schedule of the kind just left. With a schedule of 08:00 to 17:00, going from entry to
    // exit turns an untouched 08:00 into 17:00, while 08:10 stays.
    const QTime from = entry ? m_scheduledExit : m_scheduledEntry;
    const QTime to = entry ? m_scheduledEntry : m_scheduledExit;
    if (from.isValid() && to.isValid() && m_ui->tmeHora->time() == from)
        m_ui->tmeHora->setTime(to);
}

// Overrides the dialog's own accept(), so that acceptance cannot end the dialog before the
// registration is stored.
void frmRegistroManual::accept()
{
    const auto kind = m_ui->optEntrada->isChecked() ? ManualRegistration::Kind::Entry
                                                    : ManualRegistration::Kind::Exit;
    const ManualRegistration::Result result = ManualRegistration::add(
        m_store, m_numCon, m_day, kind, m_ui->tmeHora->time(), m_ui->txtMotivo->text());
    switch (result.outcome) {
    case ManualRegistration::Outcome::Stored:
        // The base version is named explicitly, as a plain accept() would call this method again.
        // It emits accepted(), on which the report window rebuilds its report.
        QDialog::accept();
        return;
    case ManualRegistration::Outcome::EmptyReason:
        MessageBox::show(this, MessageBox::Icon::Exclamation, caption, result.message(m_numCon));
        m_ui->txtMotivo->setFocus();
        return;
    case ManualRegistration::Outcome::InvalidTime:
    case ManualRegistration::Outcome::FutureMoment:
        MessageBox::show(this, MessageBox::Icon::Exclamation, caption, result.message(m_numCon));
        m_ui->tmeHora->setFocus();
        return;
    case ManualRegistration::Outcome::Duplicate:
    case ManualRegistration::Outcome::AfterDismissal:
        MessageBox::show(this, MessageBox::Icon::Exclamation, caption, result.message(m_numCon));
        // These outcomes are not put down to one field, so the focus stays where it is.
        return;
    case ManualRegistration::Outcome::NoSuchEmployee:
    case ManualRegistration::Outcome::Failed:
        // Kept as typed: once the cause is mended, "Aceptar" tries again.
        MessageBox::show(this, MessageBox::Icon::Critical, caption, result.message(m_numCon));
        return;
    }
}
