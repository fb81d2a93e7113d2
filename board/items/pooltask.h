#pragma once

#include "board/items/threadhandover.h"

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// One result worked out on the global thread pool. The pool and the semaphore order the task's
// work after its start and before the wait for it ends, but the toolkit's binaries are not built
// for ThreadSanitizer, which cannot see that order: the task tells it, and hands its result over
// itself rather than through the toolkit's result store, which it could not follow either.
// A task given up while still queued never runs; one running finishes unheard. One still queued
// when its result is asked for runs on the asking thread instead of being waited for.
template <typename T>
class PoolTask
{
public:
    PoolTask() = default;

    // On the global pool unless another is given; the pool must outlive the task's run.
    template <typename Function>
    explicit PoolTask(Function work, QThreadPool *pool = QThreadPool::globalInstance())
        : state(std::make_shared<State>())
    {
        state->work = std::move(work);
        // One pointer: the pool's copy of the function below holds it itself, written by the
        // pool alone, so that nothing of it is read before the task takes over.
        auto *keeper = new std::shared_ptr<State>(state);
        ThreadHandOver::handOver(keeper);
        pool->start([keeper] {
            ThreadHandOver::takeOver(keeper);
            const std::shared_ptr<State> state = std::move(*keeper);
            delete keeper;
            // Given up, or run already by a thread that asked for the result.
            if (!state->claim(State::Pool))
                return;
            state->run();
            ThreadHandOver::handOver(state.get());
            state->finished.release();
        });
    }

    bool isValid() const { return bool(state); }

    // Whether the pool has finished the task, so that take() returns without waiting or working.
    bool isFinished() const
    {
        return state && state->runner.load() == State::Pool && state->finished.available() > 0;
    }

    void abandon()
    {
        if (state)
            state->claim(State::Nobody);
    }

    // Waits at most ms for the pool to finish the task; true when take() will not wait. A task
    // still queued is waited for too, as the pool starts it in turn.
    bool waitFor(int ms)
    {
        if (!state)
            return true;
        const int runner = state->runner.load();
        if (runner == State::Asker || runner == State::Nobody)
            return true;
        if (!state->finished.tryAcquire(1, ms))
            return false;
        // Left for take(), which takes the result over.
        state->finished.release();
        return true;
    }

    // Waits for the task and takes its result: nothing when it was given up before it started.
    std::optional<T> take()
    {
        if (!state)
            return std::nullopt;
        if (state->claim(State::Asker)) {
            state->run();
        } else if (state->runner.load() == State::Pool) {
            state->finished.acquire();
            // For a later wait, which then returns at once.
            state->finished.release();
            ThreadHandOver::takeOver(state.get());
        }
        return std::exchange(state->result, std::nullopt);
    }

private:
    struct State
    {
        // Who runs the work: whoever claims it first, the pool, the thread asking for the
        // result, or nobody once it is given up.
        enum Runner { Unclaimed, Pool, Asker, Nobody };

        bool claim(Runner claimant)
        {
            int unclaimed = Unclaimed;
            return runner.compare_exchange_strong(unclaimed, claimant);
        }

        void run()
        {
            result.emplace(work());
            work = {};
        }

        std::function<T()> work;
        std::optional<T> result;
        std::atomic<int> runner{Unclaimed};
        QSemaphore finished;
    };

    std::shared_ptr<State> state;
};
