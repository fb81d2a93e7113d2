#include "app/xr9a1.h"

#include "app/platform.h"

namespace {

// A segment object for the key. Each attempt to create takes a fresh one: with a native key,
// an object whose create() failed once fails every later create() as well.
std::unique_ptr<QSharedMemory> segmentFor(const QString &nativeKey)
{
    auto segment = std::make_unique<QSharedMemory>();
    segment->setNativeKey(nativeKey);
    return segment;
}

// On Unix a segment outlives an instance that was killed. Attaching and detaching removes
// it when no process holds it any more, and does nothing while a running instance does.
void releaseAbandonedSegment(const QString &nativeKey)
{
    const std::unique_ptr<QSharedMemory> probe = segmentFor(nativeKey);
    if (probe->attach())
        probe->detach();
}

} // namespace

Xr9A1::Xr9A1(QObject *parent)
    : QObject(parent)
    // One guard per user: another user's instance must neither block nor be blocked by this one.
    , key(Platform::instanceGuardKey())
    , sharedMemory(segmentFor(key))
{
    releaseAbandonedSegment(key);
    sharedMemory->create(1, QSharedMemory::ReadWrite);
}

Xr9A1::~Xr9A1()
{
    sharedMemory->detach();
}

bool Xr9A1::isAlreadyRunning()
{
    // The segment this process created in the constructor is its own, not another instance's.
    if (sharedMemory->isAttached())
        return false;
    releaseAbandonedSegment(key);
    sharedMemory = segmentFor(key);
    return !sharedMemory->create(1, QSharedMemory::ReadWrite);
}
