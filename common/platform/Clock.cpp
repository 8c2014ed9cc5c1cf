#include "Clock.h"

namespace {
QDateTime s_fixed;
}

QDateTime Clock::now()
{
    return s_fixed.isValid() ? s_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime &moment)
{
    s_fixed = moment;
}

void Clock::reset()
{
    s_fixed = QDateTime();
}
