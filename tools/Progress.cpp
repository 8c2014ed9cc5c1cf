/*
 * Rewrites one line of the terminal with a carriage return, remembering how long the text was so
 * that later output can blank it. A null m_err means silence, either from the start or once
 * finish() has run, which makes the destructor's call harmless after an explicit finish().
 */
#include "Progress.h"

#include "platform/Clock.h"

#include <algorithm>

namespace {
constexpr qint64 intervalMs = 250;
} // namespace

Progress::Progress(ToolOutput &io, const QString &what, qint64 total)
    : m_err(io.errIsTerminal ? &io.err : nullptr)
    , m_what(what)
    , m_total(total)
    , m_startedMs(Clock::steadyMs())
{
    if (m_err)
        show(false);
}

Progress::~Progress()
{
    finish();
}

void Progress::advance(qint64 rows)
{
    m_done += rows;
    // The clock is read every 256 rows only: a copy moves hundreds of thousands.
    if (!m_err || (m_done & 0xff) != 0)
        return;
    // Reached when m_done is a multiple of 256, such as 256 or 512.
    if (Clock::steadyMs() - m_shownMs >= intervalMs)
        show(false);
}

void Progress::clear()
{
    if (!m_err || m_shownLength == 0)
        return;
    *m_err << '\r' << QString(m_shownLength, QLatin1Char(' ')) << '\r';
    m_err->flush();
    m_shownLength = 0;
}

void Progress::finish()
{
    if (!m_err)
        return;
    show(true);
    m_err = nullptr;
}

void Progress::show(bool last)
{
    const qint64 now = Clock::steadyMs();
    m_shownMs = now;
    const qint64 elapsed = now - m_startedMs;
    QString line = QStringLiteral("%1: %2 de %3 filas").arg(m_what).arg(m_done).arg(m_total);
    if (m_total > 0 && !last)
        line += QStringLiteral(" (%1 %)").arg(m_done * 100 / m_total);
    // 500 rows in 250 ms give 2000 rows/s; at least 1 ms is assumed, to avoid dividing by zero.
    if (m_done > 0)
        line += QStringLiteral(", %1 filas/s").arg(m_done * 1000 / std::max<qint64>(elapsed, 1));
    if (last)
        line += QStringLiteral(", en %1 s").arg(double(elapsed) / 1000, 0, 'f', 1);
    // Blanks over what a longer line before left on the terminal.
    const qsizetype length = line.size();
    // After 40 characters, a line of 35 gets 5 blanks.
    if (length < m_shownLength)
        line += QString(m_shownLength - length, QLatin1Char(' '));
    m_shownLength = length;
    *m_err << '\r' << line;
    if (last)
        *m_err << '\n';
    m_err->flush();
}
