#include "ArrivalReader.h"

#include <QAbstractSocket>

ArrivalReader::ArrivalReader(QAbstractSocket *socket)
    : m_socket(socket)
{
    // Unbounded, Qt would take in all that the system holds for the connection,
    // and keep taking it as long as the peer sends.
    m_socket->setReadBufferSize(bufferBytes);
}

std::optional<ArrivalReader::Arrival> ArrivalReader::read()
{
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    const bool continues = m_dropping && m_lastRead.isValid() && m_lastRead.elapsed() < pauseMs;
    m_lastRead.start();
    // Only a full buffer leaves something waiting behind it.
    m_dropping = bytes.size() >= bufferBytes;
    if (continues)
        return std::nullopt;
    return Arrival{bytes.left(keptBytes), bytes.size() > keptBytes};
}

void ArrivalReader::reset()
{
    m_dropping = false;
    m_lastRead.invalidate();
}
