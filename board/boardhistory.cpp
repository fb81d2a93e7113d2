#include "board/boardwindow.h"

#include "board/drawingtools.h"
#include "board/recoverykeeper.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

void BoardWindow::saveHistoryState()
{
    history->saveState();
}

bool BoardWindow::isSameState(const QList<ItemState> &a, const QList<ItemState> &b) const
{
    return sameSnapshot(a, b);
}

QGraphicsItem *BoardWindow::createItemFromState(const ItemState &state)
{
    return itemFromState(state);
}

void BoardWindow::undoMode()
{
    // Undo in the middle of a gesture first ends it, so that it takes back the gesture itself.
    tools->cancelGesture();
    restoreSnapshot(history->undo());
}

void BoardWindow::redoMode()
{
    tools->cancelGesture();
    restoreSnapshot(history->redo());
}

void BoardWindow::restoreSnapshot(const std::optional<BoardSnapshot> &snapshot)
{
    if (!snapshot)
        return;
    rebuildScene(*scene, *snapshot);
    // Back at the board as it was saved there is nothing to save, nor to recover.
    const bool changed = !history->atSavedState();
    setModified(changed);
    if (changed)
        recovery->boardChanged();
}

void BoardWindow::clearHistory()
{
    history->restart();
}
