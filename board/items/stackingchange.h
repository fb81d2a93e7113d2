#pragma once

#include <QGraphicsItem>

#include <atomic>

// Bumped whenever a board item may have moved in the stacking order (added, removed, deleted,
// re-parented, lifted or lowered), so that a stacking order worked out before can be trusted
// while it stays the same.
inline std::atomic<quint64> &boardStackingGeneration()
{
    static std::atomic<quint64> generation{0};
    return generation;
}

inline void noteStackingChange()
{
    boardStackingGeneration().fetch_add(1, std::memory_order_relaxed);
}

// The item changes after which the stacking order may differ.
inline bool isStackingChange(QGraphicsItem::GraphicsItemChange change)
{
    return change == QGraphicsItem::ItemSceneHasChanged
        || change == QGraphicsItem::ItemZValueHasChanged
        || change == QGraphicsItem::ItemParentHasChanged
        || change == QGraphicsItem::ItemFlagsHaveChanged;
}
