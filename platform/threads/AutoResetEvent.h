#pragma once
// An auto-reset event: a wake-up signal between threads. Set() leaves one
// signal; a wait consumes it and returns, and the event is unsignalled again.
// One signal releases exactly one wait. Signals that arrive while nobody waits
// do not pile up: any number of Set() calls before the next wait count as one.
// Every member is safe to call from any thread.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace eng {

class AutoResetEvent {
public:
    explicit AutoResetEvent(bool initiallySignalled = false) : signalled_(initiallySignalled) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Leaves a signal (or keeps the one already there) and wakes one waiter.
    void Set();
    // Drops a pending signal, if any.
    void Reset();
    // Waits until a signal is there or the timeout has passed. Returns true
    // when a signal was consumed, false on timeout. A zero or negative timeout
    // only checks for a pending signal.
    bool WaitOne(std::chrono::milliseconds timeout);
    // Waits without a time limit.
    void WaitOne();

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_;
};

}  // namespace eng
