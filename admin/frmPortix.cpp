#include "frmPortix.h"
#include "ui_frmPortix.h"

#include "comm/SerialLine.h"
#include "employees/NameLookup.h"
#include "store/RecordView.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/DefaultKeys.h"
#include "ui/ElidedLabelText.h"
#include "ui/FieldBindings.h"
#include "ui/MessageBox.h"

#include <QCloseEvent>

frmPortix::frmPortix(QWidget *parent)
    : SerialWindow(parent, Qt::Window)
    , m_ui(std::make_unique<Ui::frmPortix>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    const QColor darkBlue(0x00, 0x00, 0x80);
    setTextColour(m_ui->lblMsgRx, darkBlue);
    setTextColour(m_ui->lblMsgTx, darkBlue);
    setTextColour(m_ui->txtDisplay, QColor(0x00, 0x80, 0x00));
    QFont numberFont(QStringLiteral("Times New Roman"));
    numberFont.setPointSizeF(15.75);
    m_ui->txtDisplay->setFont(numberFont);
    new DefaultKeys(this, m_ui->cmdTransmite);
    attachLine(m_ui->lblRecibe, m_ui->cmdTransmite);
    m_note = new ElidedLabelText(m_ui->lblAviso);

    // Without the database the desk still shows what arrives, and the operator
    // can still type and send a number.
    m_lookup = new NameLookup(this);
    Data1 = m_lookup->view();
    (new FieldBindings(Data1, this))->bind(m_ui->txtDisplay, NameLookup::numberField());
    m_store = DatabaseWindow::open(this);
    if (m_store)
        DatabaseWindow::openViews(this, m_store.get(), {Data1});

    openLine();
}

frmPortix::~frmPortix() = default;

void frmPortix::closeEvent(QCloseEvent *event)
{
    comm1()->close();
    // An operator's edit of the number is kept, as before any find.
    if (Data1->isOpen() && !Data1->close())
        reportStoreError(QStringLiteral("No se guardó el número de control cambiado en la ventana"));
    QWidget::closeEvent(event);
}

void frmPortix::reportStoreError(const QString &what)
{
    MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Base de datos"),
                     QStringLiteral("%1: %2").arg(what, Data1->lastError().message()));
}

void frmPortix::Comm1_OnComm(const QString &received)
{
    // What arrived is the whole name, taken as it is: nothing trimmed, nothing
    // of an earlier message added.
    showReceived(received);
    if (!Data1->isOpen())
        return;
    // A name nobody has leaves the number of the employee found before.
    if (!m_lookup->find(received)) {
        // A find first writes back the operator's edit of the number.
        reportStoreError(QStringLiteral("No se pudo buscar el nombre recibido (ni guardar el número de "
                                        "control, si se cambió en la ventana)"));
        return;
    }
    noteLookup(received);
}

void frmPortix::noteLookup(const QString &received)
{
    if (m_lookup->found()) {
        m_foundBefore = true;
        m_note->setText(QString());
        return;
    }
    // Nothing waiting (the line after a send) is no name asked for.
    if (received.isEmpty()) {
        m_note->setText(QString());
        return;
    }
    if (!Data1->hasCurrent()) {
        m_note->setText(QStringLiteral("Ningún empleado se llama así."));
        return;
    }
    const QString holder = Data1->Fields(QStringLiteral("Nombre"));
    const QString whose = m_foundBefore
        ? QStringLiteral("es el de «%1», de la consulta anterior").arg(holder)
        : QStringLiteral("es el de «%1», el que la ventana mostró al abrirse").arg(holder);
    m_note->setText(QStringLiteral("Ningún empleado se llama así. El número que se muestra %1.").arg(whose));
}

void frmPortix::cmdTransmite_clicked()
{
    // The whole text in one write; the label, the field and the record stay.
    comm1()->write(m_ui->txtDisplay->text());
}
