// Design: one mutex guards the whole pool (queue, thread list, counts); work
// runs outside it. Threads are started only from QueueUserWorkItem and
// SetMaxThreads, while the mutex is held, so the count of live threads never
// passes the maximum. An idle thread waits on one condition variable; a queue
// call wakes one, or starts a thread when more items wait than threads idle.
//
// The state is created on first use and deliberately never destroyed: a
// Shutdown at static destruction, or a queue call from some other static's
// destructor, must still find it, whatever order the statics die in.
#include "platform/threads/ThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/threads/Threads.h"

namespace eng {

namespace {

struct PoolState {
    std::mutex mutex;
    std::condition_variable workAvailable;
    std::deque<std::function<void()>> queue;
    std::vector<std::thread> threads;          // started and not yet joined
    std::vector<std::thread::id> retired;      // left their loop, still to join
    int live = 0;                              // threads inside their loop
    int idle = 0;                              // of those, waiting for work
    int starting = 0;                          // started, not yet in their loop
    bool stopping = false;
    int minWorker = 0, minIo = 0, maxWorker = 0, maxIo = 0;
    std::mutex shutdownMutex;                  // one Shutdown at a time

    PoolState() {
        int n = ThreadPool::ProcessorCount();
        minWorker = minIo = n;
        maxWorker = maxIo = std::max(4 * n, 16);
    }
};

PoolState& State() {
    static PoolState* state = new PoolState();
    return *state;
}

thread_local bool onPoolThread = false;

void Run(std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Log::Error(std::string("A thread-pool work item failed: ") + e.what());
    } catch (...) {
        Log::Error("A thread-pool work item failed with an unknown exception");
    }
}

void WorkerLoop(PoolState& s) {
    onPoolThread = true;
    std::unique_lock lock(s.mutex);
    --s.starting;
    for (;;) {
        if (s.stopping || s.live > s.maxWorker) break;
        if (s.queue.empty()) {
            ++s.idle;
            s.workAvailable.wait(lock);
            --s.idle;
            continue;
        }
        std::function<void()> work = std::move(s.queue.front());
        s.queue.pop_front();
        lock.unlock();
        Run(work);
        // The item's captured state dies here, outside the lock: its
        // destructor may queue more work.
        work = nullptr;
        lock.lock();
    }
    --s.live;
    // Shutdown joins every thread it took; only a thread that ends because
    // the maximum was lowered needs to be joined by someone later.
    if (!s.stopping) s.retired.push_back(std::this_thread::get_id());
}

// Moves the threads that have left their loop into `out`, to be joined once
// the mutex is released (they need it no more, so the join is short).
void TakeRetiredLocked(PoolState& s, std::vector<std::thread>& out) {
    for (std::thread::id id : s.retired) {
        auto it = std::find_if(s.threads.begin(), s.threads.end(),
                               [id](const std::thread& t) { return t.get_id() == id; });
        if (it != s.threads.end()) {
            out.push_back(std::move(*it));
            s.threads.erase(it);
        }
    }
    s.retired.clear();
}

// Starts threads for the items that no idle thread will take, up to the
// maximum. Returns false when the system refused a thread.
bool StartThreadsLocked(PoolState& s) {
    // A thread still on its way into its loop will take an item too.
    int uncovered = static_cast<int>(s.queue.size()) - s.idle - s.starting;
    while (uncovered > 0 && s.live < s.maxWorker) {
        ++s.live;
        ++s.starting;
        try {
            s.threads.emplace_back([&s] { WorkerLoop(s); });
        } catch (const std::system_error&) {
            --s.live;
            --s.starting;
            return false;
        }
        --uncovered;
    }
    return true;
}

void JoinAll(std::vector<std::thread>& threads) {
    for (std::thread& t : threads) t.join();
}

// At static destruction: the running items return and the threads are
// joined before the process tears down what they might still use.
struct ShutdownAtExit {
    ~ShutdownAtExit() { ThreadPool::Shutdown(); }
} shutdownAtExit;

}  // namespace

bool ThreadPool::QueueUserWorkItem(std::function<void()> work) {
    if (!work) return false;
    // Without threads nothing would ever take the item: refused, so that the
    // caller takes its main-thread path.
    if (!Threads::Available()) return false;
    PoolState& s = State();
    std::vector<std::thread> finished;
    bool started = true;
    {
        std::lock_guard lock(s.mutex);
        // Items queued while a Shutdown drains the pool belong to the pool
        // being shut down; they are refused (and destroyed by the caller's
        // copy going out of scope, outside the lock).
        if (s.stopping) return false;
        s.queue.push_back(std::move(work));
        TakeRetiredLocked(s, finished);
        if (s.idle > 0) s.workAvailable.notify_one();
        started = StartThreadsLocked(s);
    }
    JoinAll(finished);
    // The item stays queued: it runs once a thread can be started or frees.
    if (!started) Log::Error("The thread pool could not start a thread; the work item waits");
    return true;
}

bool ThreadPool::SetMinThreads(int workerThreads, int ioThreads) {
    if (workerThreads < 0 || ioThreads < 0) return false;
    PoolState& s = State();
    std::lock_guard lock(s.mutex);
    if (workerThreads > s.maxWorker || ioThreads > s.maxIo) return false;
    s.minWorker = workerThreads;
    s.minIo = ioThreads;
    return true;
}

bool ThreadPool::SetMaxThreads(int workerThreads, int ioThreads) {
    if (workerThreads < 1 || ioThreads < 1) return false;
    PoolState& s = State();
    std::vector<std::thread> finished;
    bool started = true;
    {
        std::lock_guard lock(s.mutex);
        if (workerThreads < s.minWorker || ioThreads < s.minIo) return false;
        s.maxWorker = workerThreads;
        s.maxIo = ioThreads;
        TakeRetiredLocked(s, finished);
        if (!s.stopping) started = StartThreadsLocked(s);
        // Idle threads above a lowered maximum wake up and end.
        s.workAvailable.notify_all();
    }
    JoinAll(finished);
    if (!started) Log::Error("The thread pool could not start a thread; work items wait");
    return true;
}

void ThreadPool::GetMinThreads(int& workerThreads, int& ioThreads) {
    PoolState& s = State();
    std::lock_guard lock(s.mutex);
    workerThreads = s.minWorker;
    ioThreads = s.minIo;
}

void ThreadPool::GetMaxThreads(int& workerThreads, int& ioThreads) {
    PoolState& s = State();
    std::lock_guard lock(s.mutex);
    workerThreads = s.maxWorker;
    ioThreads = s.maxIo;
}

void ThreadPool::Shutdown() {
    if (onPoolThread) {
        Log::Error("ThreadPool::Shutdown called from a work item; ignored");
        return;
    }
    PoolState& s = State();
    std::lock_guard serial(s.shutdownMutex);
    std::vector<std::thread> threads;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        dropped.swap(s.queue);
        threads.swap(s.threads);
        s.retired.clear();
        s.workAvailable.notify_all();
    }
    JoinAll(threads);
    // Still refusing new items: the dropped items' destructors may try to
    // queue follow-up work, which must not restart the pool mid-shutdown.
    dropped.clear();
    std::lock_guard lock(s.mutex);
    s.stopping = false;
}

int ThreadPool::ProcessorCount() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 1u << 16));
}

int ThreadPool::ThreadCount() {
    PoolState& s = State();
    std::lock_guard lock(s.mutex);
    return s.live;
}

int ThreadPool::PendingCount() {
    PoolState& s = State();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.queue.size());
}

}  // namespace eng
