#include "app/instancechannel.h"

#include "app/platform.h"
#include "app/requestlinereader.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#include <memory>

namespace {
const QByteArray bringForwardRequest = QByteArrayLiteral("bring-forward\n");
// Followed by the path in Base64 of its UTF-8 form, so any character a file name may hold
// (a line break included) travels inside one line.
const QByteArray openRequestPrefix = QByteArrayLiteral("open ");
// Room for the longest paths Windows and Linux allow, in Base64.
constexpr qint64 maxRequestSize = 64 * 1024;
// Between two tries of a second start to reach an instance that is still starting.
constexpr int retryPauseMs = 50;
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
    const QString name = Platform::instanceChannelName(&error);
    if (name.isEmpty())
        return false;
    if (server.listen(name))
        return true;
    if (server.serverError() == QAbstractSocket::AddressInUseError
        && Platform::isLeftOverChannelOfThisUser(name)) {
        QLocalServer::removeServer(name);
        if (server.listen(name))
            return true;
    }
    error = name + QStringLiteral(": ") + server.errorString();
    return false;
}

void InstanceChannel::handleConnection()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!Platform::channelPeerIsThisUser(socket->socketDescriptor(), false)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto reader = std::make_shared<RequestLineReader>(maxRequestSize);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
            for (const QByteArray &line : reader->feed(socket->readAll()))
                handleRequest(line);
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

bool InstanceChannel::requestBringForward(int waitMs)
{
    return send(bringForwardRequest, waitMs);
}

bool InstanceChannel::requestOpen(const QString &path, int waitMs)
{
    return send(openRequestPrefix + path.toUtf8().toBase64() + '\n', waitMs);
}

bool InstanceChannel::send(const QByteArray &request, int waitMs)
{
    // No name: the place of the channel is not this user's own, and nothing goes there.
    const QString name = Platform::instanceChannelName();
    if (name.isEmpty())
        return false;
    const QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 1))))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(retryPauseMs);
    }
    // A channel that someone else set up hears nothing, not even which board was asked for.
    if (!Platform::channelPeerIsThisUser(socket.socketDescriptor(), true))
        return false;
    socket.write(request);
    const bool sent = socket.waitForBytesWritten(int(qMax<qint64>(deadline.remainingTime(), 1000)));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent;
}
