#include "board/drawingtools.h"

#include "board/items/arrowlineitem.h"
#include "board/items/boarditem.h"
#include "board/items/freedrawitem.h"
#include "board/items/stickynoteitem.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMouseEvent>

#include <cmath>

QPoint nearestPixel(const QPointF &position)
{
    // std::lround rounds halves away from zero on both sides of the axes, unlike qRound.
    return QPoint(int(std::lround(position.x())), int(std::lround(position.y())));
}

QRectF spannedRect(const QPointF &corner, const QPointF &oppositeCorner)
{
    return QRectF(corner, oppositeCorner).normalized();
}

QRectF eraserArea(const QPointF &pressPoint, const QPointF &pointer, qreal reach)
{
    return spannedRect(pressPoint, pointer).adjusted(-reach, -reach, reach, reach);
}

DrawingTools::DrawingTools(QGraphicsView *view, QGraphicsScene *scene, QObject *parent)
    : QObject(parent)
    , view(view)
    , viewport(view->viewport())
    , scene(scene)
{
    viewport->installEventFilter(this);
}

bool DrawingTools::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address only: the viewport still sends events while the view is being destroyed.
    if (watched != viewport)
        return QObject::eventFilter(watched, event);
    // Seen before the scene: a press starts the gesture before an item changes, and the release
    // ends it after the last move, which is all an item changes in a drag.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            startGesture();
            if (takePress(static_cast<QMouseEvent *>(event)))
                return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            endGesture();
        break;
    case QEvent::MouseMove:
        // A release that went elsewhere (a menu or dialog took the mouse) must not leave the
        // board without snapshots for good.
        if (!static_cast<QMouseEvent *>(event)->buttons().testFlag(Qt::LeftButton))
            endGesture();
        // Items take no part in the other tools: they do not react to the pointer passing over
        // them, and the tool's cursor shows over them too, not one an item lent the viewport.
        if (toolMode != ToolMode::Cursor && toolMode != ToolMode::Image) {
            if (viewport->testAttribute(Qt::WA_SetCursor))
                viewport->unsetCursor();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool DrawingTools::takePress(const QMouseEvent *press)
{
    if (toolMode == ToolMode::Cursor || toolMode == ToolMode::Image)
        return false;
    // The first click of a double click placed a note; a second one right on top would hide it.
    if (toolMode == ToolMode::PostIt && press->type() == QEvent::MouseButtonDblClick)
        return true;
    // As a press on empty board would: what was selected or being typed into is let go.
    scene->clearSelection();
    scene->setFocusItem(nullptr);
    // A quick second stroke arrives as a double click; it is a press like any other.
    return pressTool(scenePoint(press));
}

QPointF DrawingTools::scenePoint(const QMouseEvent *event) const
{
    // The view has no frame, so its coordinates are its viewport's.
    return view->mapToScene(nearestPixel(event->position()));
}

// The tools take their presses on the viewport; the moves and the release of a tool's drag
// arrive here through the view's mouse grab.
bool DrawingTools::viewEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    const QPointF point = scenePoint(mouse);
    if (type == QEvent::MouseMove)
        return moveTool(point, mouse->buttons());
    if (mouse->button() != Qt::LeftButton)
        return false;
    const bool handled = releaseTool(point);
    endGesture();
    return handled;
}

bool DrawingTools::pressTool(const QPointF &point)
{
    switch (toolMode) {
    case ToolMode::Pen:
        view->grabMouse();
        currentPath = QPainterPath(point);
        currentStroke = new FreeDrawItem(nullptr);
        currentStroke->setColor(Qt::black);
        currentStroke->setWidth(penStrokeWidth);
        currentStroke->startDrawing();
        scene->addItem(currentStroke);
        return true;
    case ToolMode::PostIt: {
        auto *note = new StickyNoteItem(nullptr);
        note->setPos(point);
        note->setNoteColor(StickyNoteItem::Yellow);
        scene->addItem(note);
        // Ready for typing at once: a click into its text would place yet another note.
        note->startEditing();
        return true;
    }
    case ToolMode::Line:
        currentLine = new ArrowLineItem(point, point, nullptr);
        scene->addItem(currentLine);
        lineStart = point;
        view->grabMouse();
        return true;
    case ToolMode::Erase:
        eraseStart = point;
        view->grabMouse();
        return true;
    case ToolMode::Cursor:
    case ToolMode::Image:
        break;
    }
    return false;
}

bool DrawingTools::moveTool(const QPointF &point, Qt::MouseButtons buttons)
{
    if (toolMode == ToolMode::Pen && currentStroke) {
        currentPath.lineTo(point);
        currentStroke->updatePath(currentPath);
        return true;
    }
    if (toolMode == ToolMode::Line && currentLine) {
        currentLine->setLine(QLineF(lineStart, point));
        return true;
    }
    if (toolMode == ToolMode::Erase && buttons.testFlag(Qt::LeftButton)) {
        eraseAlong(point);
        return true;
    }
    return false;
}

bool DrawingTools::releaseTool(const QPointF &point)
{
    if (toolMode == ToolMode::Pen && currentStroke) {
        finishDrag();
        endGesture();
        return true;
    }
    if (toolMode == ToolMode::Line && currentLine) {
        currentLine->setLine(QLineF(lineStart, point));
        finishDrag();
        endGesture();
        return true;
    }
    if (toolMode == ToolMode::Erase) {
        // A click erases what lies under it; a release without a move before it still counts.
        eraseAlong(point);
        finishDrag();
        endGesture();
        return true;
    }
    return false;
}

void DrawingTools::eraseAlong(const QPointF &point)
{
    // The reach is a few pixels of the screen, so it is measured through the view's zoom.
    const qreal reach = QLineF(view->mapToScene(QPoint(0, 0)), view->mapToScene(QPoint(eraserReachPixels, 0))).length();
    eraseItems(scene->items(eraserArea(eraseStart, point, reach), Qt::IntersectsItemShape, Qt::DescendingOrder,
                            QTransform()));
}

void DrawingTools::finishDrag()
{
    if (currentStroke) {
        currentStroke->finishDrawing();
        currentStroke = nullptr;
    }
    if (currentLine) {
        currentLine->setFlag(QGraphicsItem::ItemIsMovable);
        currentLine->setFlag(QGraphicsItem::ItemIsSelectable);
        currentLine = nullptr;
    }
    if (QWidget::mouseGrabber() == view)
        view->releaseMouse();
}

void DrawingTools::eraseItems(const QList<QGraphicsItem *> &found)
{
    for (QGraphicsItem *item : found) {
        if (!isErasable(item))
            continue;
        scene->removeItem(item);
        delete item;
        emit itemErased();
    }
}

void DrawingTools::startGesture()
{
    if (inGesture)
        return;
    inGesture = true;
    emit gestureStarted();
}

void DrawingTools::endGesture()
{
    // A tool's drag never outlives its gesture, whatever tool is chosen meanwhile.
    finishDrag();
    if (!inGesture)
        return;
    inGesture = false;
    emit gestureEnded();
}

void DrawingTools::cancelGesture()
{
    if (!inGesture)
        return;
    endGesture();
    // The rest of a drag that the button still holds is a gesture of its own.
    if (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        startGesture();
}
