#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmNumeroControl;
}

// Asks for a control number and leads to the record window, the new-employee
// window or the attendance report. Its buttons only hide it, so it keeps the
// number typed last; its close box unloads it.
class frmNumeroControl : public QWidget
{
    Q_OBJECT

public:
    explicit frmNumeroControl(QWidget *parent = nullptr);
    ~frmNumeroControl() override;

private Q_SLOTS:
    void cmdMostrar_clicked();
    void cmdAgregar_clicked();
    void cmdReporte_clicked();

private:
    std::unique_ptr<Ui::frmNumeroControl> m_ui;
};
