#include "app/xr9a1.h"

namespace {

const QString guardKey = QStringLiteral("Tablora");

// On Unix a segment outlives an instance that was killed. Attaching and detaching removes
// it when no process holds it any more, and does nothing while a running instance does.
void releaseAbandonedSegment()
{
    QSharedMemory probe(guardKey);
    if (probe.attach())
        probe.detach();
}

} // namespace

Xr9A1::Xr9A1(QObject *parent)
    : QObject(parent)
    , sharedMemory(guardKey)
{
    releaseAbandonedSegment();
    sharedMemory.create(1, QSharedMemory::ReadWrite);
}

Xr9A1::~Xr9A1()
{
    sharedMemory.detach();
}

bool Xr9A1::isAlreadyRunning()
{
    // The segment this process created in the constructor must not count as another
    // instance: let go of it first, so creating it afresh fails only when someone else holds it.
    if (sharedMemory.isAttached())
        sharedMemory.detach();
    releaseAbandonedSegment();
    return !sharedMemory.create(1, QSharedMemory::ReadWrite);
}
