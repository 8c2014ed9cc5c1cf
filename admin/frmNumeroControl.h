#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmNumeroControl;
}

// Asks for a control number and leads to the record window, the new-employee
// window or the attendance report. Its buttons only hide it, so it keeps the
// number typed last; its close box unloads it. Each time it is shown the number
// field has the focus, whichever control had it when the window was hidden.
class frmNumeroControl : public QWidget
{
    Q_OBJECT

public:
    explicit frmNumeroControl(QWidget *parent = nullptr);
    ~frmNumeroControl() override;

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void cmdMostrar_clicked();
    void cmdAgregar_clicked();
    void cmdReporte_clicked();

private:
    std::unique_ptr<Ui::frmNumeroControl> m_ui;
};
