/*
 * Repeats a callback on a pool thread until running is cleared, pausing between passes on an event
 * with a timeout.
 */
#include "school/ThreadProcess.h"

#include <chrono>

#include "platform/threads/ThreadPool.h"

namespace game::Shoalwise {

ThreadProcess::ThreadProcess(std::function<void()> cb)
    : callback(std::move(cb)), autoEvt_(std::make_unique<eng::AutoResetEvent>(true)) {}

std::shared_ptr<ThreadProcess> ThreadProcess::Create(std::function<void()> callback) {
    std::shared_ptr<ThreadProcess> process(new ThreadProcess(std::move(callback)));
    // The work item keeps the process alive for as long as its loop runs.
    if (!eng::ThreadPool::QueueUserWorkItem([process] { process->Loop(); })) process->ended_.store(true);
    return process;
}

void ThreadProcess::Loop() {
    // Its destructor sets ended_ however Loop is left, including by unwinding from an exception.
    struct EndMark {
        std::atomic<bool>& ended;
        ~EndMark() { ended.store(true); }
    } mark{ended_};
    while (running.load()) {
        if (callback) callback();
        autoEvt_->WaitOne(std::chrono::milliseconds(100));
    }
}

}  // namespace game::Shoalwise
