#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmContrasena;
}

// The password gate ("frmContraseña"): the only way to the employee records.
// Two wrong passwords are allowed in one opening; the press after them locks the
// system out and ends the program.
class frmContrasena : public QWidget
{
    Q_OBJECT

public:
    explicit frmContrasena(QWidget *parent = nullptr);
    ~frmContrasena() override;

    qint16 intIntentos() const { return m_intIntentos; }

private Q_SLOTS:
    void cmdAceptar_clicked();

private:
    std::unique_ptr<Ui::frmContrasena> m_ui;
    qint16 m_intIntentos = 0;
};
