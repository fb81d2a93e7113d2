/*
 * Rejects touches while the pen is near and for 500 ms after it leaves.
 */
#include "board/penpresence.h"

PenPresence::PenPresence(std::function<qint64()> clockMs)
    : clock(std::move(clockMs))
{
    if (!clock) {
        started.start();
        clock = [this] { return started.elapsed(); };
    }
}

void PenPresence::penNear()
{
    near = true;
}

void PenPresence::penGone()
{
    // A repeated call must not restart the wait.
    if (!near)
        return;
    near = false;
    goneAt = clock();
}

bool PenPresence::rejectsTouch() const
{
    return near || (goneAt >= 0 && clock() - goneAt < afterLiftMs);
}
