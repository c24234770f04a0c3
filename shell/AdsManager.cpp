#include "shell/AdsManager.h"

#include "core/SavedKeys.h"
#include "platform/log/Log.h"
#include "platform/runtime/World.h"
#include "platform/services/Advertisement.h"
#include "platform/services/DevicePlatform.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/AdPanelSystem.h"

namespace game {

void AdsManager::OnCreate() {
    // Both survive scene loads: the start scene's copy, made again on each
    // return to it, would start the network and listen a second time.
    if (AdsManager* first = Instance.get(); first && first != this) {
        duplicate_ = true;
        world().Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void AdsManager::OnFirstFrame() {
    if (duplicate_) return;
    world().DontDestroyOnLoad(&gameObject());
    gameId = eng::DevicePlatform::IsIOS() ? iosId : androidId;
    // The network's clock and callbacks run in the frame's input phase.
    world().GetSystem<eng::AdPanelSystem>();
    eng::AdNetwork& network = eng::Advertisement::network();
    network.AddListener(std::shared_ptr<eng::AdListener>(shared_from_this(), static_cast<eng::AdListener*>(this)));
    network.Initialize(gameId, testMode);
}

void AdsManager::OnDestroy() {
    if (duplicate_) return;
    eng::Advertisement::network().RemoveListener(this);
    if (Instance.Address() == this) Instance.Reset();
}

void AdsManager::ShowInterstitialAd() {
    adType = adTypes::Interstitial;
    eng::AdNetwork& network = eng::Advertisement::network();
    if (network.IsReady(interSurfacingId))
        network.Show(interSurfacingId);
    else
        eng::Log::Info("Interstitial ad not ready at the moment! Please try again later!");
}

void AdsManager::ShowRewardedVideo() {
    adType = adTypes::Rewarded;
    eng::AdNetwork& network = eng::Advertisement::network();
    if (network.IsReady(mySurfacingId))
        network.Show(mySurfacingId);
    else
        eng::Log::Info("Rewarded video is not ready at the moment! Please try again later!");
}

void AdsManager::OnAdFinished(const std::string& /*placementId*/, eng::AdShowResult result) {
    if (result == eng::AdShowResult::Failed) {
        eng::Log::Warning("The ad did not finish due to an error.");
        return;
    }
    // No reward is granted for a rewarded video.
    if (adType == adTypes::Interstitial) eng::SettingsStore::SetInt(SavedKeys::interstitialCount, 0);
}

void AdsManager::OnAdReady(const std::string&) {}
void AdsManager::OnAdError(const std::string&) {}
void AdsManager::OnAdStarted(const std::string&) {}

}  // namespace game
