#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define TABLORA_POOL_UNDER_TSAN
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TABLORA_POOL_UNDER_TSAN
#endif
#endif
#ifdef TABLORA_POOL_UNDER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

// One result worked out on the global thread pool. The pool and the semaphore order the task's
// work after its start and before the wait for it ends, but the toolkit's binaries are not built
// for ThreadSanitizer, which cannot see that order: the task tells it, and hands its result over
// itself rather than through the toolkit's result store, which it could not follow either.
// A task given up while still queued never runs; one running finishes unheard.
template <typename T>
class PoolTask
{
public:
    PoolTask() = default;

    template <typename Function>
    explicit PoolTask(Function work) : state(std::make_shared<State>())
    {
        state->work = std::move(work);
        // One pointer: the pool's copy of the function below holds it itself, written by the
        // pool alone, so that nothing of it is read before the task takes over.
        auto *keeper = new std::shared_ptr<State>(state);
        handOver(keeper);
        QThreadPool::globalInstance()->start([keeper] {
            takeOver(keeper);
            const std::shared_ptr<State> state = std::move(*keeper);
            delete keeper;
            if (!state->abandoned.load())
                state->result.emplace(state->work());
            state->work = {};
            handOver(state.get());
            state->finished.release();
        });
    }

    bool isValid() const { return bool(state); }

    void abandon()
    {
        if (state)
            state->abandoned.store(true);
    }

    // Waits for the task and takes its result: nothing when it was given up before it started.
    std::optional<T> take()
    {
        if (!state)
            return std::nullopt;
        state->finished.acquire();
        // For a later wait, which then returns at once.
        state->finished.release();
        takeOver(state.get());
        return std::exchange(state->result, std::nullopt);
    }

private:
    struct State
    {
        std::function<T()> work;
        std::optional<T> result;
        std::atomic<bool> abandoned{false};
        QSemaphore finished;
    };

#ifdef TABLORA_POOL_UNDER_TSAN
    static void handOver(void *token) { __tsan_release(token); }
    static void takeOver(void *token) { __tsan_acquire(token); }
#else
    static void handOver(void *) {}
    static void takeOver(void *) {}
#endif

    std::shared_ptr<State> state;
};
