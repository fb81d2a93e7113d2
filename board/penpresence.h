#pragma once

#include <QElapsedTimer>

#include <functional>

// Whether a pen is near the screen or has just left it: a hand resting on the screen while
// writing touches it too, and those touches must not act.
class PenPresence
{
public:
    // A clock in milliseconds; the default one is monotonic and starts with the object.
    explicit PenPresence(std::function<qint64()> clock = {});

    static constexpr qint64 afterLiftMs = 500;

    void penNear();
    void penGone();
    bool rejectsTouch() const;

private:
    std::function<qint64()> clock;
    QElapsedTimer started;
    bool near = false;
    qint64 goneAt = -1;
};
