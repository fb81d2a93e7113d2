#include "board/items/freedrawitem.h"

#include "board/items/geometrychange.h"
#include "board/items/stackingchange.h"

#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

FreeDrawItem::FreeDrawItem(QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsPathItem(parent)
    , currentPen(QBrush(Qt::black, Qt::SolidPattern), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
{
    setPen(currentPen);
    setZValue(1.0);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlags(ItemSendsGeometryChanges);
}

void FreeDrawItem::setColor(const QColor &color)
{
    currentPen.setColor(color);
    setPen(currentPen);
    emit itemModified();
}

void FreeDrawItem::setWidth(int width)
{
    currentPen.setWidth(width);
    setPen(currentPen);
    emit itemModified();
}

void FreeDrawItem::updatePath(const QPainterPath &path)
{
    const bool canIndex = index.update(path);
    // The scene asks for the old bounds while the path changes, so they follow afterwards.
    setPath(path);
    indexed = canIndex;
    pointBounds = index.pointBounds();
    raster.pathChanged(canIndex ? index.unchangedElements() : 0);
    update();
    emit itemModified();
}

QColor FreeDrawItem::getColor() const
{
    return currentPen.color();
}

FreeDrawItem::~FreeDrawItem()
{
    noteStackingChange();
}

QVariant FreeDrawItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (isStackingChange(change))
        noteStackingChange();
    if (isGeometryChange(change))
        emit itemModified();
    return QGraphicsPathItem::itemChange(change, value);
}

namespace {

// The area being repainted, in the painter's logical coordinates; null when it is not known.
// A view repaints through the paint engine's system clip, which the painter's own clip omits.
QRectF repaintedArea(const QPainter *painter)
{
    QRectF area = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
    const QPaintEngine *engine = painter->paintEngine();
    bool invertible = false;
    const QTransform toLogical = painter->deviceTransform().inverted(&invertible);
    if (engine && invertible && !engine->systemClip().isEmpty()) {
        const QRectF exposed = toLogical.mapRect(QRectF(engine->systemClip().boundingRect()));
        area = area.isNull() ? exposed : area.intersected(exposed);
    }
    return area;
}

} // namespace

qreal FreeDrawItem::paintReach() const
{
    const QPen &p = pen();
    if (p.isCosmetic() || p.widthF() <= 0 || p.joinStyle() == Qt::MiterJoin || p.joinStyle() == Qt::SvgMiterJoin)
        return -1;
    // A round or bevelled join stays within half the width of its point; a square cap reaches
    // its corners. Half a pixel more covers antialiased edges.
    const qreal half = p.widthF() / 2;
    return (p.capStyle() == Qt::SquareCap ? half * M_SQRT2 : half) + 0.5;
}

QRectF FreeDrawItem::boundingRect() const
{
    // The toolkit strokes the whole path to find its bounds, after every change; the points'
    // bounds widened by the pen's reach contain the same pixels at a fraction of the cost.
    const qreal reach = paintReach();
    if (!indexed || reach < 0 || path().elementCount() < 2)
        return QGraphicsPathItem::boundingRect();
    return pointBounds.adjusted(-reach, -reach, reach, reach);
}

void FreeDrawItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Runs of segments painted one by one overlap where they meet; that is only invisible for
    // an opaque pen without a fill.
    const qreal reach = paintReach();
    if (!indexed || reach < 0 || pen().color().alpha() != 255 || brush().style() != Qt::NoBrush
        || (option->state & QStyle::State_Selected)) {
        QGraphicsPathItem::paint(painter, option, widget);
        return;
    }
    painter->setPen(pen());
    painter->setBrush(Qt::NoBrush);
    // Only what lies inside the repainted area: a long stroke costs what its visible part costs.
    const QRectF area = repaintedArea(painter);
    if (StrokeRaster::suits(painter))
        raster.paint(painter, path(), index, pen(), boundingRect(), area, reach);
    else
        index.paint(painter, path(), area, reach);
}
