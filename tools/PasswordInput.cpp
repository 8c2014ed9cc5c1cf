/*
 * Reads one password line from standard input, byte by byte, with the terminal's echo off or as it
 * is. The hidden reading holds an EchoOff object while it prompts and reads, so that each return
 * gives the terminal and the signal handlers back. The saved terminal state and the echo flag are
 * shared by the whole file because the signal handler needs them too, so only one EchoOff may live
 * at a time.
 */
#include "PasswordInput.h"

#include <sodium.h>

#include <QStringDecoder>

#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

termios s_savedTerminal;
volatile sig_atomic_t s_echoOff = 0;

// An interrupt while echo is off must not leave the user's terminal blind.
void restoreAndReraise(int signalNumber)
{
    if (s_echoOff)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &s_savedTerminal);
    // With the default action back in place, raising the signal again ends or stops the process as
    // if it had not been caught.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

class EchoOff
{
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &s_savedTerminal) != 0)
            return;
        termios quiet = s_savedTerminal;
        quiet.c_lflag &= tcflag_t(~(ECHO | ECHOE | ECHOK));
        // ECHONL still echoes the line feed, so the cursor leaves the prompt's line when Enter is
        // pressed.
        quiet.c_lflag |= ECHONL;
        // m_previous has five places, one for each signal listed here; a longer list needs a
        // longer array.
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
            m_previous[m_count++] = {signalNumber, std::signal(signalNumber, restoreAndReraise)};
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0)
            s_echoOff = 1;
    }
    ~EchoOff()
    {
        if (s_echoOff)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &s_savedTerminal);
        s_echoOff = 0;
        for (int i = 0; i < m_count; ++i)
            std::signal(m_previous[i].number, m_previous[i].handler);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

    bool active() const { return s_echoOff != 0; }

private:
    struct Previous
    {
        int number;
        void (*handler)(int);
    };
    Previous m_previous[5] = {};
    int m_count = 0;
};

// Reads up to a line feed straight from the descriptor (no stdio buffer keeps a
// copy), then wipes the bytes once they are decoded.
std::optional<QString> readRawLine(QString *problem)
{
    QByteArray bytes;
    bool gotAny = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0) {
            sodium_memzero(bytes.data(), size_t(bytes.size()));
            *problem = QStringLiteral("no se pudo leer la entrada estándar");
            return std::nullopt;
        }
        if (n == 0)
            break;
        gotAny = true;
        if (c == '\n')
            break;
        bytes.append(c);
    }
    // An empty line is not the end of input: a lone line feed returns an empty text, and "abc"
    // without a line feed returns "abc".
    if (!gotAny) {
        *problem = QStringLiteral("la entrada terminó sin ninguna contraseña");
        return std::nullopt;
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // Wiped before the error check, so that both ways out leave this buffer zeroed.
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    if (decoder.hasError()) {
        *problem = QStringLiteral("la contraseña no está en UTF-8");
        return std::nullopt;
    }
    return text;
}

} // namespace

bool PasswordInput::stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

std::optional<QString> PasswordInput::readHidden(const QString &prompt, QTextStream &err, QString *problem)
{
    EchoOff echoOff;
    if (!echoOff.active()) {
        *problem = QStringLiteral("no se pudo desactivar el eco de la terminal");
        return std::nullopt;
    }
    err << prompt;
    err.flush();
    return readRawLine(problem);
}

std::optional<QString> PasswordInput::readLine(QString *problem)
{
    return readRawLine(problem);
}
