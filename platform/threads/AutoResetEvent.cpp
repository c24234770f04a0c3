#include "platform/threads/AutoResetEvent.h"

namespace eng {

void AutoResetEvent::Set() {
    // Notifying under the lock: the waiter it releases may destroy the event
    // as soon as it returns, and must not find Set() still touching it.
    std::lock_guard lock(mutex_);
    signalled_ = true;
    cv_.notify_one();
}

void AutoResetEvent::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool AutoResetEvent::WaitOne(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (timeout.count() > 0) {
        // A fixed deadline on the steady clock, so spurious wake-ups do not
        // stretch the wait and wall-clock jumps do not shorten it.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        cv_.wait_until(lock, deadline, [this] { return signalled_; });
    }
    if (!signalled_) return false;
    signalled_ = false;
    return true;
}

void AutoResetEvent::WaitOne() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return signalled_; });
    signalled_ = false;
}

}  // namespace eng
