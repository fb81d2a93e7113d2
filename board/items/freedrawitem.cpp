#include "board/items/freedrawitem.h"

#include "board/items/boarditem.h"
#include "board/items/paintedarea.h"
#include "board/items/stroketilebudget.h"

#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

namespace {

// How far the bounds of a stroke being drawn reach beyond its points, in item units.
constexpr qreal drawingRoom = 64;

bool sameElement(const QPainterPath::Element &a, const QPainterPath::Element &b)
{
    return a.x == b.x && a.y == b.y && a.type == b.type;
}

} // namespace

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
    const int oldCount = strokePath.elementCount();
    // Under the pen each path is the one before and one segment more. Comparing the whole
    // stroke again at every segment would make a move cost the stroke's length, so only the
    // last point is compared here, and finishDrawing() checks the whole stroke once.
    const bool continues = drawing && indexed && oldCount >= 2 && path.elementCount() > oldCount
                           && sameElement(path.elementAt(oldCount - 1), strokePath.elementAt(oldCount - 1));
    const bool canIndex = continues ? index.extend(path) : index.update(path);
    if (continues)
        continuationUnchecked = true;
    if (!growInPlace(path, oldCount, canIndex)) {
        // The toolkit compares with its own copy, which may be older than the stroke's path, and
        // the bounds may still have the room to spare of a stroke being drawn.
        if (toolkitPathBehind || boundsHaveRoom)
            prepareGeometryChange();
        boundsHaveRoom = false;
        // The scene asks for the old bounds while the path changes, so they follow afterwards.
        setPath(path);
        strokePath = path;
        toolkitPathBehind = false;
        indexed = canIndex;
        pointBounds = index.pointBounds();
        raster.pathChanged(canIndex ? index.unchangedElements() : 0);
        update();
    }
    emit itemModified();
}

void FreeDrawItem::startDrawing()
{
    drawing = true;
}

void FreeDrawItem::finishDrawing()
{
    drawing = false;
    if (continuationUnchecked) {
        continuationUnchecked = false;
        // A path that changed earlier points while taken as a continuation: the stroke is
        // indexed and drawn anew below.
        indexed = index.update(strokePath);
        if (index.unchangedElements() != strokePath.elementCount())
            grewInPlace = true;
    }
    if (!grewInPlace)
        return;
    grewInPlace = false;
    // One repaint of the stroke's bounds, once per stroke instead of once per segment. Segments
    // added one at a time meet with slightly other edge pixels than the path drawn at once, so
    // the finished stroke is drawn anew, as the board shows it when opened from its file.
    prepareGeometryChange();
    pointBounds = index.pointBounds();
    boundsHaveRoom = false;
    raster.clear();
    if (toolkitPathBehind) {
        QGraphicsPathItem::setPath(strokePath);
        toolkitPathBehind = false;
    }
    update();
}

bool FreeDrawItem::growInPlace(const QPainterPath &path, int oldCount, bool canIndex)
{
    // setPath() would make the scene repaint the stroke's whole bounds, old and new, at every
    // segment. When the path only gains segments, only their pixels change.
    const qreal reach = paintReach();
    const int count = path.elementCount();
    if (!drawing || !canIndex || !indexed || reach < 0 || oldCount < 2 || count <= oldCount
        || index.unchangedElements() != oldCount || !scene() || parentItem() || graphicsEffect()
        || cacheMode() != NoCache) {
        return false;
    }
    const QRectF grown = index.pointBounds();
    const bool outgrows = grown.left() < pointBounds.left() || grown.top() < pointBounds.top()
                          || grown.right() > pointBounds.right() || grown.bottom() > pointBounds.bottom();
    if (outgrows) {
        // The scene has to learn the new bounds; it asks for the old ones first, and repaints
        // both in full. With room to spare that happens once in many segments: a hand's stroke
        // outgrows its exact bounds at nearly every one.
        prepareGeometryChange();
        pointBounds = grown.adjusted(-drawingRoom, -drawingRoom, drawingRoom, drawingRoom);
        boundsHaveRoom = true;
    } else {
        const QPainterPath::Element from = path.elementAt(oldCount - 1);
        qreal left = from.x, right = from.x, top = from.y, bottom = from.y;
        for (int i = oldCount; i < count; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            left = qMin(left, e.x);
            right = qMax(right, e.x);
            top = qMin(top, e.y);
            bottom = qMax(bottom, e.y);
        }
        const QRectF added = QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-reach, -reach, reach, reach);
        scene()->update(sceneTransform().mapRect(added));
    }
    strokePath = path;
    toolkitPathBehind = true;
    grewInPlace = true;
    raster.pathChanged(oldCount);
    return true;
}

void FreeDrawItem::setPointWidths(const QList<qreal> &newWidths)
{
    qreal widest = 0;
    for (qreal width : newWidths)
        widest = qMax(widest, width);
    // The bounds reach as far as the widest point; the scene learns of a wider reach first.
    if (widest > widestPoint || newWidths.isEmpty() != widths.isEmpty())
        prepareGeometryChange();
    // A pen adding a point repaints only its new segment, as the path that follows says; any
    // other change of the widths shows on the whole stroke.
    const bool onlyAdded = drawing && newWidths.size() > widths.size();
    widths = newWidths;
    widestPoint = widest;
    if (!onlyAdded)
        update();
}

QColor FreeDrawItem::getColor() const
{
    return currentPen.color();
}

QVariant FreeDrawItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (isBoardItemGeometryChange(change))
        emit itemModified();
    return QGraphicsPathItem::itemChange(change, value);
}

qreal FreeDrawItem::paintReach() const
{
    const QPen &p = pen();
    // Pressure segments are drawn with round caps, each within half its own width.
    if (hasPressure())
        return widestPoint / 2 + 0.5;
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
    if (indexed && reach >= 0 && strokePath.elementCount() >= 2)
        return pointBounds.adjusted(-reach, -reach, reach, reach);
    // The toolkit's bounds know only the pen's width, not the widest point.
    if (hasPressure())
        return strokePath.controlPointRect().adjusted(-reach, -reach, reach, reach);
    if (!toolkitPathBehind)
        return QGraphicsPathItem::boundingRect();
    const qreal width = pen().style() == Qt::NoPen ? 0 : pen().widthF();
    return width == 0 ? strokePath.controlPointRect() : shape().controlPointRect();
}

QPainterPath FreeDrawItem::shape() const
{
    const QPen &p = pen();
    if (hasPressure()) {
        // The eraser takes the stroke where its widest point would reach.
        QPainterPathStroker stroker;
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setWidth(qMax(widestPoint, 0.00000001));
        QPainterPath outline = stroker.createStroke(strokePath);
        outline.addPath(strokePath);
        return outline;
    }
    if (!toolkitPathBehind)
        return QGraphicsPathItem::shape();
    // The toolkit's own outline, made from the current path.
    if (strokePath.isEmpty() || p.style() == Qt::NoPen)
        return strokePath;
    QPainterPathStroker stroker;
    stroker.setCapStyle(p.capStyle());
    // A stroker given no width uses one pixel; the toolkit asks for next to nothing instead.
    stroker.setWidth(p.widthF() <= 0 ? 0.00000001 : p.widthF());
    stroker.setJoinStyle(p.joinStyle());
    stroker.setMiterLimit(p.miterLimit());
    QPainterPath outline = stroker.createStroke(strokePath);
    outline.addPath(strokePath);
    return outline;
}

void FreeDrawItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (hasPressure()) {
        paintWithPressure(painter, visiblePart(painter, boundingRect()));
        return;
    }
    const qreal reach = paintReach();
    if (!paintsByRuns(reach) || (option->state & QStyle::State_Selected)) {
        if (!toolkitPathBehind) {
            QGraphicsPathItem::paint(painter, option, widget);
            return;
        }
        // What the toolkit paints, from the current path (strokes are never selectable, so
        // there is no selection frame to draw).
        painter->setPen(pen());
        painter->setBrush(brush());
        painter->drawPath(strokePath);
        return;
    }
    const QPen stroke = pen();
    painter->setPen(stroke);
    painter->setBrush(Qt::NoBrush);
    // Only what lies inside the repainted area: a long stroke costs what its visible part costs.
    const QRectF bounds = boundingRect();
    const QRectF area = visiblePart(painter, bounds);
    if (area.isEmpty())
        return;
    if (StrokeRaster::suits(painter) && scene())
        raster.paint(painter, strokePath, index, stroke, bounds, area, reach, StrokeTileBudget::of(scene()));
    else
        index.paint(painter, strokePath, area, reach);
}

bool FreeDrawItem::paintsByRuns(qreal reach) const
{
    // Runs of segments painted one by one overlap where they meet; that is only invisible for
    // an opaque pen without a fill.
    return !hasPressure() && indexed && reach >= 0 && pen().color().alpha() == 255 && brush().style() == Qt::NoBrush;
}

void FreeDrawItem::prepareTiles(QPainter *painter, const QList<QGraphicsItem *> &items)
{
    if (!painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster)
        return;
    const QTransform view = painter->deviceTransform();
    const std::optional<QRect> pixels = paintedPixels(painter);
    const QPainter::RenderHints hints = painter->renderHints();
    StrokeTileBudget *budget = nullptr;
    QList<std::function<void()>> renders;
    for (QGraphicsItem *item : items) {
        if (item->type() != QGraphicsPathItem::Type)
            continue;
        auto *stroke = dynamic_cast<FreeDrawItem *>(item);
        // Only where paint() would take the tiles with the same transform and pen.
        if (!stroke || !stroke->scene() || stroke->parentItem() || stroke->graphicsEffect() || !stroke->isVisible()
            || stroke->isSelected() || stroke->cacheMode() != NoCache || stroke->strokePath.elementCount() < 2) {
            continue;
        }
        const qreal reach = stroke->paintReach();
        if (!stroke->paintsByRuns(reach))
            continue;
        const QTransform device = stroke->sceneTransform() * view;
        if (device.type() > QTransform::TxTranslate)
            continue;
        if (!budget)
            budget = StrokeTileBudget::of(stroke->scene());
        // Tiles made here beyond the budget would be dropped again before they are painted.
        if (budget->heldBytes() > budget->limit() * 3 / 4)
            break;
        const QRectF bounds = stroke->boundingRect();
        const QRectF area = visiblePart(device, pixels, bounds);
        if (area.isEmpty())
            continue;
        stroke->raster.prepare(device, hints, stroke->strokePath, stroke->index, stroke->pen(), bounds, area, reach,
                               budget, renders);
    }
    StrokeRaster::renderPrepared(renders);
}

void FreeDrawItem::paintWithPressure(QPainter *painter, const QRectF &area) const
{
    if (area.isEmpty())
        return;
    QPen segmentPen = pen();
    segmentPen.setCapStyle(Qt::RoundCap);
    segmentPen.setJoinStyle(Qt::RoundJoin);
    painter->setBrush(Qt::NoBrush);
    const int count = strokePath.elementCount();
    for (int i = 1; i < count; ++i) {
        const QPainterPath::Element to = strokePath.elementAt(i);
        if (to.isMoveTo())
            continue;
        const QPainterPath::Element from = strokePath.elementAt(i - 1);
        const qreal width = (widths.at(i - 1) + widths.at(i)) / 2;
        const qreal reach = width / 2 + 0.5;
        const QRectF segment = QRectF(QPointF(from.x, from.y), QPointF(to.x, to.y)).normalized()
                                   .adjusted(-reach, -reach, reach, reach);
        if (!segment.intersects(area))
            continue;
        segmentPen.setWidthF(width);
        painter->setPen(segmentPen);
        painter->drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
    }
}
