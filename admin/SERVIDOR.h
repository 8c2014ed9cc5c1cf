#pragma once

#include "comm/QueryPort.h"
#include "comm/QueryService.h"

#include <QWidget>

#include <memory>

class QCloseEvent;

class LogList;
class Store;

namespace Ui {
class SERVIDOR;
}

// The query server's window: it shows QueryService's log and this machine's
// address while open. The window is unloaded when it is closed.
class SERVIDOR : public QWidget
{
    Q_OBJECT

public:
    static const QString &notFoundAnswer() { return QueryService::notFoundAnswer(); }
    static constexpr qint64 unsentBytes = QueryService::unsentBytes;
    static constexpr int defaultIdleSeconds = QueryService::defaultIdleSeconds;

    // Port 0 takes any free port; port() then tells which one was bound.
    explicit SERVIDOR(quint16 port = queryPort, QWidget *parent = nullptr);
    ~SERVIDOR() override;

    quint16 port() const;
    bool isListening() const;
    bool isServing() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static QString ownAddress();

    std::unique_ptr<Ui::SERVIDOR> m_ui;
    LogList *m_log = nullptr;
    // The service reads the store, so it goes first.
    std::unique_ptr<Store> m_store;
    std::unique_ptr<QueryService> m_service;
    quint16 m_port;
};
