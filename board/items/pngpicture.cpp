#include "board/items/pngpicture.h"

#include "board/items/pooltask.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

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
    ~State() { encoding.abandon(); }

    QPixmap pixmap;
    QSize unshownSize;
    QByteArray base64;
    bool known = false;
    PoolTask<QByteArray> encoding;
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

PngPicture PngPicture::unshown(const QByteArray &base64, const QSize &storedSize)
{
    PngPicture picture(QPixmap(), base64);
    picture.d->unshownSize = storedSize;
    return picture;
}

const QPixmap &PngPicture::pixmap() const
{
    return d->pixmap;
}

bool PngPicture::isUnshown() const
{
    return d->pixmap.isNull() && d->known && !d->base64.isEmpty();
}

QSize PngPicture::size() const
{
    return isUnshown() ? d->unshownSize : d->pixmap.size();
}

bool PngPicture::isSamePicture(const PngPicture &other) const
{
    if (d == other.d)
        return true;
    if (isUnshown() || other.isUnshown())
        return isUnshown() && other.isUnshown() && d->unshownSize == other.d->unshownSize && d->base64 == other.d->base64;
    // Equal keys mean the same pixels: a key changes whenever a pixmap's data does.
    return d->pixmap.cacheKey() == other.d->pixmap.cacheKey();
}

bool PngPicture::hasBase64() const
{
    if (!d->known && d->encoding.isFinished())
        base64();
    return d->known;
}

void PngPicture::encodeInBackground() const
{
    if (d->known || d->encoding.isValid())
        return;
    // The pixmap stays here; the task gets the pixels as an image, which any thread may read.
    d->encoding = PoolTask<QByteArray>([image = d->pixmap.toImage()] { return base64Png(image); });
}

void PngPicture::abandonEncoding() const
{
    if (!d->known && d->encoding.isValid()) {
        d->encoding.abandon();
        d->encoding = {};
    }
}

QByteArray PngPicture::base64() const
{
    if (!d->known) {
        encodeInBackground();
        const std::optional<QByteArray> encoded = d->encoding.take();
        d->base64 = encoded ? *encoded : base64Png(d->pixmap.toImage());
        d->known = true;
        d->encoding = {};
    }
    return d->base64;
}
