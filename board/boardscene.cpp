#include "board/boardscene.h"

#include "board/items/boarditem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"

#include <QGraphicsPathItem>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionGraphicsItem>
#include <QVarLengthArray>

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

// A stroke that the toolkit would paint with nothing around it: no children, effect, cache,
// shape clip, opacity or untransformable placement, so its paint() is all there is to it, and
// no options beyond the plain ones the view made for it. A stroke's paint() sets the pen and
// brush it draws with and changes nothing else.
bool paintsAsPlainStroke(const QGraphicsItem *item)
{
    constexpr QGraphicsItem::GraphicsItemFlags aside = QGraphicsItem::ItemClipsToShape
                                                     | QGraphicsItem::ItemIgnoresTransformations
                                                     | QGraphicsItem::ItemClipsChildrenToShape
                                                     | QGraphicsItem::ItemUsesExtendedStyleOption;
    return item->type() == QGraphicsPathItem::Type && boardItemKind(item) == BoardItemKind::Stroke
        && !(item->flags() & aside) && item->opacity() == 1.0 && !item->graphicsEffect()
        && item->cacheMode() == QGraphicsItem::NoCache && item->childItems().isEmpty();
}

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
    struct Shown
    {
        QGraphicsItem *unit;
        int option;  // where the unit's top item is in items[] and options[]; -1 when absent
        QRegion clip; // what still shows of it, when not all that the view exposed
    };
    // From the top down: what the units above already cover needs nothing painted beneath it.
    // Under a pen on a full board a hundred notes lie below the top one; once what is exposed
    // is covered, they are not even looked at.
    QVarLengthArray<Shown, 64> shown;
    QRegion covered;
    for (int i = numItems - 1; i >= 0;) {
        QGraphicsItem *unit = items[i]->topLevelItem();
        int option = -1;
        for (; i >= 0 && (items[i] == unit || items[i]->topLevelItem() == unit); --i) {
            if (items[i] == unit)
                option = i;
        }
        const QTransform toDevice = unit->sceneTransform() * device;
        QRegion clip;
        // Until something opaque has been met, every unit the view handed over shows as it is.
        if (!covered.isEmpty()) {
            // The margin is the view's own allowance for antialiased edges.
            const QRect area = toDevice.mapRect(unit->boundingRect() | unit->childrenBoundingRect())
                                   .toAlignedRect()
                                   .adjusted(-2, -2, 2, 2);
            const QRegion all = exposed.intersected(area);
            const QRegion visible = all.subtracted(covered);
            if (visible.isEmpty())
                continue;
            if (visible != all)
                clip = visible;
        }
        shown.append({unit, option, clip});
        const QRectF opaque = opaqueRect(unit);
        if (!opaque.isEmpty()) {
            covered += exposed.intersected(innerPixels(toDevice.mapRect(opaque)));
            if (exposed.subtracted(covered).isEmpty())
                break;
        }
    }

    // Strokes seen for the first time are drawn on all cores before the items paint one by one.
    QList<QGraphicsItem *> units;
    units.reserve(shown.size());
    for (qsizetype k = shown.size() - 1; k >= 0; --k)
        units.append(shown[k].unit);
    FreeDrawItem::prepareTiles(painter, units);

    // Bottom-most first, as the base class would; units partly behind others are clipped to
    // what still shows of them. The toolkit's own drawItems() ignores the options array and works
    // out each item's options itself, which is what lets a shorter or reordered item list be
    // handed on with it.
    const QTransform toLogical = device.inverted();
    const QTransform viewTransform = painter->worldTransform();
    QList<QGraphicsItem *> batch;
    auto flush = [&] {
        if (!batch.isEmpty())
            QGraphicsScene::drawItems(painter, int(batch.size()), batch.data(), options, widget);
        batch.clear();
    };
    // Strokes in a row are painted here, under one saved painter state: the toolkit would look
    // each one up again, make its options anew and save and restore the painter around it,
    // which on a full board costs more than the strokes' own tiles.
    bool painterSaved = false;
    auto endStrokes = [&] {
        if (painterSaved)
            painter->restore();
        painterSaved = false;
    };
    for (qsizetype k = shown.size() - 1; k >= 0; --k) {
        QGraphicsItem *unit = shown[k].unit;
        const QRegion &clip = shown[k].clip;
        if (clip.isEmpty()) {
            const int option = shown[k].option;
            if (option >= 0 && paintsAsPlainStroke(unit)) {
                // The toolkit leaves out a unit whose bounds, with its margin for antialiased
                // edges, miss the repaint.
                const QRect area = (unit->sceneTransform() * device).mapRect(unit->boundingRect())
                                       .toAlignedRect()
                                       .adjusted(-2, -2, 2, 2);
                if (!exposed.intersects(area))
                    continue;
                flush();
                if (!painterSaved) {
                    painter->save();
                    painter->setOpacity(1.0);
                    painterSaved = true;
                }
                painter->setWorldTransform(unit->sceneTransform() * viewTransform);
                unit->paint(painter, &options[option], widget);
                continue;
            }
            endStrokes();
            batch.append(unit);
            continue;
        }
        endStrokes();
        flush();
        painter->save();
        // What shows of a unit is mostly a thin L beside a moved note. Painted a rectangle at a
        // time, with a plain rectangular clip, the items fill only those few pixels; the
        // rectangles do not overlap, so every pixel is painted once as before.
        if (clip.rectCount() <= maxClipRects) {
            for (const QRect &rect : clip) {
                painter->setClipRegion(toLogical.map(QRegion(rect)), Qt::ReplaceClip);
                QGraphicsScene::drawItems(painter, 1, &unit, options, widget);
            }
        } else {
            painter->setClipRegion(toLogical.map(clip), Qt::ReplaceClip);
            QGraphicsScene::drawItems(painter, 1, &unit, options, widget);
        }
        painter->restore();
    }
    endStrokes();
    flush();
}
