#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// Local channel between a second start and the running instance: the second start asks the
// running one to bring its visible window forward, or to open a board file, then ends. Only
// processes of the same user take part, at either end.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit InstanceChannel(QObject *parent = nullptr);

    // Called by the running instance; it alone holds the guard, so a channel of this user's left
    // by a killed instance is taken over. False when there is no channel, with the reason in
    // errorString(); the program runs on without one.
    bool listen();
    QString errorString() const { return error; }

    // Called by a second start, which may come while the running instance is still starting:
    // it tries again until the channel is up or waitMs have passed. True when the running
    // instance received the request.
    static bool requestBringForward(int waitMs = 5000);
    // Called by a second start that was given a board file; path is absolute.
    static bool requestOpen(const QString &path, int waitMs = 5000);

signals:
    void bringForwardRequested();
    void openRequested(const QString &path);

private:
    void handleConnection();
    void handleRequest(const QByteArray &line);
    static bool send(const QByteArray &request, int waitMs);

    QLocalServer server;
    QString error;
};
