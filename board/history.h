#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>

// One board item's record in a history snapshot: its kind, position and one kind-specific value.
struct ItemState
{
    QString type;
    QPointF pos;
    QVariant data;
};

// A whole board, topmost item first.
using BoardSnapshot = QList<ItemState>;
