#pragma once

#include <QObject>

class QTimer;

// Says once when a span of the steady clock has passed since it was started.
// The timer that wakes it runs on real time; whenever a test moves the clock it
// looks again, so a test proves what happens after a minute without waiting one.
class SteadyDeadline : public QObject
{
    Q_OBJECT

public:
    explicit SteadyDeadline(QObject *parent = nullptr);

    // (Re)starts the span from now; a span of 0 or less is never reached.
    void start(qint64 spanMs);
    void stop();
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void reached();

private:
    void look();

    QTimer *m_timer;
    qint64 m_endMs = 0; // on Clock::steadyMs()
    bool m_active = false;
};
