#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs the given step on the next popup menu once it is up, as a user would act on it.
inline void whenMenuShown(const std::function<void(QMenu *)> &act, int attempts = 200)
{
    QTimer::singleShot(5, [act, attempts] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            if (attempts > 0)
                whenMenuShown(act, attempts - 1);
            return;
        }
        act(menu);
    });
}

// Clicks the menu entry with this text, or dismisses the menu when there is none.
inline void clickMenuEntry(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    QTest::keyClick(menu, Qt::Key_Escape);
}

// Asks for the context menu at a scene point, the way a right click on the view does.
inline void openContextMenu(QGraphicsView &view, const QPointF &scenePos)
{
    const QPoint viewportPos = view.mapFromScene(scenePos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, viewportPos,
                            view.viewport()->mapToGlobal(viewportPos));
    QApplication::sendEvent(view.viewport(), &event);
}

// The point of the view's window that shows a scene point, for mouse events sent to the window.
inline QPoint windowPoint(const QGraphicsView &view, const QPointF &scenePos)
{
    return view.viewport()->mapTo(view.window(), view.mapFromScene(scenePos));
}

// Sends a mouse event straight to the scene, without a view; pressPos is where the buttons went down.
inline void sendSceneMouse(QGraphicsScene &scene, QEvent::Type type, const QPointF &scenePos,
                           Qt::MouseButton button, Qt::MouseButtons buttons, const QPointF &pressPos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setScreenPos(scenePos.toPoint());
    event.setButton(button);
    event.setButtons(buttons);
    for (Qt::MouseButton down : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        event.setButtonDownScenePos(down, pressPos);
        event.setButtonDownScreenPos(down, pressPos.toPoint());
    }
    event.setLastScenePos(scenePos);
    QApplication::sendEvent(&scene, &event);
}

// The scene's rectangle painted on white, one pixel per scene unit.
inline QImage renderScene(QGraphicsScene &scene)
{
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
    return image;
}
