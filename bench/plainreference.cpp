/*
 * Copies a board's content into plain data and rebuilds it from standard graphics items, as
 * something to compare the board's speed against. readFrom walks the scene from the bottom up and
 * addTo adds in the same order, so items of equal z keep their stacking. Positions, stroke paths
 * and colours, and pixmaps carry over; note text, note colour and stroke width give way to fixed
 * values.
 */
#include "bench/plainreference.h"

#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLinearGradient>
#include <QPen>

PlainBoard PlainBoard::readFrom(QGraphicsScene *scene)
{
    PlainBoard board;
    const QList<QGraphicsItem *> items = scene->items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        // An item that is none of the three kinds matches no cast and is left out.
        if (auto *note = dynamic_cast<StickyNoteItem *>(item))
            board.items.append({Item::Note, note->pos(), {}, {}, {}});
        else if (auto *stroke = dynamic_cast<FreeDrawItem *>(item))
            board.items.append({Item::Stroke, stroke->pos(), stroke->path(), stroke->getColor(), {}});
        else if (auto *picture = dynamic_cast<ResizablePixmapItem *>(item))
            board.items.append({Item::Picture, picture->pos(), {}, {}, picture->pixmap()});
    }
    return board;
}

void PlainBoard::addTo(QGraphicsScene *scene) const
{
    for (const Item &item : items) {
        switch (item.kind) {
        case Item::Note: {
            QLinearGradient paper(0, 0, 0, 300);
            paper.setColorAt(0, QColor(0xFF, 0xFC, 0xC9));
            paper.setColorAt(1, QColor(0xFF, 0xF7, 0x5C));
            auto *note = scene->addRect(0, 0, 300, 300, Qt::NoPen, QBrush(paper));
            note->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                           | QGraphicsItem::ItemIsFocusable);
            note->setZValue(1.0);
            note->setPos(item.pos);
            // As a child of the rectangle, the text joins the scene, moves and is deleted with it;
            // its width of 280 leaves 10 units on either side of the 300.
            auto *text = new QGraphicsTextItem(note);
            text->setTextInteractionFlags(Qt::TextEditorInteraction);
            text->setDefaultTextColor(Qt::black);
            text->setFont(QFont(QStringLiteral("Segoe UI"), 12));
            text->setTextWidth(280);
            text->setPos(10, 10);
            text->setPlainText(QStringLiteral("Agregar texto..."));
            break;
        }
        case Item::Stroke: {
            auto *stroke = scene->addPath(item.path, QPen(item.color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Strokes share z 1 with the notes here, so the order of adding decides which lies on
            // top; pictures stay below both at the default 0.
            stroke->setZValue(1.0);
            stroke->setPos(item.pos);
            break;
        }
        case Item::Picture: {
            auto *picture = scene->addPixmap(item.picture);
            picture->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
            picture->setPos(item.pos);
            break;
        }
        }
    }
}
