#pragma once

#include <QtGlobal>

#include <functional>

// How far a long report has come: done of total steps, total 0 while it is not yet
// known. The caller answers false to stop it there. Called between steps on the
// caller's own thread, so that a window can process its events meanwhile.
using AttendanceProgress = std::function<bool(qint64 done, qint64 total)>;
