#pragma once
// The ad network as the game reaches it. A phone build plugs a vendor SDK in
// by deriving from this class; the desktop build uses OfflineAdNetwork and
// tests ScriptedAdNetwork.
//
// Placements are named ("Interstitial", "Rewarded"). An implementation calls
// the Post* functions from any thread (a vendor SDK's own); the calls are
// queued and handed to the listeners by DeliverCallbacks, which the frame
// calls on the main thread in its input phase. Listeners are held weakly: one
// that is gone without removing itself is skipped.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/AdListener.h"

namespace eng {

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId) = 0;
    // Shows the placement's ad; the outcome comes through the listeners.
    virtual void Show(const std::string& placementId) = 0;
    // Main thread, every frame before the callbacks are delivered: the
    // network's own clock, in unscaled seconds.
    virtual void Update(float /*dt*/) {}

    void AddListener(std::weak_ptr<AdListener> listener);
    void RemoveListener(const AdListener* listener);
    // Listeners still alive.
    size_t listenerCount() const;

    // Hands every queued callback to the listeners, in the order posted.
    void DeliverCallbacks();

protected:
    void PostReady(const std::string& placementId);
    void PostError(const std::string& message);
    void PostStarted(const std::string& placementId);
    void PostFinished(const std::string& placementId, AdShowResult result);
    // Forgets every callback not yet delivered (a network started over).
    void DropCallbacks();

private:
    struct Event {
        enum class Kind { Ready, Error, Started, Finished } kind;
        std::string text;
        AdShowResult result = AdShowResult::Failed;
    };
    void Post(Event e);

    mutable std::mutex mutex_;
    std::deque<Event> queue_;
    std::vector<std::weak_ptr<AdListener>> listeners_;
};

}  // namespace eng
