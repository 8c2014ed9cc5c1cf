/*
 * Looks up the bytes of a read, decoded from Windows-1252, as a control number, through one
 * statement prepared when the server is built.
 */
#include "RawQueryServer.h"

#include "text/Windows1252.h"

RawQueryServer::RawQueryServer(const QString &databasePath, QObject *parent)
    : EchoServer(parent)
    , m_db(databasePath)
    , m_find(m_db, QStringLiteral("SELECT Nombre, rowid, * FROM tbDatos WHERE NumCon = ? LIMIT 1"))
{
}

QByteArray RawQueryServer::answer(const QByteArray &request)
{
    m_find.bind(1, Windows1252::toText(request));
    QString name;
    if (m_find.step()) {
        for (int c = 1; c < m_find.columnCount(); ++c)
            m_find.readText16(c);
        name = m_find.text16(0);
    }
    // Ends the lookup, so that the statement can be bound for the next request.
    m_find.reset();
    return Windows1252::fromText(name);
}
