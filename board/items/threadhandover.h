#pragma once

// The toolkit's thread pool and semaphores order work between threads, but its binaries are not
// built for ThreadSanitizer, which cannot see that order: code that hands work to the pool tells it
// with these. Outside a ThreadSanitizer build they cost nothing.

#if defined(__SANITIZE_THREAD__)
#define TABLORA_UNDER_TSAN
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TABLORA_UNDER_TSAN
#endif
#endif

#ifdef TABLORA_UNDER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace ThreadHandOver {

#ifdef TABLORA_UNDER_TSAN
// What this thread wrote before is seen by the thread that later takes over the same token.
inline void handOver(void *token) { __tsan_release(token); }
inline void takeOver(void *token) { __tsan_acquire(token); }
#else
inline void handOver(void *) {}
inline void takeOver(void *) {}
#endif

} // namespace ThreadHandOver
