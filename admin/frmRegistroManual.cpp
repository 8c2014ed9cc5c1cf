#include "frmRegistroManual.h"
#include "ui_frmRegistroManual.h"

#include "employees/ManualRegistration.h"
#include "platform/Clock.h"
#include "text/RegionalFormat.h"
#include "ui/MessageBox.h"

namespace {
const QString caption = QStringLiteral("Agregar registro");
}

frmRegistroManual::frmRegistroManual(Store *store, const QString &numCon, const QString &name,
                                     const QDate &day, bool entryFirst, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::frmRegistroManual>())
    , m_store(store)
    , m_numCon(numCon)
    , m_day(day)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->lblEmpleadoValor->setText(name.isEmpty() ? numCon : numCon + QStringLiteral(" · ") + name);
    m_ui->lblDiaValor->setText(RegionalFormat::shortDate(day));
    (entryFirst ? m_ui->optEntrada : m_ui->optSalida)->setChecked(true);
    // The time as the clock shows it, to the second.
    m_ui->tmeHora->setDisplayFormat(RegionalFormat::longTimeFormat());
    const QTime now = Clock::now().time();
    m_ui->tmeHora->setTime(QTime(now.hour(), now.minute()));
    m_ui->txtMotivo->setFocus();
    connect(m_ui->cmdAceptar, &QPushButton::clicked, this, &frmRegistroManual::accept);
    connect(m_ui->cmdCancelar, &QPushButton::clicked, this, &frmRegistroManual::reject);
}

frmRegistroManual::~frmRegistroManual() = default;

void frmRegistroManual::accept()
{
    const auto kind = m_ui->optEntrada->isChecked() ? ManualRegistration::Kind::Entry
                                                    : ManualRegistration::Kind::Exit;
    const ManualRegistration::Result result = ManualRegistration::add(
        m_store, m_numCon, m_day, kind, m_ui->tmeHora->time(), m_ui->txtMotivo->text());
    switch (result.outcome) {
    case ManualRegistration::Outcome::Stored:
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
        return;
    case ManualRegistration::Outcome::NoSuchEmployee:
    case ManualRegistration::Outcome::Failed:
        // Kept as typed: once the cause is mended, "Aceptar" tries again.
        MessageBox::show(this, MessageBox::Icon::Critical, caption, result.message(m_numCon));
        return;
    }
}
