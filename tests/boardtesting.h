#pragma once

#include "board/boardwindow.h"
#include "userinput.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <memory>

// The board window's parts that tests look at, by the names its form gives them.
inline QGraphicsView *boardView(const BoardWindow &board)
{
    return board.findChild<QGraphicsView *>(QStringLiteral("PizarraMain"));
}
inline QGraphicsScene *boardScene(const BoardWindow &board)
{
    return boardView(board)->scene();
}
// The items of the board itself, without their parts (a note's text item, once it is built).
inline qsizetype boardItemCount(const QGraphicsScene *scene)
{
    const QList<QGraphicsItem *> items = scene->items();
    return std::count_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) { return !item->parentItem(); });
}
inline QString boardNameText(const BoardWindow &board)
{
    return board.findChild<QLabel *>(QStringLiteral("NombreProyectoTxt"))->text();
}

// A shown board window driven the way a user drives it: buttons clicked and the mouse used
// through the window, at viewport positions clear of the floating panels.
class BoardDriver
{
public:
    BoardDriver()
        : board(std::make_unique<BoardWindow>(nullptr))
    {
        board->show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(board.get()); }

    QGraphicsView *view() const { return boardView(*board); }
    QGraphicsScene *scene() const { return view()->scene(); }
    QPushButton *button(const char *name) const { return board->findChild<QPushButton *>(name); }

    void click(const char *name) { clickThroughWindow(button(name)); }

    void press(QPoint at, Qt::MouseButton which = Qt::LeftButton)
    {
        QTest::mousePress(window(), which, {}, toWindow(at));
    }
    void move(QPoint to) { QTest::mouseMove(window(), toWindow(to)); }
    void release(QPoint at, Qt::MouseButton which = Qt::LeftButton)
    {
        QTest::mouseRelease(window(), which, {}, toWindow(at));
    }
    void clickAt(QPoint at, Qt::MouseButton which = Qt::LeftButton)
    {
        press(at, which);
        release(at, which);
    }
    // Press, one move per point (each delivered in its own pass of the event loop), release at the last.
    void drag(QPoint from, const QList<QPoint> &through)
    {
        press(from);
        for (const QPoint &point : through)
            move(point);
        release(through.isEmpty() ? from : through.constLast());
    }

    // The scene point that a viewport position shows.
    QPointF scenePoint(QPoint at) const { return view()->mapToScene(at); }
    // The viewport position that shows a scene point.
    QPoint viewportPoint(const QPointF &at) const { return view()->mapFromScene(at); }

    template<typename Item>
    QList<Item *> itemsOf() const
    {
        QList<Item *> found;
        const QList<QGraphicsItem *> items = scene()->items(Qt::DescendingOrder);
        for (QGraphicsItem *item : items) {
            if (auto *typed = dynamic_cast<Item *>(item))
                found << typed;
        }
        return found;
    }

    bool inCursorTool() const
    {
        return board->windowTitle() == QStringLiteral("Orvek Tablora - Modo Pizarra")
            && button("ModoCursor")->isChecked();
    }

    std::unique_ptr<BoardWindow> board;

private:
    QWindow *window() const { return board->windowHandle(); }
    QPoint toWindow(QPoint viewportPos) const { return view()->viewport()->mapTo(board.get(), viewportPos); }
};
