#pragma once
// The process-wide thread pool: work items queued from any thread run on a
// small set of shared threads, so that a caller never starts threads of its
// own (the fish schools' background loops each hold one pool thread for
// their whole life).
//
// - At most the maximum number of worker threads run items at the same time;
//   further items wait in a first-in, first-out queue until a thread is free.
// - Threads are started lazily, one whenever an item is queued and no started
//   thread is idle, up to the maximum. A started thread stays until Shutdown(),
//   or until the maximum is lowered below the number of threads (it then ends
//   after its current item).
// - The minimum counts are kept for callers that tune the pool; they bound the
//   maximum (which may not go below them) and start no threads themselves.
// - The I/O thread counts are kept and checked the same way; the pool has no
//   I/O completion work of its own.
// - Defaults: minimum = ProcessorCount(), maximum = 4 × ProcessorCount() but
//   at least 16, for worker and I/O threads alike. Shutdown() keeps them.
//
// A work item that throws has its failure logged as an error; the thread
// carries on with the next item.
#include <functional>

namespace eng {

class ThreadPool {
public:
    ThreadPool() = delete;

    // Queues one work item. Returns false (and never runs it) when `work` is
    // empty, while a Shutdown() is in progress on another thread, or when
    // the process runs no threads (Threads::Available()).
    static bool QueueUserWorkItem(std::function<void()> work);

    // Returns false, changing nothing, when a count is negative or above the
    // current maximum.
    static bool SetMinThreads(int workerThreads, int ioThreads);
    // Returns false, changing nothing, when a count is below 1 or below the
    // current minimum. Raising the maximum starts threads for items already
    // waiting; lowering it lets the surplus threads end after their item.
    static bool SetMaxThreads(int workerThreads, int ioThreads);
    static void GetMinThreads(int& workerThreads, int& ioThreads);
    static void GetMaxThreads(int& workerThreads, int& ioThreads);

    // Drops the items that have not started, waits until the running items
    // return and joins every pool thread. Safe to call more than once and at
    // static destruction (it runs by itself then). A later QueueUserWorkItem
    // starts the pool again with the same limits. Must not be called from a
    // work item (it would wait for itself): such a call is logged and ignored.
    static void Shutdown();

    // The number of hardware threads, at least 1.
    static int ProcessorCount();

    // Threads started and not yet ended, and items waiting for a thread.
    static int ThreadCount();
    static int PendingCount();
};

}  // namespace eng
