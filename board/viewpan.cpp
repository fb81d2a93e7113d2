/*
 * Pans the view when the middle button is dragged, or the left one while Space is held. The key
 * source's events keep spaceHeld current, and the viewport's events start, continue and end the
 * drag. Events used for panning are filtered out, so they don't reach the viewport's other
 * handlers.
 */
#include "board/viewpan.h"

#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

ViewPan::ViewPan(QGraphicsView *view, QWidget *keySource, QObject *parent)
    : QObject(parent)
    , view(view)
    , viewport(view->viewport())
    , keySource(keySource)
{
    // Installed after the tools' own watcher, so this one sees a panning press first and keeps
    // it from them.
    viewport->installEventFilter(this);
    keySource->installEventFilter(this);
}

void ViewPan::panBy(QPoint delta)
{
    // The bars move against the drag: a delta of 10 to the right lowers the value by 10, so the
    // board follows the pointer. Values stop at the bar's range.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() - delta.x());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() - delta.y());
}

bool ViewPan::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address only: the viewport still sends events while the view is being destroyed.
    if (watched == viewport)
        return viewportEvent(event) || QObject::eventFilter(watched, event);
    if (watched == keySource && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            // Releasing Space during a left-button drag doesn't end it; only the button's release
            // does.
            spaceHeld = event->type() == QEvent::KeyPress;
            showHand();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ViewPan::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool starts = mouse->button() == Qt::MiddleButton
            || (mouse->button() == Qt::LeftButton && spaceHeld);
        // During a pan, presses of further buttons are swallowed; otherwise a press that starts
        // nothing passes on.
        if (!starts || panning())
            return panning();
        dragButton = mouse->button();
        lastPoint = mouse->position().toPoint();
        showHand();
        return true;
    }
    case QEvent::MouseMove: {
        if (!panning())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint point = mouse->position().toPoint();
        panBy(point - lastPoint);
        lastPoint = point;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!panning())
            return false;
        // Another button's release is swallowed too, but the pan goes on.
        if (static_cast<QMouseEvent *>(event)->button() == dragButton) {
            dragButton = Qt::NoButton;
            showHand();
        }
        return true;
    }
    default:
        return false;
    }
}

void ViewPan::showHand()
{
    // A running drag takes precedence over Space for the cursor.
    if (panning())
        viewport->setCursor(Qt::ClosedHandCursor);
    else if (spaceHeld)
        viewport->setCursor(Qt::OpenHandCursor);
    else
        viewport->unsetCursor();
}
