#pragma once

#include <QMainWindow>

#include <memory>

namespace Ui {
class mdiAdministrador;
}

// The administrator's main window: only its menus, from which every other
// window of the program opens as a top-level window of its own.
class mdiAdministrador : public QMainWindow
{
    Q_OBJECT

public:
    explicit mdiAdministrador(QWidget *parent = nullptr);
    ~mdiAdministrador() override;

private Q_SLOTS:
    void openAdministrador();
    void openServidor();
    void openPortix();

private:
    std::unique_ptr<Ui::mdiAdministrador> m_ui;
};
