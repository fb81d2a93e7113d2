#include "board/viewplacement.h"

#include <QGraphicsView>
#include <QScrollBar>

ViewPlacement viewPlacement(const QGraphicsView &view)
{
    return {view.transform(),
            QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value())};
}

void restoreViewPlacement(QGraphicsView &view, const ViewPlacement &placement)
{
    // The transform first: it sets the scroll ranges that the values are taken against.
    view.setTransform(placement.transform);
    view.horizontalScrollBar()->setValue(placement.scroll.x());
    view.verticalScrollBar()->setValue(placement.scroll.y());
}
