#include "board/tabletinput.h"

#include "board/drawingtools.h"
#include "board/items/boarditem.h"
#include "board/items/freedrawitem.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>

namespace {

// How much of each new sample goes into the smoothed pressure.
constexpr qreal smoothing = 0.4;
// The length of the step that makes a tap's dot; far below a pixel at every zoom.
constexpr qreal tapLength = 0.01;

} // namespace

qreal pressureWidth(qreal chosenWidth, qreal pressure)
{
    if (!std::isfinite(pressure))
        pressure = 1;
    pressure = std::clamp(pressure, qreal(0), qreal(1));
    // Kept to hundredths, as the board file keeps them, so a saved stroke reads back the same.
    return std::round(chosenWidth * (0.3 + 1.2 * pressure) * 100) / 100;
}

qreal PressureSmoother::next(qreal pressure)
{
    if (!started) {
        started = true;
        smoothed = pressure;
    } else {
        smoothed += smoothing * (pressure - smoothed);
    }
    return smoothed;
}

TabletInput::TabletInput(QGraphicsView *view, QGraphicsScene *scene, DrawingTools *tools, QObject *parent)
    : QObject(parent)
    , view(view)
    , viewport(view->viewport())
    , scene(scene)
    , tools(tools)
{
    viewport->installEventFilter(this);
    // The pen's coming near and going away are told to the application, not to a widget.
    QCoreApplication::instance()->installEventFilter(this);
}

bool TabletInput::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TabletEnterProximity:
        presence.penNear();
        break;
    case QEvent::TabletLeaveProximity:
        presence.penGone();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // Mouse events that a system makes of the pen as well would draw the stroke twice.
        if (watched == viewport && stroke != Stroke::None)
            return true;
        break;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        // Compared by address only: the viewport still sends events while the view is being destroyed.
        if (watched == viewport)
            return tabletEvent(static_cast<QTabletEvent *>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool TabletInput::tabletEvent(QTabletEvent *event)
{
    // A pen that reaches the board is near it, even where the system tells no proximity.
    presence.penNear();
    const QPointF point = view->mapToScene(nearestPixel(event->position()));
    const bool eraserEnd = event->pointerType() == QPointingDevice::PointerType::Eraser;
    switch (event->type()) {
    case QEvent::TabletPress:
        if (stroke != Stroke::None)
            break;
        if (eraserEnd) {
            stroke = Stroke::Erasing;
            emit gestureStarted();
            eraseStart = point;
            erase(point, false);
        } else if (tools->mode() == ToolMode::Pen && !itemTakesPress(event->position().toPoint())) {
            stroke = Stroke::Drawing;
            emit gestureStarted();
            currentPath = QPainterPath(point);
            widths = {};
            smoother = PressureSmoother();
            widths.append(pressureWidth(penStrokeWidth, smoother.next(event->pressure())));
            currentStroke = new FreeDrawItem(nullptr);
            currentStroke->setColor(Qt::black);
            currentStroke->setWidth(penStrokeWidth);
            currentStroke->startDrawing();
            currentStroke->setPointWidths(widths);
            currentStroke->updatePath(currentPath);
            scene->addItem(currentStroke);
        } else {
            // The other tools take the pen as a mouse.
            return false;
        }
        event->accept();
        return true;
    case QEvent::TabletMove:
        if (stroke == Stroke::Drawing) {
            addSample(point, event->pressure());
        } else if (stroke == Stroke::Erasing) {
            erase(point, false);
        } else {
            // A hover of the pen near the board, or a move of a tool that takes it as a mouse.
            return false;
        }
        event->accept();
        return true;
    case QEvent::TabletRelease:
        if (stroke == Stroke::None)
            return false;
        if (stroke == Stroke::Drawing) {
            // The lifted pen tells no pressure: the end keeps the width it had, so it neither
            // thins to a point nor swells. A tap keeps a dot of its own: no short stroke is lost.
            if (currentPath.elementCount() == 1) {
                // A path drops a step of no length: the dot's second point lies a hair aside.
                currentPath.lineTo(point + QPointF(tapLength, 0));
                widths.append(widths.constLast());
                currentStroke->setPointWidths(widths);
                currentStroke->updatePath(currentPath);
            } else if (currentPath.currentPosition() != point) {
                const qreal last = widths.constLast();
                currentPath.lineTo(point);
                widths.append(last);
                currentStroke->setPointWidths(widths);
                currentStroke->updatePath(currentPath);
            }
        } else {
            erase(point, true);
        }
        finish();
        event->accept();
        return true;
    default:
        break;
    }
    return false;
}

bool TabletInput::itemTakesPress(QPoint viewportPos) const
{
    // As with the mouse, a press on a note, a line or a picture goes to that item in every tool.
    const QList<QGraphicsItem *> found = view->items(viewportPos);
    return std::any_of(found.begin(), found.end(), [](const QGraphicsItem *item) {
        return item->acceptedMouseButtons().testFlag(Qt::LeftButton) && item->isEnabled();
    });
}

void TabletInput::addSample(const QPointF &point, qreal pressure)
{
    if (!currentStroke)
        return;
    const qreal width = pressureWidth(penStrokeWidth, smoother.next(pressure));
    const int count = currentPath.elementCount();
    currentPath.lineTo(point);
    // A sample where the last one was adds no point to the path; its width still counts there.
    if (currentPath.elementCount() > count)
        widths.append(width);
    else
        widths.last() = qMax(widths.constLast(), width);
    currentStroke->setPointWidths(widths);
    currentStroke->updatePath(currentPath);
}

void TabletInput::erase(const QPointF &point, bool click)
{
    // As the eraser tool: what the rectangle from the press to here touches, or at a click
    // without movement what lies under it.
    const QList<QGraphicsItem *> found = click && point == eraseStart
        ? scene->items(point, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform())
        : scene->items(spannedRect(eraseStart, point), Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *item : found) {
        if (!isErasable(item) || item == currentStroke)
            continue;
        scene->removeItem(item);
        delete item;
        emit itemErased();
    }
}

void TabletInput::cancelStroke()
{
    if (stroke != Stroke::None)
        finish();
}

void TabletInput::finish()
{
    if (currentStroke)
        currentStroke->finishDrawing();
    currentStroke = nullptr;
    stroke = Stroke::None;
    emit gestureEnded();
}
