#pragma once

#include "ui/SerialWindow.h"

#include <memory>

// The program's own namespace: Administrador has a window of the same name, the
// lookup desk at the other end of the line, and the two meet in one process in
// tests.
namespace Portix {

namespace Ui {
class frmPortix;
}

// The kiosk: an employee types the full name, the window sends it over serial
// port 1 one character per write, and shows what comes back, the control number
// the desk sends.
class frmPortix : public SerialWindow
{
    Q_OBJECT

public:
    explicit frmPortix(QWidget *parent = nullptr);
    ~frmPortix() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void cmdTransmite_clicked() override;
    void Comm1_OnComm(const QString &received) override;

private:
    std::unique_ptr<Ui::frmPortix> m_ui;
};

} // namespace Portix
