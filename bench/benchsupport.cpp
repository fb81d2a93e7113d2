/*
 * Times callables, reads process memory, waits for repaints and injects mouse input for
 * benchmarks. A PaintWaiter filters the events of one widget and listens to a scene; both set
 * flags that its wait loop polls while it pumps the event loop. Call arm before the work being
 * measured, because wait does not clear old flags. Pointer turns scene positions into window
 * coordinates and carries button state and a rising timestamp from one event to the next.
 */
#include "bench/benchsupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWindow>

#include <algorithm>
#include <unistd.h>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

double median(QList<double> samples)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    // With an even count the two middle values are averaged: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and
    // gives 2.5.
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &prepare)
{
    QList<double> samples;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        samples.append(timeMs(work));
    }
    return median(samples);
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field counts resident pages, hence the page size factor; a missing field converts
    // to 0.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

PaintWaiter::PaintWaiter(QWidget *paintedWidget, QGraphicsScene *scene)
    : paintedWidget(paintedWidget)
{
    paintedWidget->installEventFilter(this);
    // Connected after the board window's own handler, so it runs once the snapshot is taken.
    if (scene)
        connect(scene, &QGraphicsScene::changed, this, [this] { sceneChanged = true; });
}

void PaintWaiter::arm()
{
    painted = false;
    sceneChanged = false;
}

bool PaintWaiter::wait(bool needSceneChange, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // A paint event seen inside processEvents() has been handled, and flushed, by its return.
    while (!painted || (needSceneChange && !sceneChanged)) {
        // Checked only between event passes, so a slow handler can overrun the limit.
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

bool PaintWaiter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == paintedWidget && event->type() == QEvent::Paint)
        painted = true;
    // The base class returns false, so the paint event still reaches the widget.
    return QObject::eventFilter(watched, event);
}

Pointer::Pointer(QGraphicsView *view)
    : view(view)
{
}

void Pointer::press(const QPointF &scenePos)
{
    // Updated before sending, so a press reports the button as down and a release reports it as
    // up.
    held |= Qt::LeftButton;
    send(scenePos, QEvent::MouseButtonPress, Qt::LeftButton);
}

void Pointer::move(const QPointF &scenePos)
{
    send(scenePos, QEvent::MouseMove, Qt::NoButton);
}

void Pointer::release(const QPointF &scenePos)
{
    held &= ~Qt::LeftButton;
    send(scenePos, QEvent::MouseButtonRelease, Qt::LeftButton);
    // Keeps the next press from pairing with this one into a double click.
    timestamp += 10000;
}

void Pointer::send(const QPointF &scenePos, QEvent::Type type, Qt::MouseButton button)
{
    QWidget *window = view->window();
    // Scene position to viewport pixel, then to the top-level window, which receives the event.
    const QPoint local = view->viewport()->mapTo(window, view->mapFromScene(scenePos));
    const QPointF global = window->geometry().topLeft() + QPointF(local);
    timestamp += 16;
    qt_handleMouseEvent(window->windowHandle(), QPointF(local), global, held, button, type,
                        Qt::NoModifier, timestamp);
}
