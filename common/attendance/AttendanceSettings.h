#pragma once

// The report's settings in the suite's settings file.
class AttendanceSettings
{
public:
    static constexpr int defaultTolerance = 10;
    // [asistencia] tolerancia: minutes of lateness or of an early exit that are not
    // counted. A value that is no whole number of minutes from 0 up gives the default.
    static int tolerance();
};
