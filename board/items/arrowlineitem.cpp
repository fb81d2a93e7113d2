/*
 * Draws a line with a filled triangular head at its end point and lets the user recolour, resize
 * and drag it. The head is not stored: painting computes it afresh from the line and the pen
 * width, and the bounding rectangle reserves room for it from the same size function, so both must
 * change together. Menu choices go through the setters, which edit a kept pen and hand it to the
 * base class. Geometry changes are announced by a signal.
 */
#include "board/items/arrowlineitem.h"

#include "board/items/dragstep.h"
#include "board/items/boarditem.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal minimumHeadLength = 10.0;
// Measured from the shaft to one side, so the tip opens by twice this, about 51 degrees.
constexpr qreal headHalfAngle = M_PI / 7.0;

} // namespace

int arrowHeadSize(int penWidth)
{
    return penWidth + 18;
}

QPolygonF arrowHead(const QLineF &line, int penWidth)
{
    // This also spares a line of no length, which has no direction to point the head in.
    if (line.length() < minimumHeadLength)
        return {};

    const qreal s = arrowHeadSize(penWidth);
    const QPointF tip = line.p2();
    // The angle is taken with the y axis pointing up, hence the sign flips below.
    const qreal a = std::atan2(-(line.y2() - line.y1()), line.x2() - line.x1());
    // For a line from (0, 0) to (100, 0) with pen width 2, s is 20 and a is 0, so the side points
    // are about (82, 8.7) and (82, -8.7).
    const QPointF p1(tip.x() - std::cos(a + headHalfAngle) * s, tip.y() + std::sin(a + headHalfAngle) * s);
    const QPointF p2(tip.x() - std::cos(a - headHalfAngle) * s, tip.y() + std::sin(a - headHalfAngle) * s);
    return QPolygonF({tip, p1, p2});
}

// The QObject side gets no parent, so ownership follows the graphics parent or the scene.
ArrowLineItem::ArrowLineItem(const QPointF &start, const QPointF &end, QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsLineItem(QLineF(start, end), parent)
    , currentPen(QBrush(Qt::black, Qt::SolidPattern), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
{
    setPen(currentPen);
    // Without ItemSendsGeometryChanges, itemChange() would not be told of moves and itemModified()
    // would stay silent on a drag.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setZValue(2.0);
}

void ArrowLineItem::setColor(const QColor &color)
{
    currentPen.setColor(color);
    setPen(currentPen);
    update();
}

void ArrowLineItem::setWidth(int width)
{
    currentPen.setWidth(width);
    // The base class announces the geometry change when the pen differs, which is needed because
    // boundingRect() grows with the width.
    setPen(currentPen);
    update();
}

QRectF ArrowLineItem::boundingRect() const
{
    // The head reaches up to s back from the end point and its outline adds the pen on top,
    // so without this a moved or recoloured line would leave parts of its head behind.
    const qreal reach = arrowHeadSize(pen().width()) + qMax<qreal>(pen().widthF(), 1.0);
    // The square is centred on the tip, so it holds the head whatever the line's direction. Pen
    // width 2 gives a reach of 22 and a square 44 wide.
    const QPointF end = line().p2();
    const QRectF headArea(end.x() - reach, end.y() - reach, 2 * reach, 2 * reach);
    return QGraphicsLineItem::boundingRect().united(headArea);
}

void ArrowLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsLineItem::paint(painter, option, widget);

    const QPolygonF head = arrowHead(line(), pen().width());
    if (head.isEmpty())
        return;
    // The outline keeps whatever pen the standard painting left behind.
    painter->setBrush(QBrush(pen().color(), Qt::SolidPattern));
    painter->drawPolygon(head, Qt::OddEvenFill);
}

void ArrowLineItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QMenu menu;
    QAction *black = menu.addAction(QStringLiteral("Negro"));
    QAction *red = menu.addAction(QStringLiteral("Rojo"));
    QAction *blue = menu.addAction(QStringLiteral("Azul"));
    QAction *green = menu.addAction(QStringLiteral("Verde"));
    menu.addSeparator();
    QAction *thin = menu.addAction(QStringLiteral("Delgado"));
    QAction *medium = menu.addAction(QStringLiteral("Medio"));
    QAction *thick = menu.addAction(QStringLiteral("Grueso"));

    // Blocks until the menu closes. Dismissing it returns null, which matches no action and leaves
    // the line as it was.
    const QAction *chosen = menu.exec(event->screenPos());
    if (chosen == black)
        setColor(Qt::black);
    else if (chosen == red)
        setColor(Qt::red);
    else if (chosen == blue)
        setColor(Qt::blue);
    else if (chosen == green)
        setColor(Qt::darkGreen);
    else if (chosen == thin)
        setWidth(2);
    else if (chosen == medium)
        setWidth(5);
    else if (chosen == thick)
        setWidth(9);
}

void ArrowLineItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        dragging = true;
        // The drag is followed from this point, in scene coordinates, which do not shift as the
        // item itself moves.
        lastScenePos = event->scenePos();
        setCursor(Qt::ClosedHandCursor);
    }
    QGraphicsLineItem::mousePressEvent(event);
}

void ArrowLineItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (dragging)
        followDrag(this, event, lastScenePos);
    QGraphicsLineItem::mouseMoveEvent(event);
}

void ArrowLineItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    dragging = false;
    setCursor(Qt::ArrowCursor);
    QGraphicsLineItem::mouseReleaseEvent(event);
}

QVariant ArrowLineItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // These are the notices sent after a change has taken effect, so a handler that reads the item
    // sees its new position.
    if (isBoardItemGeometryChange(change))
        emit itemModified();
    return QGraphicsLineItem::itemChange(change, value);
}
