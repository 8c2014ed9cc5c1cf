/*
 * Signs an employee in by control number and password, against the database or, while the server
 * is away, against the clock's journal. The constructor settles the usual route: m_datUsuario
 * stays null when the server is away at loading, and enter() then hands over to enterOffline(), as
 * it also does when a later lookup finds the server gone and a journal exists. Both routes end
 * alike: success stores the number in VariabalesCompartidas, emits signedIn() and closes the
 * window, while a refusal shows a message and startOver() empties both fields. isUsable() has to
 * be asked after construction, because the constructor can return early.
 */
#include "frmTikora.h"
#include "ui_frmTikora.h"

#include "FormFonts.h"
#include "employees/EmployeeDismissal.h"
#include "journal/ClockJournal.h"
#include "journal/ClockSignIn.h"
#include "logic/VariabalesCompartidas.h"
#include "platform/Clock.h"
#include "security/Password.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/RegionalFormat.h"
#include "ui/AccessibleNames.h"
#include "ui/DatabaseWindow.h"
#include "ui/DefaultKeys.h"
#include "ui/MessageBox.h"
#include "ui/WindowGeometry.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QTimer>

namespace {
const QString fieldNumCon = QStringLiteral("NumCon");
const QString fieldPassword = QStringLiteral("ConreseñaEntrada");
} // namespace

frmTikora::frmTikora(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::frmTikora>())
{
    m_ui->setupUi(this);
    // Designer names become C++ identifiers, so the accented name is set here.
    m_ui->txtContrasena->setObjectName(QStringLiteral("txtContraseña"));
    applyLook();
    AccessibleNames::fromBuddies(this);

    // Created before the database is opened, because closeEvent() stops the timer without testing
    // for null, even after an early return below.
    m_tmrControl = new QTimer(this);
    m_tmrControl->setObjectName(QStringLiteral("tmrControl"));
    m_tmrControl->setInterval(1000);
    connect(m_tmrControl, &QTimer::timeout, this, &frmTikora::showTime);

    // Each rule looks at its own field only.
    connect(m_ui->txtControl, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ui->txtContrasena->setEnabled(!text.isEmpty()); });
    connect(m_ui->txtContrasena, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ui->cmdEntrar->setEnabled(!text.isEmpty()); });
    connect(m_ui->cmdEntrar, &QPushButton::clicked, this, &frmTikora::enter);
    connect(m_ui->cmdSalir, &QPushButton::clicked, this, &frmTikora::closeAndUnload);
    // The null third argument leaves Esc without a button.
    new DefaultKeys(this, m_ui->cmdEntrar, nullptr, DefaultKeys::FocusedButton::TakesEnter);

    // Loading.
    m_ui->lblHora->setFont(FormFonts::timesNewRoman(16, true, true));
    // The timer's first tick comes a full second after its start, so the label is filled once by
    // hand.
    showTime();
    // The textChanged rules above react to changes only, so the starting state of both controls is
    // set here.
    m_ui->txtContrasena->setEnabled(!m_ui->txtControl->text().isEmpty());
    m_ui->cmdEntrar->setEnabled(false);

    bool away = false;
    m_store = DatabaseWindow::openUnlessAway(this, &away);
    // With the server away the window is still usable: m_datUsuario stays null, which is what
    // sends enter() to the journal.
    if (away) {
        m_tmrControl->start();
        m_usable = true;
        return;
    }
    // No store and not away means the opening failed: m_usable stays false and the timer is never
    // started.
    if (!m_store)
        return;
    m_datUsuario = new RecordView(Schema::datos(), RecordView::Access::ReadOnly, this);
    m_datUsuario->setObjectName(QStringLiteral("datUsuario"));
    if (!DatabaseWindow::openViews(this, m_store.get(), {m_datUsuario}))
        return;
    m_tmrControl->start();
    m_usable = true;
}

// Defaulted here and not in the header, where Ui::frmTikora and Store are only declared:
// unique_ptr needs the complete types to delete them.
frmTikora::~frmTikora() = default;

// A twip is 1/1440 inch, so at 96 dpi 7695 by 5505 twips come to 513 by 367 pixels.
QSize frmTikora::outerSize()
{
    return WindowGeometry::fromTwips(7695, 5505);
}

void frmTikora::applyLook()
{
    // Child widgets inherit this font, so it serves every control that is not given one of its
    // own.
    setFont(FormFonts::timesNewRoman(9.75, true, true));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, QColor(0x80, 0x80, 0xFF));
    setPalette(windowPalette);
    // A child widget does not paint its palette's Window colour by itself; without this the
    // background set above would not show.
    setAutoFillBackground(true);

    m_ui->lblBien->setFont(FormFonts::impact(36, true));
    m_ui->txtControl->setFont(FormFonts::timesNewRoman(9));

    const auto colourText = [](QWidget *widget, const QColor &colour) {
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, colour);
        widget->setPalette(p);
    };
    colourText(m_ui->lblHora, QColor(0x00, 0x00, 0xC0));
    colourText(m_ui->lblCTRL, QColor(0xC0, 0x00, 0x00));
    colourText(m_ui->lblClave, QColor(0xC0, 0x00, 0x00));

    for (QPushButton *button : {m_ui->cmdEntrar, m_ui->cmdSalir}) {
        QPalette p = button->palette();
        p.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xFF));
        button->setPalette(p);
    }

    m_ui->Image1->setPixmap(QPixmap(QStringLiteral(":/timeclock/Image1.png")));
}

void frmTikora::showTime()
{
    m_ui->lblHora->setText(RegionalFormat::longTime(Clock::now().time()));
}

void frmTikora::setFocusToControlNumber()
{
    m_ui->txtControl->setFocus(Qt::OtherFocusReason);
}

// The window lives inside the main window and is never left for another window
// while it is open (going elsewhere closes it), so it is activated exactly when
// it is shown.
void frmTikora::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; what has been typed so far survives those.
    if (!event->spontaneous())
        startOver();
}

void frmTikora::startOver()
{
    // Clearing a field that is already empty emits no textChanged, so the disabled states are set
    // explicitly and not left to the connected rules.
    m_ui->txtControl->clear();
    m_ui->txtContrasena->setEnabled(false);
    m_ui->txtContrasena->clear();
    m_ui->cmdEntrar->setEnabled(false);
    setFocusToControlNumber();
}

void frmTikora::enter()
{
    const QString typed = m_ui->txtControl->text();
    // Without the server the clock's local copy answers.
    if (!m_datUsuario) {
        enterOffline(typed);
        return;
    }
    // A false result means the lookup could not run; a number that simply is not there is reported
    // by NoMatch() further down.
    if (!m_datUsuario->FindFirst(fieldNumCon, typed)) {
        // Falls back only if the server is unreachable and a journal exists, since enterOffline()
        // dereferences it. Other errors are shown as they are.
        if (m_datUsuario->lastError().unavailable && ClockJournal::current()) {
            enterOffline(typed);
            return;
        }
        // The lookup itself could not run: say why rather than blame the number.
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Error!"),
                         m_datUsuario->lastError().message());
        startOver();
        return;
    }
    if (m_datUsuario->NoMatch()) {
        MessageBox::show(this, MessageBox::Icon::Exclamation, QStringLiteral("Alerta"),
                         QStringLiteral("Número de control no existente"));
        startOver();
        return;
    }
    // Compares with the record FindFirst() has just moved to, so this must come after the
    // NoMatch() test.
    if (!VerifyPassword(m_ui->txtContrasena->text(), m_datUsuario->Fields(fieldPassword))) {
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Error!"),
                         QStringLiteral("Contraseña incorrecta"));
        startOver();
        return;
    }
    // Only now, so that the message tells nothing to whoever does not know the password.
    if (EmployeeDismissal::dismissedOn(m_datUsuario->Fields(Schema::baja())).isValid()) {
        MessageBox::show(this, MessageBox::Icon::Exclamation, QStringLiteral("Alerta"),
                         QStringLiteral("Empleado dado de baja"));
        startOver();
        return;
    }
    // Stored before the signal: directly connected slots run inside the emit and would otherwise
    // read the previous employee's number.
    VariabalesCompartidas::strNumControl = typed;
    Q_EMIT signedIn();
    closeAndUnload();
}

// Needs ClockJournal::current() to be non-null. Only SignedIn returns from within the switch; the
// other results show their message and fall through to startOver().
void frmTikora::enterOffline(const QString &typed)
{
    QString failure;
    switch (ClockSignIn::offline(*ClockJournal::current(), typed, m_ui->txtContrasena->text(),
                                 nullptr, &failure)) {
    case ClockSignIn::Result::SignedIn:
        VariabalesCompartidas::strNumControl = typed;
        Q_EMIT signedIn();
        closeAndUnload();
        return;
    case ClockSignIn::Result::WrongPassword:
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Error!"),
                         QStringLiteral("Contraseña incorrecta"));
        break;
    case ClockSignIn::Result::Unknown:
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Error!"),
                         ClockSignIn::unknownMessage());
        break;
    case ClockSignIn::Result::Failed:
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Error!"), failure);
        break;
    }
    startOver();
}

// Inside the work area the parent is the QMdiSubWindow frame. Closing the frame closes this widget
// with it, so closeEvent() runs either way; closing the widget alone would not go through the
// frame.
void frmTikora::closeAndUnload()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void frmTikora::closeEvent(QCloseEvent *event)
{
    m_tmrControl->stop();
    if (m_datUsuario)
        m_datUsuario->close(); // read-only: nothing to write
    Q_EMIT unloading();
    event->accept();
}
