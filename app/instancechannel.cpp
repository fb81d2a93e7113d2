#include "app/instancechannel.h"

#include "app/platform.h"

#include <QLocalSocket>

namespace {
const QByteArray bringForwardRequest = QByteArrayLiteral("bring-forward\n");
}

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
{
    // Only processes of the same user may ask for anything.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &InstanceChannel::handleConnection);
}

bool InstanceChannel::listen()
{
    const QString name = Platform::instanceChannelName();
    QLocalServer::removeServer(name);
    return server.listen(name);
}

void InstanceChannel::handleConnection()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == bringForwardRequest)
                    emit bringForwardRequested();
            }
            // A peer that sends anything else or more than one short line is not ours.
            if (socket->bytesAvailable() > bringForwardRequest.size())
                socket->abort();
        });
    }
}

bool InstanceChannel::requestBringForward(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(Platform::instanceChannelName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(bringForwardRequest);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}
