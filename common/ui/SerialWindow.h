#pragma once

#include <QString>
#include <QWidget>

class ElidedLabelText;
class QColor;
class QLabel;
class QPushButton;
class SerialLine;

// A window at one end of serial port 1, the kiosk's or the lookup desk's: what
// arrives shows in a label however long it is, and while the device is away the
// label says why and the send button is off. The window is centred on the screen.
// The line goes with the window; it tells the window nothing once the window is
// being destroyed.
class SerialWindow : public QWidget
{
    Q_OBJECT

public:
    ~SerialWindow() override;

    SerialLine *comm1() const { return m_comm1; }

protected:
    explicit SerialWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Once the form is set up: the label that shows what arrives, as the form
    // starts it, and the button that sends (cmdTransmite_clicked).
    void attachLine(QLabel *received, QPushButton *send);
    // What the window sends, and what it makes of a message that arrived.
    virtual void cmdTransmite_clicked() = 0;
    virtual void Comm1_OnComm(const QString &received) = 0;
    // On failure the label says why, and the line keeps trying the device.
    void openLine();
    void showReceived(const QString &text);

    static void setTextColour(QWidget *widget, const QColor &colour);

protected Q_SLOTS:
    void Comm1_unavailable(const QString &message);
    void Comm1_available();

private:
    SerialLine *m_comm1 = nullptr;
    QPushButton *m_send = nullptr;
    QString m_nothingReceived;             // the label as the form starts it
    ElidedLabelText *m_received = nullptr; // what the label shows, however long
};
