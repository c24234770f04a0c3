/*
 * Imitates an ad network with timers that Update advances. A placement counts down to ready, Show
 * puts it on screen, and End starts its countdown again. A non-empty showing_ means an ad is on
 * screen, which blocks other shows. Outcomes go through the base class queue, so listeners hear of
 * them at the next DeliverCallbacks.
 */
#include "platform/services/OfflineAdNetwork.h"

#include <algorithm>

namespace eng {

OfflineAdNetwork::OfflineAdNetwork(OfflineAdSettings settings) : settings_(settings) {
    // Indexing the map creates the entries; Show treats a name without an entry as unknown.
    placements_[InterstitialPlacement];
    placements_[RewardedPlacement];
}

void OfflineAdNetwork::Initialize(const std::string& gameId, bool testMode) {
    gameId_ = gameId;
    testMode_ = testMode;
    if (initialized_) return;  // a second start changes nothing that runs
    initialized_ = true;
    for (auto& [name, p] : placements_) {
        p.counting = true;
        p.readyIn = settings_.readyDelay;
    }
}

void OfflineAdNetwork::Reset() {
    initialized_ = false;
    showing_.clear();
    shownFor_ = 0;
    // The names stay in the map but stop counting, so nothing becomes ready until Initialize runs
    // again.
    for (auto& [name, p] : placements_) p = Placement{};
    DropCallbacks();
}

bool OfflineAdNetwork::IsReady(const std::string& placementId) {
    auto it = placements_.find(placementId);
    return initialized_ && it != placements_.end() && it->second.ready && !showing();
}

void OfflineAdNetwork::Show(const std::string& placementId) {
    auto it = placements_.find(placementId);
    if (it == placements_.end()) {
        PostError("no placement \"" + placementId + "\"");
        PostFinished(placementId, AdShowResult::Failed);
        return;
    }
    // Also covers a call before Initialize or during another ad. The caller gets a finish without
    // a start.
    if (!IsReady(placementId)) {
        PostFinished(placementId, AdShowResult::Failed);
        return;
    }
    it->second.ready = false;
    showing_ = placementId;
    shownFor_ = 0;
    PostStarted(placementId);
}

void OfflineAdNetwork::Update(float dt) {
    // Written as a negation so that NaN becomes 0 too; it would otherwise stick in the timers.
    if (!(dt > 0)) dt = 0;
    if (showing()) {
        shownFor_ += dt;
        // End runs before the loop below, so the new wait already loses this dt: with a delay of 1
        // and dt 0.1, 0.9 remains.
        if (secondsLeft() <= 0) End(AdShowResult::Finished);
    }
    for (auto& [name, p] : placements_) {
        // Other placements keep counting during an ad and may post ready, though IsReady says no
        // until it ends.
        if (!p.counting || name == showing_) continue;
        p.readyIn -= dt;
        if (p.readyIn <= 0) {
            p.counting = false;
            p.ready = true;
            PostReady(name);
        }
    }
}

float OfflineAdNetwork::secondsLeft() const {
    if (!showing()) return 0;
    const float length = showingRewarded() ? settings_.rewardedLength : settings_.interstitialLength;
    return std::max(0.0f, length - shownFor_);
}

bool OfflineAdNetwork::canClose() const { return showing() && !showingRewarded() && shownFor_ >= settings_.closableAfter; }

// A rewarded ad cannot be closed early, so its full remaining time is given. With the default
// settings, an interstitial shown for 2 seconds gives 3 here and 13 from secondsLeft.
float OfflineAdNetwork::secondsUntilClosable() const {
    if (!showing() || showingRewarded()) return secondsLeft();
    return std::max(0.0f, settings_.closableAfter - shownFor_);
}

bool OfflineAdNetwork::Close() {
    if (!canClose()) return false;
    End(AdShowResult::Skipped);
    return true;
}

// Needs an ad on screen. The name is copied before showing_ is cleared, because the finish is
// posted last.
void OfflineAdNetwork::End(AdShowResult result) {
    Placement& p = placements_[showing_];
    p.counting = true;
    p.readyIn = settings_.readyDelay;
    const std::string placement = showing_;
    showing_.clear();
    shownFor_ = 0;
    PostFinished(placement, result);
}

}  // namespace eng
