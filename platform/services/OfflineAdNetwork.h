#pragma once
// An ad network that works inside the game, offline: the desktop build's
// network, and the one a phone build falls back to without a vendor SDK.
//
// After Initialize, each known placement ("Interstitial", "Rewarded")
// becomes ready `readyDelay` seconds later, and again `readyDelay` seconds
// after each of its shows has ended. Show of a ready placement starts an ad
// of `interstitialLength` or `rewardedLength` seconds (OnAdStarted); the ad
// ends by itself at its end (finished). An interstitial may be closed from
// `closableAfter` seconds on (skipped); a rewarded video only ends at its
// end. Showing a placement that is not ready, unknown, or while another ad
// is on screen reports failed. The screen itself (an image, a countdown, a
// close button) is drawn by the UI (AdPanelSystem) from the state below.
// Time runs in Update, on the main thread.
#include <map>
#include <string>

#include "platform/services/AdNetwork.h"

namespace eng {

struct OfflineAdSettings {
    float readyDelay = 1.0f;
    float closableAfter = 5.0f;
    float interstitialLength = 15.0f;
    float rewardedLength = 30.0f;
};

class OfflineAdNetwork : public AdNetwork {
public:
    static constexpr const char* InterstitialPlacement = "Interstitial";
    static constexpr const char* RewardedPlacement = "Rewarded";

    explicit OfflineAdNetwork(OfflineAdSettings settings = {});

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) override;
    void Show(const std::string& placementId) override;
    void Update(float dt) override;

    OfflineAdSettings& settings() { return settings_; }
    bool initialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }

    // The ad on screen, if any.
    bool showing() const { return !showing_.empty(); }
    const std::string& showingPlacement() const { return showing_; }
    bool showingRewarded() const { return showing_ == RewardedPlacement; }
    float secondsLeft() const;
    // Whether the player may close the ad now, and in how many seconds.
    bool canClose() const;
    float secondsUntilClosable() const;
    // The player closes the ad: skipped, when allowed now; returns whether
    // it closed.
    bool Close();
    // Back to before Initialize (the game started over in the same process):
    // no ad on screen, nothing ready, nothing reported of what was; the
    // settings and the listeners stay.
    void Reset();

private:
    struct Placement {
        bool ready = false;
        float readyIn = 0;
        bool counting = false;
    };
    void End(AdShowResult result);

    OfflineAdSettings settings_;
    std::map<std::string, Placement> placements_;
    std::string gameId_;
    bool testMode_ = false;
    bool initialized_ = false;
    std::string showing_;
    float shownFor_ = 0;
};

}  // namespace eng
