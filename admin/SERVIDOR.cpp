/*
 * Opens the database and runs a QueryService on it while the window is open, with the service's
 * log lines going to the list. Without a database no service is made: the window stays up with one
 * line saying so, isListening and isServing answer false, and port gives back the number asked
 * for. Closing stops the service, and WA_DeleteOnClose then has the window destroyed.
 */
#include "SERVIDOR.h"
#include "ui_SERVIDOR.h"

#include "store/EmployeeDatabase.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/LogList.h"

#include <QCloseEvent>
#include <QHostAddress>
#include <QNetworkInterface>

SERVIDOR::SERVIDOR(quint16 port, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                  | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::SERVIDOR>())
    , m_port(port)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    m_ui->txtDatos->hide();
    m_log = new LogList(m_ui->lstDatos);

    m_ui->txtIPservidor->setText(ownAddress());

    m_store = DatabaseWindow::open(this);
    if (!m_store) {
        m_log->append(QueryService::noDatabaseLine(EmployeeDatabase::displayName()));
        return;
    }
    m_service = std::make_unique<QueryService>(m_store.get(), port);
    // Connected before start, so that lines logged while starting reach the list.
    connect(m_service.get(), &QueryService::logged, m_log, &LogList::append);
    m_service->start();
}

SERVIDOR::~SERVIDOR()
{
    m_service.reset();
}

quint16 SERVIDOR::port() const
{
    return m_service ? m_service->port() : m_port;
}

bool SERVIDOR::isListening() const
{
    return m_service && m_service->isListening();
}

bool SERVIDOR::isServing() const
{
    return m_service && m_service->isServing();
}

void SERVIDOR::closeEvent(QCloseEvent *event)
{
    if (m_service)
        m_service->stop();
    QWidget::closeEvent(event);
}

QString SERVIDOR::ownAddress()
{
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        // The first IPv4 address outside loopback is taken, in the order the system lists them; a
        // machine with none shows 127.0.0.1.
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QHostAddress(QHostAddress::LocalHost).toString();
}
