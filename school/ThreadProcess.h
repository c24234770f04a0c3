#pragma once
// One background loop: runs its callback, waits for a wake (or 100 ms), and
// again, on a thread-pool thread of its own, until stopped. The wake event
// starts signalled, so the callback runs twice back to back when the loop
// starts. Made by ThreadManager::DoTask; never restarted once stopped.
#include <atomic>
#include <functional>
#include <memory>

#include "platform/threads/AutoResetEvent.h"

namespace game::Shoalwise {

class ThreadProcess {
public:
    // Queues the loop on the thread pool at once.
    static std::shared_ptr<ThreadProcess> Create(std::function<void()> callback);
    ThreadProcess(const ThreadProcess&) = delete;
    ThreadProcess& operator=(const ThreadProcess&) = delete;

    // The loop goes on while true; read by the loop once per pass.
    std::atomic<bool> running{true};
    const std::function<void()> callback;

    // Wakes the loop: one signal releases one wait.
    eng::AutoResetEvent* AutoEvt() const { return autoEvt_.get(); }

    // Clears running. The loop ends after its current pass or wait.
    void Stop() { running.store(false); }
    // True once the loop has returned (or was never queued).
    bool ended() const { return ended_.load(); }

private:
    explicit ThreadProcess(std::function<void()> cb);
    void Loop();

    std::unique_ptr<eng::AutoResetEvent> autoEvt_;
    std::atomic<bool> ended_{false};
};

}  // namespace game::Shoalwise
