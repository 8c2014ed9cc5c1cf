#include "frmPortix.h"
#include "ui_frmPortix.h"

#include "comm/SerialLine.h"
#include "ui/ElidedLabelText.h"
#include "ui/WindowGeometry.h"
#include "text/Windows1252.h"

#include <QFocusEvent>
#include <QPalette>

namespace {

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

namespace Portix {

frmPortix::frmPortix(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::frmPortix>())
    , m_comm1(new SerialLine(this))
{
    m_ui->setupUi(this);
    m_nothingReceived = m_ui->lblRecibe->text();
    m_received = new ElidedLabelText(m_ui->lblRecibe);
    const QColor darkBlue(0x00, 0x00, 0x80);
    setTextColour(m_ui->lblMsgTx, darkBlue);
    setTextColour(m_ui->lblMsgRx, darkBlue);
    setTextColour(m_ui->txtDisplay, QColor(0x80, 0x00, 0x80));
    WindowGeometry::centreOnScreen(this);

    // The employee first meets the button; the prompt stays in the field until
    // the field is entered, and then makes way for the name.
    m_ui->txtDisplay->installEventFilter(this);
    m_ui->cmdTransmite->setFocus(Qt::OtherFocusReason);

    connect(m_ui->cmdTransmite, &QPushButton::clicked, this, &frmPortix::cmdTransmite_clicked);
    // Enter in the field sends too, and leaves the focus there.
    connect(m_ui->txtDisplay, &QLineEdit::returnPressed, this, &frmPortix::cmdTransmite_clicked);
    connect(m_comm1, &SerialLine::received, this, &frmPortix::Comm1_OnComm);
    connect(m_comm1, &SerialLine::lost, this, &frmPortix::Comm1_unavailable);
    connect(m_comm1, &SerialLine::reopened, this, &frmPortix::Comm1_available);

    if (!m_comm1->open())
        Comm1_unavailable(m_comm1->statusText());
}

frmPortix::~frmPortix() = default;

bool frmPortix::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->txtDisplay && event->type() == QEvent::FocusIn) {
        // Entering the field (a click, Tab, Shift+Tab) empties it, every time;
        // coming back from another window or a menu is not entering it.
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            break;
        default:
            m_ui->txtDisplay->clear();
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmPortix::cmdTransmite_clicked()
{
    // One write per character, in order, with nothing after the last: the desk
    // knows the name has ended by the silence that follows it.
    const QByteArray bytes = Windows1252::fromText(m_ui->txtDisplay->text());
    for (const char byte : bytes)
        m_comm1->writeBytes(QByteArray(1, byte));
}

void frmPortix::Comm1_OnComm(const QString &received)
{
    m_received->setText(received);
}

void frmPortix::Comm1_unavailable(const QString &message)
{
    m_received->setText(message);
    m_ui->cmdTransmite->setEnabled(false);
}

void frmPortix::Comm1_available()
{
    // The device is back: the label reads as at the start, and sending works again.
    m_received->setText(m_nothingReceived);
    m_ui->cmdTransmite->setEnabled(true);
}

} // namespace Portix
