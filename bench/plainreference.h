#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>

class QGraphicsScene;

// What a board holds, read off its items, so that plain toolkit items can be built from it.
struct PlainBoard
{
    struct Item
    {
        enum Kind { Note, Stroke, Picture } kind;
        QPointF pos;
        QPainterPath path;
        QColor color;
        QPixmap picture;
    };
    QList<Item> items; // bottom-most first

    static PlainBoard readFrom(QGraphicsScene *scene);
    // The same items made of the toolkit's own classes: a rectangle with text, a path, a pixmap.
    void addTo(QGraphicsScene *scene) const;
};
