#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QCloseEvent;
class NameLookup;
class RecordView;
class ElidedLabelText;
class SerialLine;
class Store;

namespace Ui {
class frmPortix;
}

// The serial lookup desk: shows each name that arrives from the kiosk on serial
// port 1, finds the employee of that name and shows the control number, which
// the operator sends back with "&Transmitir". Closing the window unloads it.
class frmPortix : public QWidget
{
    Q_OBJECT

public:
    explicit frmPortix(QWidget *parent = nullptr);
    ~frmPortix() override;

    SerialLine *comm1() const { return m_comm1; }

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void cmdTransmite_clicked();
    void Comm1_OnComm(const QString &received);
    void Comm1_unavailable(const QString &message);
    void Comm1_available();

private:
    void reportStoreError();

    std::unique_ptr<Ui::frmPortix> m_ui;
    std::unique_ptr<Store> m_store;
    NameLookup *m_lookup = nullptr;
    RecordView *Data1 = nullptr; // the lookup's
    SerialLine *m_comm1 = nullptr;
    QString m_nothingReceived; // the label as the form starts it
    ElidedLabelText *m_received = nullptr; // what lblRecibe shows, however long
};
