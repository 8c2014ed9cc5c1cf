#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>

// The wall clock, and a steady one for how long something has waited. Tests pin
// the wall clock to a fixed moment so that dates and times on screen and in
// registrations are predictable, and move both clocks forward to prove what
// happens after a while, or that nothing does, without waiting for it.
class Clock : public QObject
{
    Q_OBJECT

public:
    static QDateTime now();
    // Milliseconds from an arbitrary origin that never goes back: for spans, never for dates.
    static qint64 steadyMs();

    static void setFixed(const QDateTime &moment); // tests only
    // Moves the steady clock, and the fixed moment when there is one, by `by`.
    static void advance(std::chrono::milliseconds by); // tests only
    // Lets the wall clock run again; the steady clock keeps what it was moved by.
    static void reset();

    // The object that says when a test moved the clock.
    static Clock *instance();

Q_SIGNALS:
    // A timer runs on real time, so whoever waits on one for a span of the
    // steady clock looks again when it is moved.
    void moved();

private:
    Clock() = default;
};
