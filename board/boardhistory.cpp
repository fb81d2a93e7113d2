#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

void BoardWindow::saveHistoryState()
{
    recordSnapshot(undoStack, redoStack, takeSnapshot(*scene), maxHistorySteps);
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
    // The newest snapshot is what the board shows; stepping back needs one before it.
    if (undoStack.size() < 2)
        return;
    redoStack.append(undoStack.takeLast());
    restoreSnapshot(undoStack.constLast());
}

void BoardWindow::redoMode()
{
    if (redoStack.isEmpty())
        return;
    undoStack.append(redoStack.takeLast());
    restoreSnapshot(undoStack.constLast());
}

void BoardWindow::restoreSnapshot(const BoardSnapshot &snapshot)
{
    rebuildScene(*scene, snapshot);
    // Undo and redo can be reached from the keyboard in the middle of a drag; the stroke or line
    // being drawn went with the old items, so that drag ends here.
    if (currentStroke || currentLine) {
        ui->PizarraMain->releaseMouse();
        currentStroke = nullptr;
        currentLine = nullptr;
    }
    setModified(true);
}

void BoardWindow::clearHistory()
{
    undoStack.clear();
    redoStack.clear();
}
