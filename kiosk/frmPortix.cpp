#include "frmPortix.h"
#include "ui_frmPortix.h"

#include "comm/SerialLine.h"
#include "text/Windows1252.h"

#include <QFocusEvent>

namespace Portix {

frmPortix::frmPortix(QWidget *parent)
    : SerialWindow(parent)
    , m_ui(std::make_unique<Ui::frmPortix>())
{
    m_ui->setupUi(this);
    const QColor darkBlue(0x00, 0x00, 0x80);
    setTextColour(m_ui->lblMsgTx, darkBlue);
    setTextColour(m_ui->lblMsgRx, darkBlue);
    setTextColour(m_ui->txtDisplay, QColor(0x80, 0x00, 0x80));
    attachLine(m_ui->lblRecibe, m_ui->cmdTransmite);

    // The employee first meets the button; the prompt stays in the field until
    // the field is entered, and then makes way for the name.
    m_ui->txtDisplay->installEventFilter(this);
    m_ui->cmdTransmite->setFocus(Qt::OtherFocusReason);

    // Enter in the field sends too, and leaves the focus there.
    connect(m_ui->txtDisplay, &QLineEdit::returnPressed, this, &frmPortix::cmdTransmite_clicked);
    openLine();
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
        comm1()->writeBytes(QByteArray(1, byte));
}

void frmPortix::Comm1_OnComm(const QString &received)
{
    showReceived(received);
}

} // namespace Portix
