#pragma once

#include "audit/AuditLog.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmBitacora;
}
class Store;

// The audit log, read only: the rows of a period, of every employee or of one,
// newest first, and the same rows written to a CSV file as the report writes its own.
class frmBitacora : public QWidget
{
    Q_OBJECT

public:
    explicit frmBitacora(QWidget *parent = nullptr);
    ~frmBitacora() override;

    // False when the database could not be opened (the user has been told).
    bool isUsable() const { return m_store != nullptr; }

    // Reads the rows the filters ask for; false, and the reason said, when it could not.
    bool showRows();
    // Writes the rows shown; false, and the reason said, when the file was refused.
    bool exportTo(const QString &fileName);

private:
    void askAndExport();

    std::unique_ptr<Ui::frmBitacora> m_ui;
    std::unique_ptr<Store> m_store;
    QList<AuditRecord> m_records;
};
