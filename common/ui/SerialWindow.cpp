/*
 * Joins a serial line's signals to the label and button that a derived window supplies. The
 * derived class calls attachLine before openLine, because a failed open goes straight to
 * Comm1_unavailable, which uses the stored label and button. From then on lost and reopened switch
 * sending off and on, and received reaches the derived class's Comm1_OnComm.
 */
#include "SerialWindow.h"

#include "comm/SerialLine.h"
#include "ui/ElidedLabelText.h"
#include "ui/WindowGeometry.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

SerialWindow::SerialWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_comm1(new SerialLine(this))
{
}

SerialWindow::~SerialWindow() = default;

void SerialWindow::attachLine(QLabel *received, QPushButton *send)
{
    m_send = send;
    // Read before any message replaces the form's text, since Comm1_available puts it back.
    m_nothingReceived = received->text();
    m_received = new ElidedLabelText(received);
    WindowGeometry::centreOnScreen(this);
    connect(send, &QPushButton::clicked, this, &SerialWindow::cmdTransmite_clicked);
    connect(m_comm1, &SerialLine::received, this, &SerialWindow::Comm1_OnComm);
    connect(m_comm1, &SerialLine::lost, this, &SerialWindow::Comm1_unavailable);
    connect(m_comm1, &SerialLine::reopened, this, &SerialWindow::Comm1_available);
}

void SerialWindow::openLine()
{
    if (!m_comm1->open())
        Comm1_unavailable(m_comm1->statusText());
}

void SerialWindow::showReceived(const QString &text)
{
    m_received->setText(text);
}

void SerialWindow::setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Labels draw with WindowText and input fields with Text, so setting both serves either kind.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void SerialWindow::Comm1_unavailable(const QString &message)
{
    m_received->setText(message);
    m_send->setEnabled(false);
}

void SerialWindow::Comm1_available()
{
    // The device is back: the label reads as at the start, and sending works again.
    m_received->setText(m_nothingReceived);
    m_send->setEnabled(true);
}
