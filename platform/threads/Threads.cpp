/*
 * One atomic flag, preset per build, tells callers such as the thread pool whether threads may
 * run.
 */
#include "platform/threads/Threads.h"

#include <atomic>

namespace eng {

namespace {
#if defined(__EMSCRIPTEN__)
constexpr bool kBuildHasThreads = false;
#else
constexpr bool kBuildHasThreads = true;
#endif
std::atomic<bool> gAvailable{kBuildHasThreads};
}  // namespace

bool Threads::Available() { return gAvailable.load(std::memory_order_relaxed); }

// Under Emscripten, passing true still stores false.
void Threads::SetAvailable(bool available) { gAvailable.store(available && kBuildHasThreads, std::memory_order_relaxed); }

}  // namespace eng
