#include "board/touchinput.h"

#include "board/drawingtools.h"
#include "board/items/boarditem.h"
#include "board/penpresence.h"
#include "board/viewpan.h"
#include "board/viewzoom.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

FingerSpread fingerSpread(const QList<QPointF> &points)
{
    FingerSpread result;
    if (points.isEmpty())
        return result;
    for (const QPointF &point : points)
        result.centre += point;
    result.centre /= qreal(points.size());
    // The mean distance from the centre: steady while the fingers only move together.
    for (const QPointF &point : points)
        result.spread += std::hypot(point.x() - result.centre.x(), point.y() - result.centre.y());
    result.spread /= qreal(points.size());
    return result;
}

TouchInput::TouchInput(QGraphicsView *view, DrawingTools *tools, ViewZoom *zoom, ViewPan *pan,
                       const PenPresence &presence, QObject *parent)
    : QObject(parent)
    , view(view)
    , viewport(view->viewport())
    , scene(view->scene())
    , tools(tools)
    , zoom(zoom)
    , pan(pan)
    , presence(presence)
{
    viewport->setAttribute(Qt::WA_AcceptTouchEvents);
    // Installed last, so that it sees the viewport's events before the pan and the tools do.
    viewport->installEventFilter(this);
}

bool TouchInput::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address only: the viewport still sends events while the view is being destroyed.
    if (watched != viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return touchEvent(static_cast<QTouchEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        // The fingers are handled from their own events; mouse events that a system makes of
        // them as well would act a second time.
        const QInputDevice *device = static_cast<QMouseEvent *>(event)->device();
        return device && device->type() == QInputDevice::DeviceType::TouchScreen;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool TouchInput::touchEvent(QTouchEvent *event)
{
    event->accept();
    QList<QPointF> held;
    for (const QEventPoint &point : event->points()) {
        if (point.state() != QEventPoint::Released)
            held.append(point.position());
    }
    const bool ends = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;

    if (event->type() == QEvent::TouchBegin)
        mode = presence.rejectsTouch() ? Mode::Ignored : Mode::None;
    if (mode != Mode::Ignored && presence.rejectsTouch()) {
        // The pen came near while the hand was down: what the hand did is taken back.
        if (mode == Mode::Finger)
            takeBackFingerStroke();
        mode = Mode::Ignored;
    }
    if (mode == Mode::Ignored) {
        if (ends)
            endSequence();
        return true;
    }

    if (held.size() >= 2) {
        if (mode == Mode::Finger)
            takeBackFingerStroke();
        if (mode != Mode::Pinch) {
            startPinch(held);
        } else {
            const FingerSpread now = fingerSpread(held);
            if (lastSpread.spread > 0 && now.spread > 0)
                zoom->zoomAround(zoom->zoom() * now.spread / lastSpread.spread, lastSpread.centre.toPoint());
            pan->panBy((now.centre - lastSpread.centre).toPoint());
            // Whole pixels only were panned: the rest waits for the next move.
            lastSpread.centre += QPointF((now.centre - lastSpread.centre).toPoint());
            lastSpread.spread = now.spread;
        }
    } else if (mode == Mode::None && held.size() == 1) {
        mode = Mode::Finger;
        itemsBeforeFinger = scene->items();
        lastFinger = held.constFirst();
        sendMouse(QEvent::MouseButtonPress, lastFinger, Qt::LeftButton);
    } else if (mode == Mode::Finger && held.size() == 1) {
        lastFinger = held.constFirst();
        sendMouse(QEvent::MouseMove, lastFinger, Qt::LeftButton);
    } else if (mode == Mode::Finger && held.isEmpty()) {
        for (const QEventPoint &point : event->points())
            lastFinger = point.position();
        sendMouse(QEvent::MouseButtonRelease, lastFinger, Qt::NoButton);
        mode = Mode::None;
    }
    // After a pinch the fingers left on the board do nothing until all are lifted.
    if (ends)
        endSequence();
    return true;
}

void TouchInput::sendMouse(QEvent::Type type, const QPointF &viewportPos, Qt::MouseButtons buttons)
{
    // A tool that grabbed the mouse gets the moves and the release, as a real mouse's would.
    QWidget *target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : viewport;
    const QPointF global = viewport->mapToGlobal(viewportPos);
    const QPointF local = target->mapFromGlobal(global);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent mouse(type, local, local, global, button, buttons, QGuiApplication::keyboardModifiers(),
                      QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(target, &mouse);
}

void TouchInput::startPinch(const QList<QPointF> &points)
{
    mode = Mode::Pinch;
    lastSpread = fingerSpread(points);
}

void TouchInput::takeBackFingerStroke()
{
    // What the finger's press brought onto the board goes; taken off the scene before the
    // gesture ends, so the history never records it.
    QList<QGraphicsItem *> added;
    const QList<QGraphicsItem *> now = scene->items();
    for (QGraphicsItem *item : now) {
        if (boardItemKind(item) != BoardItemKind::None && !itemsBeforeFinger.contains(item))
            added.append(item);
    }
    for (QGraphicsItem *item : added)
        scene->removeItem(item);
    if (QGraphicsItem *grabber = scene->mouseGrabberItem())
        grabber->ungrabMouse();
    tools->cancelGesture();
    qDeleteAll(added);
    itemsBeforeFinger.clear();
}

void TouchInput::endSequence()
{
    if (mode == Mode::Finger)
        sendMouse(QEvent::MouseButtonRelease, lastFinger, Qt::NoButton);
    mode = Mode::None;
    itemsBeforeFinger.clear();
}
