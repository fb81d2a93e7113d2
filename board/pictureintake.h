#pragma once

#include "board/items/pngpicture.h"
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

// A prepared picture with its stored form, the Base64 PNG text a board file holds.
struct IncomingPicture
{
    QImage image;
    QByteArray base64;

    // The board's picture; null for a picture that was refused.
    PngPicture picture() const;
};

// Several pictures made ready and encoded at once on the given pool while the window goes on;
// ready() comes once, on the GUI thread, when the last one is done, with the results in the
// order given. Not the global pool: the toolkit draws large pictures on that one, and a window
// repaint would wait behind every decoding and encoding queued there.
class PictureIntake : public QObject
{
    Q_OBJECT

public:
    PictureIntake(const QStringList &files, const QList<QImage> &pictures, const QSizeF &board,
                  qint64 room, QThreadPool *pool, QObject *parent = nullptr);
    ~PictureIntake() override;

    // Waits for every picture: for a caller that must have them now (and for tests).
    QList<IncomingPicture> takeAll();

signals:
    void ready(const QList<IncomingPicture> &pictures);

private:
    void poll();

    QList<PoolTask<IncomingPicture>> tasks;
    QTimer watch;
    bool done = false;
};
