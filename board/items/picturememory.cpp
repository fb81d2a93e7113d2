/*
 * Sizes pictures in memory from their dimensions alone, adding up a list's pixmap items.
 */
#include "board/items/picturememory.h"

#include <QGraphicsPixmapItem>

qint64 decodedPictureBytes(const QSize &size)
{
    if (size.isEmpty())
        return 0;
    // The first factor makes the product 64-bit: 30000 by 30000 gives 3600000000, beyond int.
    return qint64(size.width()) * size.height() * 4;
}

qint64 boardPictureBytes(const QList<QGraphicsItem *> &items)
{
    qint64 total = 0;
    for (const QGraphicsItem *item : items) {
        if (item->type() == QGraphicsPixmapItem::Type)
            total += decodedPictureBytes(static_cast<const QGraphicsPixmapItem *>(item)->pixmap().size());
    }
    return total;
}
