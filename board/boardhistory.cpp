#include "board/boardwindow.h"

#include <QGraphicsItem>

void BoardWindow::saveHistoryState() {}

bool BoardWindow::isSameState(const QList<ItemState> &, const QList<ItemState> &) const
{
    return false;
}

QGraphicsItem *BoardWindow::createItemFromState(const ItemState &)
{
    return nullptr;
}

void BoardWindow::undoMode() {}

void BoardWindow::redoMode() {}

void BoardWindow::clearHistory()
{
    undoStack.clear();
    redoStack.clear();
}
