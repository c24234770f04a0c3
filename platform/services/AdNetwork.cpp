/*
 * Carries ad events from the thread that reports them to the thread that calls DeliverCallbacks.
 * The Post functions append to one queue under the mutex; delivery swaps that queue out, then
 * turns the weak listeners into strong references and calls them with the mutex released. A
 * callback can therefore post, add or remove listeners without deadlocking on the non-recursive
 * mutex.
 */
#include "platform/services/AdNetwork.h"

#include <algorithm>

namespace eng {

void AdNetwork::AddListener(std::weak_ptr<AdListener> listener) {
    std::lock_guard lock(mutex_);
    auto l = listener.lock();
    if (!l) return;
    // A listener held twice would hear each event twice, so a second add is ignored. Expired
    // entries lock to null and cannot match l.
    for (const auto& w : listeners_)
        if (w.lock() == l) return;
    listeners_.push_back(std::move(listener));
}

void AdNetwork::RemoveListener(const AdListener* listener) {
    std::lock_guard lock(mutex_);
    // Expired entries are swept out here too, so a null argument still tidies the list.
    std::erase_if(listeners_, [listener](const std::weak_ptr<AdListener>& w) {
        auto l = w.lock();
        return !l || l.get() == listener;
    });
}

size_t AdNetwork::listenerCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const auto& w) { return !w.expired(); }));
}

void AdNetwork::Post(Event e) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(e));
}

void AdNetwork::PostReady(const std::string& placementId) { Post({Event::Kind::Ready, placementId}); }
void AdNetwork::PostError(const std::string& message) { Post({Event::Kind::Error, message}); }
void AdNetwork::PostStarted(const std::string& placementId) { Post({Event::Kind::Started, placementId}); }
void AdNetwork::PostFinished(const std::string& placementId, AdShowResult result) {
    Post({Event::Kind::Finished, placementId, result});
}

// Events that a running DeliverCallbacks has already swapped out are not reached by this and still
// go out.
void AdNetwork::DropCallbacks() {
    std::lock_guard lock(mutex_);
    queue_.clear();
}

void AdNetwork::DeliverCallbacks() {
    // Only what was queued before this call: a callback that shows another
    // ad gets that ad's callbacks next frame.
    std::deque<Event> events;
    {
        std::lock_guard lock(mutex_);
        events.swap(queue_);
    }
    for (const Event& e : events) {
        // Gathered anew for each event, so a listener added or removed in a callback counts from
        // the next event on. The strong references keep the listeners alive during their calls,
        // even if the owner lets go meanwhile.
        std::vector<std::shared_ptr<AdListener>> listeners;
        {
            std::lock_guard lock(mutex_);
            for (const auto& w : listeners_)
                if (auto l = w.lock()) listeners.push_back(std::move(l));
        }
        for (const auto& l : listeners) {
            switch (e.kind) {
                case Event::Kind::Ready: l->OnAdReady(e.text); break;
                case Event::Kind::Error: l->OnAdError(e.text); break;
                case Event::Kind::Started: l->OnAdStarted(e.text); break;
                case Event::Kind::Finished: l->OnAdFinished(e.text, e.result); break;
            }
        }
    }
}

}  // namespace eng
