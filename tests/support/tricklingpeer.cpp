/*
 * Runs one connection, made either by connectTo or by the first connection accepted through
 * listen. begin starts collecting incoming bytes, sends the opening and starts the tick. Each tick
 * then writes one byte until the socket is gone or no longer connected.
 */
#include "tests/support/tricklingpeer.h"

#include <QHostAddress>

TricklingPeer::TricklingPeer(const QByteArray &opening, int tickMs, QObject *parent)
    : QObject(parent), m_opening(opening)
{
    m_tick.setInterval(tickMs);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // m_socket is a QPointer, so it is null once the socket is deleted. The timer stops itself
        // instead of writing to a dead connection.
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
            m_tick.stop();
            return;
        }
        m_socket->write("z", 1);
        ++m_trickled;
    });
}

bool TricklingPeer::connectTo(quint16 port, const QHostAddress &address)
{
    auto *socket = new QTcpSocket(this);
    socket->connectToHost(address, port);
    if (!socket->waitForConnected(5000))
        return false;
    begin(socket);
    return true;
}

bool TricklingPeer::listen(quint16 port)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket *socket = m_server.nextPendingConnection();
        // Only one connection is served. Any connection arriving after m_socket is set is aborted.
        if (!socket || m_socket) {
            if (socket)
                socket->abort();
            return;
        }
        socket->setParent(this);
        m_socket = socket;
        // The answer starts once the request has begun to arrive, as a server's does.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // readyRead fires again for every chunk, so m_begun makes sure the opening is sent and
            // the handlers are connected only once.
            if (!m_begun)
                begin(socket);
        });
    });
    return m_server.listen(QHostAddress::LocalHost, port);
}

void TricklingPeer::begin(QTcpSocket *socket)
{
    m_begun = true;
    m_socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { m_received += socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
    // Reads whatever is already waiting, such as the bytes whose arrival started begin, so they
    // are kept in m_received.
    m_received += socket->readAll();
    socket->write(m_opening);
    m_tick.start();
}

void TricklingPeer::hangUp()
{
    m_tick.stop();
    if (m_socket)
        m_socket->abort();
}
