#include "board/items/pngpicture.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>

QByteArray base64Png(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // What QPixmap::save(device, "PNG") does, so the bytes are the same.
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(image))
        return {};
    return png.toBase64();
}

struct PngPicture::State
{
    ~State() { encoding.cancel(); }

    QPixmap pixmap;
    QByteArray base64;
    bool known = false;
    QFuture<QByteArray> encoding;
};

PngPicture::PngPicture()
    : PngPicture(QPixmap())
{
}

PngPicture::PngPicture(const QPixmap &pixmap)
    : d(std::make_shared<State>())
{
    d->pixmap = pixmap;
    // The writer stores nothing for a picture that has no pixels.
    d->known = pixmap.isNull();
}

PngPicture::PngPicture(const QPixmap &pixmap, const QByteArray &base64)
    : d(std::make_shared<State>())
{
    d->pixmap = pixmap;
    d->base64 = base64;
    d->known = true;
}

const QPixmap &PngPicture::pixmap() const
{
    return d->pixmap;
}

bool PngPicture::hasBase64() const
{
    return d->known;
}

void PngPicture::encodeInBackground() const
{
    if (d->known || (d->encoding.isValid() && !d->encoding.isCanceled()))
        return;
    // The pixmap stays here; the task gets the pixels as an image, which any thread may read.
    d->encoding = QtConcurrent::run(base64Png, d->pixmap.toImage());
}

void PngPicture::abandonEncoding() const
{
    if (!d->known && d->encoding.isValid()) {
        d->encoding.cancel();
        d->encoding = {};
    }
}

QByteArray PngPicture::base64() const
{
    if (!d->known) {
        encodeInBackground();
        // A task still queued is taken over by this thread rather than waited for.
        d->encoding.waitForFinished();
        d->base64 = d->encoding.resultCount() > 0 ? d->encoding.result() : base64Png(d->pixmap.toImage());
        d->known = true;
        d->encoding = {};
    }
    return d->base64;
}
