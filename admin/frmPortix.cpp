#include "frmPortix.h"
#include "ui_frmPortix.h"

#include "WindowKeys.h"
#include "comm/SerialLine.h"
#include "employees/NameLookup.h"
#include "ui/ElidedLabelText.h"
#include "store/EmployeeDatabase.h"
#include "store/RecordView.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QCloseEvent>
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

frmPortix::frmPortix(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ui(std::make_unique<Ui::frmPortix>())
    , m_comm1(new SerialLine(this))
{
    m_ui->setupUi(this);
    m_nothingReceived = m_ui->lblRecibe->text();
    m_received = new ElidedLabelText(m_ui->lblRecibe);
    setAttribute(Qt::WA_DeleteOnClose);
    const QColor darkBlue(0x00, 0x00, 0x80);
    setTextColour(m_ui->lblMsgRx, darkBlue);
    setTextColour(m_ui->lblMsgTx, darkBlue);
    setTextColour(m_ui->txtDisplay, QColor(0x00, 0x80, 0x00));
    QFont numberFont(QStringLiteral("Times New Roman"));
    numberFont.setPointSizeF(15.75);
    m_ui->txtDisplay->setFont(numberFont);
    WindowKeys::pressOnEnter(this, m_ui->cmdTransmite);
    WindowKeys::centreOnScreen(this);

    connect(m_ui->cmdTransmite, &QPushButton::clicked, this, &frmPortix::cmdTransmite_clicked);
    connect(m_comm1, &SerialLine::received, this, &frmPortix::Comm1_OnComm);
    connect(m_comm1, &SerialLine::lost, this, &frmPortix::Comm1_unavailable);
    connect(m_comm1, &SerialLine::reopened, this, &frmPortix::Comm1_available);

    // Without the database the desk still shows what arrives, and the operator
    // can still type and send a number.
    m_lookup = new NameLookup(this);
    Data1 = m_lookup->view();
    Data1->bind(m_ui->txtDisplay, NameLookup::numberField());
    m_store = EmployeeDatabase::openForWindow(this);
    if (m_store)
        EmployeeDatabase::openViewsForWindow(this, m_store.get(), {Data1});

    if (!m_comm1->open())
        Comm1_unavailable(m_comm1->statusText());
}

frmPortix::~frmPortix() = default;

void frmPortix::closeEvent(QCloseEvent *event)
{
    m_comm1->close();
    // An operator's edit of the number is kept, as before any find.
    if (Data1->isOpen() && !Data1->close())
        reportStoreError();
    QWidget::closeEvent(event);
}

void frmPortix::reportStoreError()
{
    MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Base de datos"),
                     Data1->lastError().message());
}

void frmPortix::Comm1_OnComm(const QString &received)
{
    // What arrived is the whole name, taken as it is: nothing trimmed, nothing
    // of an earlier message added.
    m_received->setText(received);
    if (!Data1->isOpen())
        return;
    // A name nobody has leaves the number of the employee found before.
    if (!m_lookup->find(received))
        reportStoreError();
}

void frmPortix::cmdTransmite_clicked()
{
    // The whole text in one write; the label, the field and the record stay.
    m_comm1->write(m_ui->txtDisplay->text());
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
