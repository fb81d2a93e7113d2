#include "board/pictureintake.h"

#include "board/boardclipboard.h"
#include "board/items/picturememory.h"

#include <QImageReader>

namespace {

// How often the GUI thread looks whether the pool is done: short next to a picture's decoding.
constexpr int pollIntervalMs = 10;

QImage boardFormat(QImage image)
{
    // The formats a pixmap of the raster backends wraps without converting again.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

QImage fitted(const QImage &image, const QSizeF &board, qint64 room)
{
    const QSize size = fittedPictureSize(image.size(), board);
    if (image.isNull() || decodedPictureBytes(size) > room)
        return QImage();
    if (size == image.size())
        return boardFormat(image);
    return boardFormat(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

QImage preparedPicture(const QString &path, const QSizeF &board, qint64 room)
{
    QImageReader reader(path);
    // The header tells the size of most pictures: one with no room on the board is never
    // decoded, and one larger than the board is decoded straight to its fitted size where the
    // format can (a photo's JPEG decodes scaled at a fraction of the cost).
    const QSize stated = reader.size();
    if (stated.isValid()) {
        const QSize size = fittedPictureSize(stated, board);
        if (decodedPictureBytes(size) > room)
            return QImage();
        if (size != stated)
            reader.setScaledSize(size);
    }
    return fitted(reader.read(), board, room);
}

QImage preparedPicture(const QImage &picture, const QSizeF &board, qint64 room)
{
    return fitted(picture, board, room);
}

PictureIntake::PictureIntake(const QStringList &files, const QList<QImage> &pictures, const QSizeF &board,
                             qint64 room, QObject *parent)
    : QObject(parent)
{
    for (const QString &path : files)
        tasks.append(PoolTask<QImage>([path, board, room] { return preparedPicture(path, board, room); }));
    for (const QImage &picture : pictures)
        tasks.append(PoolTask<QImage>([picture, board, room] { return preparedPicture(picture, board, room); }));
    connect(&watch, &QTimer::timeout, this, &PictureIntake::poll);
    watch.start(pollIntervalMs);
}

PictureIntake::~PictureIntake()
{
    for (PoolTask<QImage> &task : tasks)
        task.abandon();
}

void PictureIntake::poll()
{
    for (const PoolTask<QImage> &task : std::as_const(tasks)) {
        if (!task.isFinished())
            return;
    }
    emit ready(takeAll());
}

QList<QImage> PictureIntake::takeAll()
{
    watch.stop();
    QList<QImage> pictures;
    if (done)
        return pictures;
    done = true;
    for (PoolTask<QImage> &task : tasks)
        pictures.append(task.take().value_or(QImage()));
    return pictures;
}
