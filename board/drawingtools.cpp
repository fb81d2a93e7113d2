#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/drawingtools.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/stickynoteitem.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>

#include <cmath>

QPoint nearestPixel(const QPointF &position)
{
    // std::lround rounds halves away from zero on both sides of the axes, unlike qRound.
    return QPoint(int(std::lround(position.x())), int(std::lround(position.y())));
}

QRectF spannedRect(const QPointF &corner, const QPointF &oppositeCorner)
{
    return QRectF(corner, oppositeCorner).normalized();
}

bool isErasable(const QGraphicsItem *item)
{
    return dynamic_cast<const StickyNoteItem *>(item) || dynamic_cast<const QGraphicsPixmapItem *>(item)
        || dynamic_cast<const ArrowLineItem *>(item) || dynamic_cast<const FreeDrawItem *>(item);
}

// Installed on the view itself, not its viewport: presses arrive here only when no item took them,
// and the moves and the release of a tool's drag arrive through the view's mouse grab.
bool BoardWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->PizarraMain)
        return QMainWindow::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease) {
        return QMainWindow::eventFilter(watched, event);
    }

    const auto *mouse = static_cast<const QMouseEvent *>(event);
    // The view has no frame, so its coordinates are its viewport's.
    const QPointF point = ui->PizarraMain->mapToScene(nearestPixel(mouse->position()));
    bool handled = false;
    if (type == QEvent::MouseButtonPress)
        handled = mouse->button() == Qt::LeftButton && pressTool(point);
    else if (type == QEvent::MouseMove)
        handled = moveTool(point, mouse->buttons());
    else
        handled = mouse->button() == Qt::LeftButton && releaseTool(point);
    return handled || QMainWindow::eventFilter(watched, event);
}

bool BoardWindow::pressTool(const QPointF &point)
{
    switch (toolMode) {
    case ToolMode::Pen:
        ui->PizarraMain->grabMouse();
        currentPath = QPainterPath(point);
        currentStroke = new FreeDrawItem(nullptr);
        currentStroke->setColor(Qt::black);
        currentStroke->setWidth(2);
        scene->addItem(currentStroke);
        return true;
    case ToolMode::PostIt: {
        auto *note = new StickyNoteItem(nullptr);
        note->setPos(point);
        note->setNoteColor(StickyNoteItem::Yellow);
        scene->addItem(note);
        return true;
    }
    case ToolMode::Line:
        currentLine = new ArrowLineItem(point, point, nullptr);
        scene->addItem(currentLine);
        lineStart = point;
        ui->PizarraMain->grabMouse();
        return true;
    case ToolMode::Erase:
        eraseStart = point;
        ui->PizarraMain->grabMouse();
        return true;
    case ToolMode::Cursor:
    case ToolMode::Image:
        break;
    }
    return false;
}

bool BoardWindow::moveTool(const QPointF &point, Qt::MouseButtons buttons)
{
    if (toolMode == ToolMode::Pen && currentStroke) {
        currentPath.lineTo(point);
        currentStroke->updatePath(currentPath);
        return true;
    }
    if (toolMode == ToolMode::Line && currentLine) {
        currentLine->setLine(QLineF(lineStart, point));
        return true;
    }
    if (toolMode == ToolMode::Erase && buttons.testFlag(Qt::LeftButton)) {
        eraseItems(scene->items(spannedRect(eraseStart, point), Qt::IntersectsItemShape,
                                Qt::DescendingOrder, QTransform()));
        return true;
    }
    return false;
}

bool BoardWindow::releaseTool(const QPointF &point)
{
    if (toolMode == ToolMode::Pen && currentStroke) {
        ui->PizarraMain->releaseMouse();
        currentStroke = nullptr;
        saveHistoryState();
        setCursorMode();
        return true;
    }
    if (toolMode == ToolMode::Line && currentLine) {
        currentLine->setLine(QLineF(lineStart, point));
        currentLine->setFlag(QGraphicsItem::ItemIsMovable);
        currentLine->setFlag(QGraphicsItem::ItemIsSelectable);
        currentLine = nullptr;
        ui->PizarraMain->releaseMouse();
        saveHistoryState();
        setCursorMode();
        return true;
    }
    if (toolMode == ToolMode::Erase) {
        // A rectangle without area finds nothing, so a click erases what lies under it.
        if (point == eraseStart) {
            eraseItems(scene->items(point, Qt::IntersectsItemShape, Qt::DescendingOrder,
                                    QTransform()));
        }
        ui->PizarraMain->releaseMouse();
        saveHistoryState();
        setCursorMode();
        return true;
    }
    return false;
}

void BoardWindow::eraseItems(const QList<QGraphicsItem *> &found)
{
    for (QGraphicsItem *item : found) {
        if (!isErasable(item))
            continue;
        scene->removeItem(item);
        delete item;
        setModified(true);
    }
}
