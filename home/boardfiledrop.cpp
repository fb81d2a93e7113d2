/*
 * Turns a board file dragged onto the home window into a request to open it. An event filter on
 * the window answers the enter, move and drop events, and the drop hands its path to
 * openRequestedBoard.
 */
#include "home/boardfiledrop.h"

#include "board/boardclipboard.h"
#include "home/mainwindow.h"

#include <QDropEvent>
#include <QTimer>

BoardFileDrop::BoardFileDrop(MainWindow *home)
    : QObject(home)
    , home(home)
{
    home->setAcceptDrops(true);
    home->installEventFilter(this);
}

bool BoardFileDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != home)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
        // Drag enter and move events derive from QDropEvent, so one cast serves all three.
        auto *drop = static_cast<QDropEvent *>(event);
        const IncomingContent content = incomingContent(drop->mimeData(), true);
        if (content.kind != IncomingContent::BoardFile)
            return false;
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) {
            // Copied now, since the drag's data need not outlive this event.
            const QString path = content.files.constFirst();
            // After the drag has ended: the board window may ask about unsaved work first.
            QTimer::singleShot(0, home, [this, path] { home->openRequestedBoard(path); });
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
