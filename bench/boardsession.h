#pragma once

#include "bench/benchsupport.h"

#include <QRectF>

#include <memory>

class BoardWindow;
class QGraphicsScene;
class QGraphicsView;

// One shown board window with the means to drive it as a user does and to wait for its repaint.
class BoardSession
{
public:
    BoardSession();
    ~BoardSession();

    BoardWindow *window() const { return board.get(); }
    QGraphicsScene *scene() const { return boardScene; }
    QGraphicsView *view() const { return boardView; }
    // Scene area in plain sight, clear of the floating panels, where the tools are used.
    QRectF workArea() const { return area; }

    void clickButton(const char *objectName);
    // Lets the event loop run until the view has painted what is pending.
    void settle();
    // One pointer move through the window, until the snapshot is taken and the view painted.
    double timedMove(const QPointF &scenePos);
    // Runs work, then waits like timedMove; returns the whole time.
    double timedUntilPainted(const std::function<void()> &work, bool needSceneChange = true);

    Pointer pointer;

private:
    std::unique_ptr<BoardWindow> board;
    QGraphicsScene *boardScene = nullptr;
    QGraphicsView *boardView = nullptr;
    QRectF area;
    std::unique_ptr<PaintWaiter> waiter;
};
