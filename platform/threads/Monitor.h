#pragma once
// A monitor lock: a re-entrant mutual-exclusion lock that one object hands to
// the code guarding it (the background loops' registry guards its list with
// one). The owning thread may take it again while it holds it; it must release
// it as many times as it took it.
//
// Usable with std::lock_guard / std::unique_lock / std::scoped_lock through
// lock(), unlock() and try_lock(); Enter() and Exit() are the same operations
// under the names the game's code uses.
#include <mutex>

namespace eng {

class Monitor {
public:
    Monitor() = default;
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    void Enter() { mutex_.lock(); }
    void Exit() { mutex_.unlock(); }
    bool TryEnter() { return mutex_.try_lock(); }

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

}  // namespace eng
