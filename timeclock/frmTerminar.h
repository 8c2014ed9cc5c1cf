#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmTerminar;
}

// Ending the kiosk's time clock: only the administrator's password, checked as
// Administrador's gate checks it, ends the program. A wrong one is refused as
// often as it is typed; nothing locks, since locking would end the clock too.
// Modal, so that nobody works the clock behind it.
class frmTerminar : public QWidget
{
    Q_OBJECT

public:
    explicit frmTerminar(QWidget *parent);
    ~frmTerminar() override;

private Q_SLOTS:
    void accept();

private:
    std::unique_ptr<Ui::frmTerminar> m_ui;
};
