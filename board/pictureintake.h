#pragma once

#include "board/items/pooltask.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimer>

// A picture coming onto the board from a file or from memory, made ready on the thread pool:
// decoded, scaled down to fit inside the board when larger, in a pixel format the board's
// pixmaps take as they are. A null result for a picture that cannot be read or would take more
// memory than the room left. Safe on any thread.
QImage preparedPicture(const QString &path, const QSizeF &board, qint64 room);
QImage preparedPicture(const QImage &picture, const QSizeF &board, qint64 room);

// Several pictures made ready at once on the thread pool while the window goes on; ready()
// comes once, on the GUI thread, when the last one is done, with the results in the order given.
class PictureIntake : public QObject
{
    Q_OBJECT

public:
    PictureIntake(const QStringList &files, const QList<QImage> &pictures, const QSizeF &board,
                  qint64 room, QObject *parent = nullptr);
    ~PictureIntake() override;

    // Waits for every picture: for a caller that must have them now (and for tests).
    QList<QImage> takeAll();

signals:
    void ready(const QList<QImage> &pictures);

private:
    void poll();

    QList<PoolTask<QImage>> tasks;
    QTimer watch;
    bool done = false;
};
