#pragma once

#include <QPoint>
#include <QTransform>

class QGraphicsView;

// Where a view stands on its scene: its scale and how far it is scrolled.
struct ViewPlacement
{
    QTransform transform;
    QPoint scroll;
};

ViewPlacement viewPlacement(const QGraphicsView &view);
// Needs the view at its final size: the scroll ranges follow the viewport.
void restoreViewPlacement(QGraphicsView &view, const ViewPlacement &placement);
