/*
 * Measures pen, zoom and pan input on a heavy board, each as a median time beside a reference and
 * the ratio allowed between them. Events enter through the window or the viewport, so the board's
 * own handling is part of the time, which runs until the result is painted. The pen row compares a
 * heavy board with an empty one. The zoom and pan rows compare it with PlainView, which shows the
 * same items rebuilt through PlainBoard and is created only after the board's own steps are done.
 */
#include "bench/viewinputbench.h"

#include "bench/boardsession.h"
#include "bench/heavyboard.h"
#include "bench/plainreference.h"

#include "board/boardwindow.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointingDevice>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

// Qt GUI exports this function, and Qt Test uses it to simulate the mouse. The signature has to
// match Qt's, within Qt's namespace macros, or the program won't link.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace {

// The range is half open: moves 100 to 130 are timed, 31 in all, when the stroke is already long.
constexpr int firstTimed = 100;
constexpr int lastTimed = 131;
// Both views start scrolled into the board, so that every pan step moves them.
constexpr QPoint scrolled(300, 200);

// A tablet event as the board window receives it from the system.
void sendTablet(BoardSession &board, const QPointingDevice &pen, QEvent::Type type, const QPointF &scenePos,
                qreal pressure)
{
    QWidget *window = board.window();
    const QPointF local = board.view()->viewport()->mapTo(window, board.view()->mapFromScene(scenePos));
    // A move changes no button while the pen stays down; a release names the button that changed
    // and reports none held.
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent event(type, &pen, local, window->mapToGlobal(local), pressure, 0, 0, 0, 0, 0, {}, button, buttons);
    // Goes to the native window, not the viewport, so Qt finds the target widget itself as it does
    // for a real pen.
    QApplication::sendEvent(window->windowHandle(), &event);
}

// Draws one stroke of 140 moves in the work area and returns the median of the timed ones. The
// fixed seed gives an empty and a heavy board the same stroke, provided their work areas match.
double pressureStroke(BoardSession &board)
{
    const QPointingDevice pen(QStringLiteral("pen"), 1, QInputDevice::DeviceType::Stylus,
                              QPointingDevice::PointerType::Pen,
                              QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    const QRectF area = board.workArea();
    QRandomGenerator random(11);
    QPointF at = area.center();
    board.clickButton("ModoLapiz");
    sendTablet(board, pen, QEvent::TabletPress, at, 0.3);
    board.settle();
    QList<double> timings;
    for (int i = 1; i < lastTimed + 10; ++i) {
        // Each axis moves by -3 to 3 units, and the clamp below keeps the pen 5 units inside the
        // work area, clear of the heavy board's notes and pictures.
        at += QPointF(random.bounded(7) - 3, random.bounded(7) - 3);
        at.setX(qBound(area.left() + 5, at.x(), area.right() - 5));
        at.setY(qBound(area.top() + 5, at.y(), area.bottom() - 5));
        // Swings between 0.1 and 0.9, one cycle taking about 57 moves, so the pressure keeps
        // changing along the stroke.
        const qreal pressure = 0.5 + 0.4 * std::sin(i / 9.0);
        if (i >= firstTimed && i < lastTimed) {
            timings.append(board.timedUntilPainted([&] { sendTablet(board, pen, QEvent::TabletMove, at, pressure); }));
        } else {
            sendTablet(board, pen, QEvent::TabletMove, at, pressure);
            // Handles the untimed moves as they come, so their pending work doesn't pile up in the
            // first timed one.
            QCoreApplication::processEvents();
        }
    }
    sendTablet(board, pen, QEvent::TabletRelease, at, 0);
    board.settle();
    return median(timings);
}

// The plain toolkit's view of the same items, the size of the board's, shown and painted.
struct PlainView
{
    // The members are built in declared order, scene, view, waiter, because each needs the one
    // before it. The first paint and the initial scroll are waited for here, so that neither falls
    // into a later timing.
    explicit PlainView(const PlainBoard &plain)
        : scene(0, 0, 1920, 1080)
        , view(&scene)
        , waiter(view.viewport(), nullptr)
    {
        view.setRenderHint(QPainter::Antialiasing);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(1200, 700);
        plain.addTo(&scene);
        view.show();
        waiter.wait(false);
        scrollTo(scrolled);
    }
    void scrollTo(QPoint scroll)
    {
        timed([&] {
            view.horizontalScrollBar()->setValue(scroll.x());
            view.verticalScrollBar()->setValue(scroll.y());
        });
    }
    double timed(const std::function<void()> &work)
    {
        // Armed before the work, so that a paint the work sets off isn't missed. The work should
        // change what the view shows, since the time runs until a paint.
        waiter.arm();
        return timeMs([&] {
            work();
            waiter.wait(false);
        });
    }

    QGraphicsScene scene;
    QGraphicsView view;
    PaintWaiter waiter;
};

} // namespace

ViewInputRow pressurePenRow(int scale)
{
    double empty = 0, heavy = 0;
    {
        // The inner scope closes the empty board before the heavy one opens, so the two never run
        // side by side.
        BoardSession board;
        empty = pressureStroke(board);
    }
    {
        BoardSession board;
        HeavyBoard::populate(board.scene(), board.workArea(), scale);
        board.settle();
        heavy = pressureStroke(board);
    }
    return {QStringLiteral("heavy board x%1, pressure pen (per tablet move at 100 points)").arg(scale), heavy, empty,
            2.0};
}

ViewInputRow zoomStepRow()
{
    BoardSession board;
    HeavyBoard::populate(board.scene(), board.workArea());
    board.settle();
    QWidget *viewport = board.view()->viewport();
    const QPoint at = viewport->rect().center();
    QList<double> ours;
    for (int i = 0; i < 10; ++i) {
        // In and out again, so every step is a whole notch between the same two scales.
        const int angle = i % 2 == 0 ? 120 : -120;
        ours.append(board.timedUntilPainted([&] {
            // An angle of 120 is one wheel notch: 15 degrees, counted in eighths of a degree.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }, false));
    }

    PlainView plain(PlainBoard::readFrom(board.scene()));
    QList<double> reference;
    for (int i = 0; i < 10; ++i) {
        // setTransform replaces the scale instead of multiplying it, so the steps alternate
        // between exactly 1.25 and 1.0 without drifting.
        const qreal scale = i % 2 == 0 ? 1.25 : 1.0;
        reference.append(plain.timed([&] { plain.view.setTransform(QTransform::fromScale(scale, scale)); }));
    }
    return {QStringLiteral("zoom step (heavy board, wheel, until painted)"), median(ours), median(reference), 1.5};
}

ViewInputRow panStepRow()
{
    BoardSession board;
    HeavyBoard::populate(board.scene(), board.workArea());
    board.settle();
    // Scrolled and painted before the drag starts, so the first pan step doesn't pay for this
    // jump.
    board.timedUntilPainted([&] {
        board.view()->horizontalScrollBar()->setValue(scrolled.x());
        board.view()->verticalScrollBar()->setValue(scrolled.y());
    }, false);
    QWidget *window = board.window();
    const QPoint start = board.view()->viewport()->mapTo(window, board.view()->viewport()->rect().center());
    int timestamp = 1000;
    // held is the state after the event: the middle button for the press and the moves, none for
    // the release. Each event comes 16 ms after the last, so timestamps rise as with real input.
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons held, Qt::MouseButton button) {
        timestamp += 16;
        qt_handleMouseEvent(window->windowHandle(), QPointF(local), window->mapToGlobal(QPointF(local)), held, button,
                            type, Qt::NoModifier, timestamp);
    };
    send(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
    QList<double> ours;
    QPoint at = start;
    for (int i = 0; i < 10; ++i) {
        // Back and forth, so the board stays within its scroll range.
        at += QPoint(i % 2 == 0 ? 40 : -40, i % 2 == 0 ? 20 : -20);
        ours.append(board.timedUntilPainted([&] { send(QEvent::MouseMove, at, Qt::MiddleButton, Qt::NoButton); },
                                            false));
    }
    // Ten moves back and forth end at the start point; the release closes the drag before the
    // plain view is built and timed.
    send(QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::MiddleButton);

    PlainView plain(PlainBoard::readFrom(board.scene()));
    QScrollBar *across = plain.view.horizontalScrollBar();
    QScrollBar *down = plain.view.verticalScrollBar();
    QList<double> reference;
    for (int i = 0; i < 10; ++i) {
        // Dragging right pulls the content along, so the scroll value falls: 300 to 260 and back
        // across, 200 to 180 and back down, matching the drag's 40 and 20.
        const int step = i % 2 == 0 ? -1 : 1;
        reference.append(plain.timed([&] {
            across->setValue(across->value() + 40 * step);
            down->setValue(down->value() + 20 * step);
        }));
    }
    return {QStringLiteral("pan step (heavy board, middle button, until painted)"), median(ours), median(reference),
            1.5};
}
