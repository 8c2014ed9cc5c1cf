#pragma once

#include "ui/SerialWindow.h"

#include <memory>

class QCloseEvent;
class ElidedLabelText;
class NameLookup;
class RecordView;
class Store;

namespace Ui {
class frmPortix;
}

// The serial lookup desk: shows each name that arrives from the kiosk on serial
// port 1, finds the employee of that name and shows the control number, which
// the operator sends back with "&Transmitir". A name nobody has leaves the
// number of the earlier lookup in the field, and a note under it says so, so
// that the operator does not send one person's number to another. Closing the
// window unloads it.
class frmPortix : public SerialWindow
{
    Q_OBJECT

public:
    explicit frmPortix(QWidget *parent = nullptr);
    ~frmPortix() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void cmdTransmite_clicked() override;
    void Comm1_OnComm(const QString &received) override;

private:
    void reportStoreError(const QString &what);
    void noteLookup(const QString &received);

    std::unique_ptr<Ui::frmPortix> m_ui;
    std::unique_ptr<Store> m_store;
    NameLookup *m_lookup = nullptr;
    RecordView *Data1 = nullptr; // the lookup's
    ElidedLabelText *m_note = nullptr;
    bool m_foundBefore = false; // whether a lookup has chosen the record shown
};
