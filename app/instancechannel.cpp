#include "app/instancechannel.h"

#include "app/platform.h"

#include <QLocalSocket>

namespace {
const QByteArray bringForwardRequest = QByteArrayLiteral("bring-forward\n");
// Followed by the path in Base64 of its UTF-8 form, so any character a file name may hold
// (a line break included) travels inside one line.
const QByteArray openRequestPrefix = QByteArrayLiteral("open ");
// Room for the longest paths Windows and Linux allow, in Base64.
constexpr qint64 maxRequestSize = 64 * 1024;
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
            while (socket->canReadLine())
                handleRequest(socket->readLine(maxRequestSize + 1));
            // A peer that sends a line longer than any request is not ours.
            if (socket->bytesAvailable() > maxRequestSize)
                socket->abort();
        });
    }
}

void InstanceChannel::handleRequest(const QByteArray &line)
{
    if (line == bringForwardRequest) {
        emit bringForwardRequested();
        return;
    }
    if (!line.startsWith(openRequestPrefix) || !line.endsWith('\n'))
        return;
    const QByteArray encoded = line.mid(openRequestPrefix.size()).chopped(1);
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && !decoded.decoded.isEmpty())
        emit openRequested(QString::fromUtf8(decoded.decoded));
}

bool InstanceChannel::requestBringForward(int timeoutMs)
{
    return send(bringForwardRequest, timeoutMs);
}

bool InstanceChannel::requestOpen(const QString &path, int timeoutMs)
{
    return send(openRequestPrefix + path.toUtf8().toBase64() + '\n', timeoutMs);
}

bool InstanceChannel::send(const QByteArray &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(Platform::instanceChannelName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}
