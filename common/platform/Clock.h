#pragma once

#include <QDateTime>

// The wall clock. Tests pin it to a fixed moment so that dates and times on
// screen and in registrations are predictable.
class Clock
{
public:
    static QDateTime now();
    static void setFixed(const QDateTime &moment); // tests only
    static void reset();
};
