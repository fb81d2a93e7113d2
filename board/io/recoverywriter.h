#pragma once

#include "board/io/recoverycopy.h"
#include "board/io/recoverystore.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Writes recovery copies on a thread of its own, so that serialising and writing a board never
// hold up drawing. A write asked for while the one before is still waiting is folded into it:
// only the newest board of each copy is written. A copy removed here is never brought back by a
// write that was under way.
class RecoveryWriter : public QObject
{
    Q_OBJECT

public:
    explicit RecoveryWriter(const RecoveryStore &store, QObject *parent = nullptr);
    // Ends the write under way; writes still waiting are dropped.
    ~RecoveryWriter() override;

    const RecoveryStore &store() const { return copies; }

    void write(const QString &id, const RecoveryDetails &details, const RecoveryBoard &board);
    // Removes the copy at once; a write of it under way or waiting is dropped.
    bool remove(const QString &id);
    // Waits until no write waits or runs; the outcomes are reported from the event loop.
    void waitUntilIdle();

signals:
    // A write ended: written, or failed with the copy before it kept.
    void writeEnded(const QString &id, bool written);

private:
    struct Job
    {
        QString id;
        RecoveryDetails details;
        RecoveryBoard board;
        // The copy's removals when the write was asked for: one more since, and it is dropped.
        std::uint64_t removals = 0;
    };
    struct Outcome
    {
        QString id;
        bool written;
    };

    void run();
    void reportOutcomes();

    RecoveryStore copies;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::vector<Job> waiting;
    std::vector<Outcome> outcomes;
    std::map<QString, std::uint64_t> removals;
    bool running = false;
    bool stopping = false;
    std::thread worker;
};
