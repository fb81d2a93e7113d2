/*
 * Opens a board window, waits until it is exposed and painted, then times work up to the resulting
 * repaint. Input goes through the pointer and completion comes from the waiter, both bound to the
 * same view.
 */
#include "bench/boardsession.h"

#include "board/boardwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QPushButton>
#include <QWindow>

namespace {

QGraphicsView *findView(BoardWindow *board)
{
    auto *view = board->findChild<QGraphicsView *>(QStringLiteral("PizarraMain"));
    Q_ASSERT(view);
    return view;
}

} // namespace

BoardSession::BoardSession()
    : pointer(nullptr)
    , board(std::make_unique<BoardWindow>(nullptr))
{
    boardView = findView(board.get());
    boardScene = boardView->scene();
    pointer = Pointer(boardView);
    waiter = std::make_unique<PaintWaiter>(boardView->viewport(), boardScene);
    board->show();
    QElapsedTimer timer;
    timer.start();
    while (!(board->windowHandle() && board->windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settle();
    // Taken after settling, because the mapping from viewport pixels depends on the view's final
    // transform and scroll position.
    area = boardView->mapToScene(QRect(80, 80, 400, 540)).boundingRect();
}

BoardSession::~BoardSession()
{
    // Destroyed explicitly while the waiter still exists; events left over are then processed.
    board.reset();
    QCoreApplication::processEvents();
}

void BoardSession::clickButton(const char *objectName)
{
    auto *button = board->findChild<QPushButton *>(QLatin1String(objectName));
    Q_ASSERT(button);
    button->click();
    settle();
}

void BoardSession::settle()
{
    // Requests a paint even when nothing is pending, otherwise the wait could run to its timeout.
    boardView->viewport()->update();
    waiter->arm();
    waiter->wait(false, 2000);
    QCoreApplication::processEvents();
}

double BoardSession::timedMove(const QPointF &scenePos)
{
    return timedUntilPainted([&] { pointer.move(scenePos); });
}

double BoardSession::timedUntilPainted(const std::function<void()> &work, bool needSceneChange)
{
    // Armed before the work, since its paint may happen while it runs. A timeout only warns, and
    // the time spent waiting stays in the result.
    waiter->arm();
    return timeMs([&] {
        work();
        if (!waiter->wait(needSceneChange))
            qWarning("bench: no repaint within the time limit");
    });
}
