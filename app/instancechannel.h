#pragma once

#include <QLocalServer>
#include <QObject>

// Local channel between a second start and the running instance: the second start asks the
// running one to bring its visible window forward, then ends.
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

signals:
    void bringForwardRequested();

private:
    void handleConnection();

    QLocalServer server;
};
