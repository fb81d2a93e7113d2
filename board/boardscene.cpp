#include "board/boardscene.h"

#include "board/items/boarditem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// The whole device pixels inside rect: its antialiased edge pixels are not fully covered.
QRect innerPixels(const QRectF &rect)
{
    const int left = int(std::ceil(rect.left()));
    const int top = int(std::ceil(rect.top()));
    const int right = int(std::floor(rect.right()));
    const int bottom = int(std::floor(rect.bottom()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Beyond this many rectangles a unit is painted once through a clip of all of them.
constexpr int maxClipRects = 8;

} // namespace

QRectF opaqueRect(const QGraphicsItem *item)
{
    // The type number turns strokes and lines away before any cast: on a full board most of
    // the units judged are strokes.
    const int type = item->type();
    if ((type != QGraphicsItem::UserType && type != QGraphicsPixmapItem::Type) || item->graphicsEffect()
        || item->effectiveOpacity() < 1.0) {
        return {};
    }
    switch (boardItemKind(item)) {
    case BoardItemKind::Note:
        // A note fills its square with an opaque gradient, whatever its colour number; a note
        // that shows what lies behind it must change this (StickyNoteItem::paint()).
        return item->boundingRect();
    case BoardItemKind::Picture: {
        const auto *picture = static_cast<const ResizablePixmapItem *>(item);
        if (!picture->pixmap().isNull() && !picture->pixmap().hasAlphaChannel())
            return QRectF(picture->offset(), picture->pixmap().deviceIndependentSize());
        break;
    }
    default:
        break;
    }
    return {};
}

qint64 BoardScene::pictureRoom() const
{
    const qint64 kept = keptPictureBytes ? keptPictureBytes() : boardPictureBytes(items());
    return qMax<qint64>(0, pictureBound - kept);
}

void BoardScene::drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                           const QStyleOptionGraphicsItem options[], QWidget *widget)
{
    // The repainted region comes in the paint device's coordinates, so everything is judged there.
    const QTransform device = painter->deviceTransform();
    const QRegion exposed = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
    if (numItems < 2 || device.type() > QTransform::TxTranslate || exposed.isEmpty()) {
        QGraphicsScene::drawItems(painter, numItems, items, options, widget);
        return;
    }

    // The base class paints each top-level item with its children in one go, so those are the
    // units judged here; a subtree is contiguous in stacking order, so its items come together.
    QList<QGraphicsItem *> units;
    units.reserve(numItems);
    for (int i = 0; i < numItems; ++i) {
        QGraphicsItem *unit = items[i]->topLevelItem();
        if (units.isEmpty() || units.constLast() != unit)
            units.append(unit);
    }

    // From the top down: what the units above already cover needs nothing painted beneath it.
    const qsizetype count = units.size();
    QList<QRegion> clips(count);
    QList<bool> hidden(count, false);
    QRegion covered;
    bool allCovered = false;
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (allCovered) {
            hidden[i] = true;
            continue;
        }
        const QTransform toDevice = units[i]->sceneTransform() * device;
        // Until something opaque has been met, every unit the view handed over shows as it is.
        if (!covered.isEmpty()) {
            // The margin is the view's own allowance for antialiased edges.
            const QRect area = toDevice.mapRect(units[i]->boundingRect() | units[i]->childrenBoundingRect())
                                   .toAlignedRect()
                                   .adjusted(-2, -2, 2, 2);
            const QRegion shown = exposed.intersected(area);
            const QRegion visible = shown.subtracted(covered);
            if (visible.isEmpty()) {
                hidden[i] = true;
                continue;
            }
            if (visible != shown)
                clips[i] = visible;
        }
        const QRectF opaque = opaqueRect(units[i]);
        if (!opaque.isEmpty()) {
            covered += exposed.intersected(innerPixels(toDevice.mapRect(opaque)));
            allCovered = exposed.subtracted(covered).isEmpty();
        }
    }

    QList<QGraphicsItem *> shown;
    shown.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        if (!hidden[i])
            shown.append(units[i]);
    }
    // Strokes seen for the first time are drawn on all cores before the items paint one by one.
    FreeDrawItem::prepareTiles(painter, shown);

    // Bottom-most first, as the base class would; units partly behind others are clipped to
    // what still shows of them. The options array stays the one the view made for all items:
    // the toolkit's own drawItems() ignores it and works out each item's options itself, which
    // is what lets a shorter or reordered item list be handed on with it.
    const QTransform toLogical = device.inverted();
    QList<QGraphicsItem *> batch;
    auto flush = [&] {
        if (!batch.isEmpty())
            QGraphicsScene::drawItems(painter, int(batch.size()), batch.data(), options, widget);
        batch.clear();
    };
    for (qsizetype i = 0; i < count; ++i) {
        if (hidden[i])
            continue;
        if (clips[i].isEmpty()) {
            batch.append(units[i]);
            continue;
        }
        flush();
        painter->save();
        QGraphicsItem *unit = units[i];
        // What shows of a unit is mostly a thin L beside a moved note. Painted a rectangle at a
        // time, with a plain rectangular clip, the items fill only those few pixels; the
        // rectangles do not overlap, so every pixel is painted once as before.
        if (clips[i].rectCount() <= maxClipRects) {
            for (const QRect &rect : clips[i]) {
                painter->setClipRegion(toLogical.map(QRegion(rect)), Qt::ReplaceClip);
                QGraphicsScene::drawItems(painter, 1, &unit, options, widget);
            }
        } else {
            painter->setClipRegion(toLogical.map(clips[i]), Qt::ReplaceClip);
            QGraphicsScene::drawItems(painter, 1, &unit, options, widget);
        }
        painter->restore();
    }
    flush();
}
