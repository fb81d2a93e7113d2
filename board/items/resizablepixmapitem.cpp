/*
 * Shows a picture on the board and lets a selected one be resized by dragging any of eight square
 * handles. A press on a handle records the start rectangle and the pixel limit, each move computes
 * a bounded size and rescales the untouched source pixmap, and the release reports a resize held
 * back for lack of room and starts encoding the result. The displayed pixmap lives in the base
 * item and its stored form beside it; the two are matched by cache key whenever the picture is
 * asked for. A picture without pixels is drawn as a placeholder and offers no handles.
 */
#include "board/items/resizablepixmapitem.h"

#include "board/items/boarditem.h"
#include "board/items/picturememory.h"

#include <QCursor>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

constexpr qreal handleSize = 32.0;
// Half a handle sticks out of the picture; the margin keeps it inside the repainted area.
constexpr qreal handleMargin = handleSize / 2;
// Limits the box a drag asks for, not the final picture: a 400x100 source fitted into 20x20
// becomes 20x5.
constexpr qreal minimumSide = 20.0;

constexpr ResizablePixmapItem::Handle handleOrder[] = {
    ResizablePixmapItem::TopLeft, ResizablePixmapItem::Top, ResizablePixmapItem::TopRight,
    ResizablePixmapItem::Right, ResizablePixmapItem::BottomRight, ResizablePixmapItem::Bottom,
    ResizablePixmapItem::BottomLeft, ResizablePixmapItem::Left,
};

// Dragging a handle past the opposite edge makes the side negative, which also ends up as the
// minimum.
int requestedSide(qreal side)
{
    return side < minimumSide ? int(minimumSide) : qRound(side);
}

} // namespace

// Handles on the left or top subtract the movement, since dragging them outwards gives a negative
// delta. From 200x100, TopLeft moved by (30, -10) asks for 170x110, while Right moved the same way
// asks for 230x100.
QSize requestedResize(ResizablePixmapItem::Handle handle, const QSizeF &startSize, const QPointF &delta)
{
    qreal w = startSize.width();
    qreal h = startSize.height();
    const qreal dx = delta.x();
    const qreal dy = delta.y();
    switch (handle) {
    case ResizablePixmapItem::TopLeft:
        w -= dx;
        h -= dy;
        break;
    case ResizablePixmapItem::Top:
        h -= dy;
        break;
    case ResizablePixmapItem::TopRight:
        w += dx;
        h -= dy;
        break;
    case ResizablePixmapItem::Right:
        w += dx;
        break;
    case ResizablePixmapItem::BottomRight:
        w += dx;
        h += dy;
        break;
    case ResizablePixmapItem::Bottom:
        h += dy;
        break;
    case ResizablePixmapItem::BottomLeft:
        w -= dx;
        h += dy;
        break;
    case ResizablePixmapItem::Left:
        w -= dx;
        break;
    case ResizablePixmapItem::None:
        break;
    }
    return QSize(requestedSide(w), requestedSide(h));
}

// For example, a 400x200 source asked for 300x300 fits as 300x150, or 45000 pixels. With a limit
// of 11250 the factor is sqrt(0.25) = 0.5, so the result is 150x75. The square root is needed
// because the factor applies to both sides.
QSize boundedResize(const QSize &source, const QSize &requested, qint64 maxPixels)
{
    const QSize fitted = source.scaled(requested, Qt::KeepAspectRatio);
    // Multiplied as doubles, since the product of two large int sides could overflow.
    const double pixels = double(fitted.width()) * fitted.height();
    if (pixels <= double(maxPixels))
        return fitted;
    const double factor = std::sqrt(double(qMax<qint64>(maxPixels, 0)) / pixels);
    // Each side rounded down, and the aspect fitted once more inside: never above the limit.
    const QSize within(int(fitted.width() * factor), int(fitted.height() * factor));
    if (within.isEmpty())
        return {};
    return source.scaled(within, Qt::KeepAspectRatio);
}

Qt::CursorShape handleCursorShape(ResizablePixmapItem::Handle handle)
{
    switch (handle) {
    case ResizablePixmapItem::TopLeft:
    case ResizablePixmapItem::BottomRight:
        return Qt::SizeFDiagCursor;
    case ResizablePixmapItem::Top:
    case ResizablePixmapItem::Bottom:
        return Qt::SizeVerCursor;
    case ResizablePixmapItem::TopRight:
    case ResizablePixmapItem::BottomLeft:
        return Qt::SizeBDiagCursor;
    case ResizablePixmapItem::Right:
    case ResizablePixmapItem::Left:
        return Qt::SizeHorCursor;
    case ResizablePixmapItem::None:
        break;
    }
    return Qt::ArrowCursor;
}

ResizablePixmapItem::ResizablePixmapItem(const QPixmap &pixmap)
    : ResizablePixmapItem(PngPicture(pixmap))
{
}

// The source pixmap is kept apart from the displayed one because each resize step replaces the
// latter. ItemSendsGeometryChanges is what makes the toolkit report moves to itemChange().
ResizablePixmapItem::ResizablePixmapItem(const PngPicture &picture)
    : QObject(nullptr)
    , QGraphicsPixmapItem(picture.pixmap())
    , sourcePixmap(picture.pixmap())
    , shown(picture)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

// The displayed pixmap is checked too, so setting a real one directly ends the placeholder state
// even before picture() has refreshed the stored form.
bool ResizablePixmapItem::isUnshown() const
{
    return pixmap().isNull() && shown.isUnshown();
}

// A pixmap set directly on the item is noticed only here, and its stored form then starts afresh.
// An unshown picture has null pixmaps on both sides, whose keys are equal, so its kept text
// survives.
PngPicture ResizablePixmapItem::picture() const
{
    // Equal keys mean the same pixels: a key changes whenever a pixmap's data does.
    if (shown.pixmap().cacheKey() != pixmap().cacheKey())
        shown = PngPicture(pixmap());
    return shown;
}

void ResizablePixmapItem::encodeInBackground() const
{
    picture().encodeInBackground();
}

QRectF ResizablePixmapItem::pictureRect() const
{
    if (isUnshown())
        return QRectF(offset(), QSizeF(shown.size()));
    return QRectF(offset(), pixmap().deviceIndependentSize());
}

// The square is centred on the corner or the middle of the edge, in item coordinates. For a
// 200x100 picture at the origin, Right is centred on (200, 50) and covers x 184 to 216 and y 34 to
// 66.
QRectF ResizablePixmapItem::handleRect(Handle handle) const
{
    const QRectF r = pictureRect();
    QPointF centre;
    switch (handle) {
    case TopLeft:
        centre = r.topLeft();
        break;
    case Top:
        centre = QPointF(r.x() + r.width() / 2, r.y());
        break;
    case TopRight:
        centre = r.topRight();
        break;
    case Right:
        centre = QPointF(r.x() + r.width(), r.y() + r.height() / 2);
        break;
    case BottomRight:
        centre = r.bottomRight();
        break;
    case Bottom:
        centre = QPointF(r.x() + r.width() / 2, r.y() + r.height());
        break;
    case BottomLeft:
        centre = r.bottomLeft();
        break;
    case Left:
        centre = QPointF(r.x(), r.y() + r.height() / 2);
        break;
    case None:
        break;
    }
    return QRectF(centre.x() - handleSize / 2, centre.y() - handleSize / 2, handleSize, handleSize);
}

ResizablePixmapItem::Handle ResizablePixmapItem::handleAt(const QPointF &pos) const
{
    // Without its pixels there is nothing to scale.
    if (isUnshown())
        return None;
    // On a small picture the handles overlap and the first in the order wins: at 20x20 the point
    // (10, 0) lies in both TopLeft and Top, and gives TopLeft.
    for (Handle handle : handleOrder) {
        if (handleRect(handle).contains(pos))
            return handle;
    }
    return None;
}

// Relies on the handle, start rectangle and limit set by the press. The movement is measured from
// the press point, not from the previous step, so rounding does not add up over a drag. Both
// points are mapped into the item first, which accounts for its own rotation or scale.
void ResizablePixmapItem::resizeTo(const QPointF &scenePos)
{
    const QPointF delta = mapFromScene(scenePos) - mapFromScene(pressScenePos);
    const QSize requested = requestedResize(activeHandle, startRect.size(), delta);
    const QSize size = boundedResize(sourcePixmap.size(), requested, resizeMaxPixels);
    // A difference from the unlimited fit means the limit shrank this step. The flag then stays
    // set until the release, even if later steps fit.
    if (roomLimitsResize && size != sourcePixmap.size().scaled(requested, Qt::KeepAspectRatio))
        resizeHeldBack = true;
    // A very thin source can also end here: 1000x10 fitted into 20x20 gives 20x0. The last picture
    // then stays.
    if (size.isEmpty())
        return;
    // The picture before this step is gone from the board: an encoding of it is wasted work.
    shown.abandonEncoding();
    // Always from the source picture, so shrinking and growing again loses no detail.
    shown = PngPicture(sourcePixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Sharing this pixmap with the stored form keeps their cache keys equal, so picture() does not
    // discard the form just made.
    setPixmap(shown.pixmap());
    update();
}

// The margin is included even when no handles are shown, so selecting the item does not change its
// bounds.
QRectF ResizablePixmapItem::boundingRect() const
{
    return pictureRect().adjusted(-handleMargin, -handleMargin, handleMargin, handleMargin);
}

QPainterPath ResizablePixmapItem::shape() const
{
    // The pixmap item's own shape is empty without a pixmap: the placeholder could be neither
    // picked, moved nor erased.
    if (!isUnshown())
        return QGraphicsPixmapItem::shape();
    QPainterPath path;
    path.addRect(pictureRect());
    return path;
}

void ResizablePixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (isUnshown()) {
        paintPlaceholder(painter);
        // With no pixmap to draw, this still adds the toolkit's selection outline over the
        // placeholder.
        QGraphicsPixmapItem::paint(painter, option, widget);
        return;
    }
    QGraphicsPixmapItem::paint(painter, option, widget);
    if (!isSelected())
        return;

    painter->setPen(QPen(Qt::blue, 1, Qt::SolidLine));
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    for (Handle handle : handleOrder)
        painter->drawRect(handleRect(handle));
}

void ResizablePixmapItem::paintPlaceholder(QPainter *painter) const
{
    const QRectF r = pictureRect();
    painter->save();
    // A pen of width 0 is cosmetic: it stays one pixel wide at any zoom.
    painter->setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 0, Qt::DashLine));
    painter->setBrush(QColor(0xF0, 0xF0, 0xF0));
    painter->drawRect(r);
    painter->setPen(QPen(QColor(0xD9, 0xD9, 0xD9), 0));
    painter->drawLine(r.topLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomLeft());
    if (r.width() >= 160 && r.height() >= 60) {
        QFont font(QStringLiteral("Montserrat"));
        font.setPixelSize(16);
        painter->setFont(font);
        painter->setPen(QColor(0x60, 0x60, 0x60));
        // The label box is cut to the picture, so on a 200x100 placeholder it shrinks from 300x40
        // to 200x40. Filling it first hides the cross behind the text.
        const QRectF label(r.center() - QPointF(150, 20), QSizeF(300, 40));
        painter->fillRect(label.intersected(r), QColor(0xF0, 0xF0, 0xF0));
        painter->drawText(label.intersected(r), Qt::AlignCenter, tr("Imagen no disponible"));
    }
    painter->restore();
}

void ResizablePixmapItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Handles are painted and can be grabbed only while the item is selected, so the pointer
    // changes only then.
    if (isSelected())
        setCursor(handleCursorShape(handleAt(event->pos())));
    QGraphicsPixmapItem::hoverMoveEvent(event);
}

void ResizablePixmapItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    // A stale handle cursor would hide the board's tool cursor.
    unsetCursor();
    QGraphicsPixmapItem::hoverLeaveEvent(event);
}

void ResizablePixmapItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (isSelected()) {
        const Handle handle = handleAt(event->pos());
        if (handle != None) {
            activeHandle = handle;
            pressScenePos = event->scenePos();
            startRect = pictureRect();
            // The picture shown now stays in the history, so every step's picture needs room
            // beside it; past the largest picture there may be, the file could not be read again.
            resizeMaxPixels = maxPictureBytes / 4;
            roomLimitsResize = false;
            resizeHeldBack = false;
            // The room is asked for once per drag and turned from bytes into pixels. In a scene
            // that does not offer PictureRoom, only the general limit applies.
            if (const auto *room = dynamic_cast<const PictureRoom *>(scene())) {
                const qint64 byRoom = room->pictureRoom() / 4;
                roomLimitsResize = byRoom < resizeMaxPixels;
                resizeMaxPixels = qMin(resizeMaxPixels, byRoom);
            }
            // Returning without the base handler keeps the toolkit from also starting a move or
            // changing the selection.
            event->accept();
            return;
        }
        activeHandle = None;
    }
    QGraphicsPixmapItem::mousePressEvent(event);
}

void ResizablePixmapItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (activeHandle != None) {
        resizeTo(event->scenePos());
        event->accept();
        return;
    }
    QGraphicsPixmapItem::mouseMoveEvent(event);
}

void ResizablePixmapItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (activeHandle != None) {
        // Cleared before the scene is told of the refusal, so that call finds the item no longer
        // resizing.
        activeHandle = None;
        if (resizeHeldBack) {
            resizeHeldBack = false;
            if (auto *room = dynamic_cast<PictureRoom *>(scene()))
                room->pictureRefused();
        }
        // The resize is over, so its picture is the one the next save writes.
        encodeInBackground();
        event->accept();
        return;
    }
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

QVariant ResizablePixmapItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (isBoardItemGeometryChange(change))
        emit itemModified();
    // Hover moves leave the cursor alone once the item is deselected, so a handle cursor set
    // earlier has to be removed here.
    if (change == ItemSelectedHasChanged && !value.toBool())
        unsetCursor();
    return QGraphicsPixmapItem::itemChange(change, value);
}
