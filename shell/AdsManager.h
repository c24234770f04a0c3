#pragma once
// The game's link to the ad network: starts it with the game id of the
// running platform, shows an interstitial or a rewarded video on request
// when one is ready, and clears "interstitialCount" after an interstitial.
//
// OnCreate sets Instance. Before the first frame the manager keeps its
// object across scene loads, picks `gameId` (iosId on iOS, androidId
// elsewhere), registers itself as the network's listener and initialises
// the network with gameId and testMode. A second manager (the start scene
// entered again) finds Instance alive and destroys its own object, so the
// network starts once per run and hears one listener. On destruction the
// manager removes itself as listener.
//
// Callbacks come from the network on the main thread, in the frame's input
// phase: OnAdFinished acts by `adType`, the kind requested last, not by the
// placement it names; the other callbacks do nothing.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/services/AdListener.h"
#include "shell/adTypes.h"

namespace game {

class AdsManager : public eng::Component, public eng::AdListener {
    ENG_COMPONENT(AdsManager)
public:
    static inline eng::Ref<AdsManager> Instance;

    std::string androidId;
    std::string iosId;
    adTypes adType = adTypes::Interstitial;
    bool testMode = false;

    static void DeclareFields(eng::Fields<AdsManager>& f) {
        f.Field("androidId", &AdsManager::androidId)
            .Field("iosId", &AdsManager::iosId)
            .Field("adType", &AdsManager::adType)
            .Field("testMode", &AdsManager::testMode)
            .Method("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
            .Method("ShowRewardedVideo", &AdsManager::ShowRewardedVideo);
    }

    void ShowInterstitialAd();
    void ShowRewardedVideo();

    void OnAdReady(const std::string& placementId) override;
    void OnAdError(const std::string& message) override;
    void OnAdStarted(const std::string& placementId) override;
    void OnAdFinished(const std::string& placementId, eng::AdShowResult result) override;


protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    std::string gameId;
    std::string mySurfacingId = "Rewarded";
    std::string interSurfacingId = "Interstitial";
    bool duplicate_ = false;
};

}  // namespace game
