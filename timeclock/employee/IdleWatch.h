#pragma once

#include <QObject>

class SteadyDeadline;

// Says when the program has had no key or mouse event for a span of the steady
// clock. Any window of the program counts: an employee reading the payroll is not
// away. While held (a registration under way, its message still up), the span
// never ends; it starts afresh from the release.
class IdleWatch : public QObject
{
    Q_OBJECT

public:
    IdleWatch(double seconds, QObject *parent);
    ~IdleWatch() override;

    void hold();
    void release();

Q_SIGNALS:
    void idle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reached();

    SteadyDeadline *m_deadline;
    qint64 m_spanMs;
    qint64 m_lastInputMs;
    int m_holds = 0;
};
