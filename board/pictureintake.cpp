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

namespace {

IncomingPicture encoded(QImage image)
{
    QByteArray base64 = base64Png(image);
    return {std::move(image), std::move(base64)};
}

} // namespace

PngPicture IncomingPicture::picture() const
{
    if (image.isNull())
        return PngPicture();
    // A pixmap of these formats holds the image's pixels as they are: its PNG is the same text.
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (base64.isEmpty() || pixmap.toImage().format() != image.format())
        return PngPicture(pixmap);
    return PngPicture(pixmap, base64);
}

PictureIntake::PictureIntake(const QStringList &files, const QList<QImage> &pictures, const QSizeF &board,
                             qint64 room, QThreadPool *pool, QObject *parent)
    : QObject(parent)
{
    for (const QString &path : files) {
        tasks.append(PoolTask<IncomingPicture>([path, board, room] { return encoded(preparedPicture(path, board, room)); },
                                               pool));
    }
    for (const QImage &picture : pictures) {
        tasks.append(PoolTask<IncomingPicture>(
            [picture, board, room] { return encoded(preparedPicture(picture, board, room)); }, pool));
    }
    connect(&watch, &QTimer::timeout, this, &PictureIntake::poll);
    watch.start(pollIntervalMs);
}

PictureIntake::~PictureIntake()
{
    for (PoolTask<IncomingPicture> &task : tasks)
        task.abandon();
}

void PictureIntake::poll()
{
    for (const PoolTask<IncomingPicture> &task : std::as_const(tasks)) {
        if (!task.isFinished())
            return;
    }
    emit ready(takeAll());
}

QList<IncomingPicture> PictureIntake::takeAll()
{
    watch.stop();
    QList<IncomingPicture> pictures;
    if (done)
        return pictures;
    done = true;
    for (PoolTask<IncomingPicture> &task : tasks)
        pictures.append(task.take().value_or(IncomingPicture()));
    return pictures;
}
