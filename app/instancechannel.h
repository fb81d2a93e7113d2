#pragma once

#include <QLocalServer>
#include <QObject>

// Local channel between a second start and the running instance: the second start asks the
// running one to bring its visible window forward, or to open a board file, then ends.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit InstanceChannel(QObject *parent = nullptr);

    // Called by the running instance; it alone holds the guard, so a channel left by a
    // killed instance may be taken over.
    bool listen();

    // Called by a second start; true when the running instance received the request.
    static bool requestBringForward(int timeoutMs = 1000);
    // Called by a second start that was given a board file; path is absolute.
    static bool requestOpen(const QString &path, int timeoutMs = 1000);

signals:
    void bringForwardRequested();
    void openRequested(const QString &path);

private:
    void handleConnection();
    void handleRequest(const QByteArray &line);
    static bool send(const QByteArray &request, int timeoutMs);

    QLocalServer server;
};
