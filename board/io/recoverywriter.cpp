/*
 * Writes are queued under one mutex, and a single worker takes them from the front, prepares the
 * file unlocked, then commits or discards it under the lock. Outcomes gather in a shared list and
 * are emitted later on the thread this object lives in. The removal counters link both sides: a
 * job carries its copy's count from when it was queued, and another count at commit time means the
 * copy was removed meanwhile.
 */
#include "board/io/recoverywriter.h"

#include <QMetaObject>

#include <algorithm>

// The thread starts here and run() uses the mutex, conditions and queue at once, so worker must
// stay the last member declared.
RecoveryWriter::RecoveryWriter(const RecoveryStore &store, QObject *parent)
    : QObject(parent)
    , copies(store)
    , worker([this] { run(); })
{
}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        waiting.clear();
    }
    wake.notify_all();
    worker.join();
}

void RecoveryWriter::write(const QString &id, const RecoveryDetails &details, const RecoveryBoard &board)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An id never removed counts as 0. Queued at 0, a job is dropped if remove() makes the
        // count 1 before its commit, while a write asked for afterwards carries 1 and is kept.
        Job job{id, details, board, removals[id]};
        const auto same = std::find_if(waiting.begin(), waiting.end(), [&id](const Job &other) { return other.id == id; });
        // Replacing in place keeps the copy's turn in the queue.
        if (same != waiting.end())
            *same = std::move(job);
        else
            waiting.push_back(std::move(job));
    }
    wake.notify_all();
}

bool RecoveryWriter::remove(const QString &id)
{
    // Under the lock: a write under way renames its copy into place under it too, so it either
    // lands before the removal or sees the removal and drops its copy.
    std::lock_guard<std::mutex> lock(mutex);
    ++removals[id];
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [&id](const Job &job) { return job.id == id; }),
                  waiting.end());
    return copies.remove(id);
}

void RecoveryWriter::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return waiting.empty() && !running; });
}

void RecoveryWriter::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (stopping)
            break;
        Job job = std::move(waiting.front());
        waiting.erase(waiting.begin());
        // Set under the same lock as the removal from the queue, so waitUntilIdle() cannot see an
        // empty queue while a job is in hand.
        running = true;
        lock.unlock();

        // The serialising and the writing, the costly part, run unlocked.
        const QString id = job.id;
        const std::uint64_t askedAfter = job.removals;
        const QString temporary = copies.prepare(id, RecoveryCopyContents(job.details, job.board));
        // The board's records go here, not when the next job replaces them.
        job = Job();

        lock.lock();
        bool written = false;
        bool dropped = false;
        if (!temporary.isEmpty()) {
            dropped = removals[id] != askedAfter;
            if (dropped)
                copies.discard(temporary);
            else
                written = copies.commit(temporary, id);
        }
        // Flushing the folder can be slow, so callers may queue or remove meanwhile.
        lock.unlock();
        if (written)
            copies.syncFolder();
        lock.lock();

        if (!dropped) {
            outcomes.push_back({id, written});
            QMetaObject::invokeMethod(this, &RecoveryWriter::reportOutcomes, Qt::QueuedConnection);
        }
        running = false;
        if (waiting.empty())
            idle.notify_all();
    }
    running = false;
    idle.notify_all();
}

void RecoveryWriter::reportOutcomes()
{
    std::vector<Outcome> ended;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // One call takes all outcomes gathered so far, so a later queued call may find none.
        // Emitting after the lock is released lets a slot call write() or remove() without
        // deadlock.
        ended.swap(outcomes);
    }
    for (const Outcome &outcome : ended)
        emit writeEnded(outcome.id, outcome.written);
}
