// The offline ad network as the player meets it: placements become ready a
// while after start and after each show, the ad covers the screen with our
// own panel, an interstitial can be closed after a few seconds (skipped), a
// rewarded video only ends at its end (finished), and every callback comes
// once, in a frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/services/Advertisement.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/ui/AdPanelSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace {

using eng::AdShowResult;
using eng::OfflineAdNetwork;

struct Journal : eng::AdListener {
    std::vector<std::string> events;
    void OnAdReady(const std::string& p) override { events.push_back("ready " + p); }
    void OnAdError(const std::string& m) override { events.push_back("error " + m); }
    void OnAdStarted(const std::string& p) override { events.push_back("started " + p); }
    void OnAdFinished(const std::string& p, AdShowResult r) override {
        static const char* names[] = {"failed", "skipped", "finished"};
        events.push_back("finished " + p + " " + names[static_cast<int>(r)]);
    }
};

struct Offline : testsupport::TestWorld {
    Offline() : network({.readyDelay = 0.5f, .closableAfter = 1.0f, .interstitialLength = 3.0f, .rewardedLength = 2.0f}) {
        previous = eng::Advertisement::SetNetwork(&network);
        world().GetSystem<eng::AdPanelSystem>();
        network.AddListener(journal);
        network.Initialize("game-1", true);
    }
    ~Offline() { eng::Advertisement::SetNetwork(previous); }
    std::vector<std::string> Take() {
        auto e = journal->events;
        journal->events.clear();
        return e;
    }
    eng::GameObject* Panel() { return world().GetSystem<eng::AdPanelSystem>().panel(); }

    OfflineAdNetwork network;
    eng::AdNetwork* previous = nullptr;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

using Events = std::vector<std::string>;

TEST(OfflineAds, AnInterstitialIsClosableAfterAFewSecondsAndThenReportsSkipped) {
    Offline o;
    EXPECT_FALSE(o.network.IsReady("Interstitial"));
    o.StepSeconds(0.5f);
    EXPECT_EQ(o.Take(), (Events{"ready Interstitial", "ready Rewarded"}));
    ASSERT_TRUE(o.network.IsReady("Interstitial"));

    o.network.Show("Interstitial");
    EXPECT_TRUE(o.Take().empty()) << "a callback from inside Show";
    o.Step();
    EXPECT_EQ(o.Take(), Events{"started Interstitial"});
    ASSERT_NE(o.Panel(), nullptr);
    auto& ui = o.world().GetSystem<eng::UiSystem>();
    // The panel takes every press, and its close button waits.
    EXPECT_EQ(ui.Raycast({10, 10}) ? &ui.Raycast({10, 10})->gameObject() : nullptr, o.Panel());
    EXPECT_FALSE(ui.Click("AdClose"));
    o.StepSeconds(1.0f);
    EXPECT_TRUE(ui.Click("AdClose"));
    o.Step();
    EXPECT_EQ(o.Take(), Events{"finished Interstitial skipped"});
    EXPECT_EQ(o.Panel(), nullptr);
    // Ready again only a while after the show.
    EXPECT_FALSE(o.network.IsReady("Interstitial"));
    o.StepSeconds(0.5f);
    EXPECT_EQ(o.Take(), Events{"ready Interstitial"});
    o.Step(0.02f, 10);
    EXPECT_TRUE(o.Take().empty()) << "more callbacks than shows";
}

TEST(OfflineAds, ARewardedVideoCannotBeClosedAndFinishesAtItsEnd) {
    Offline o;
    o.StepSeconds(0.5f);
    o.Take();
    o.network.Show("Rewarded");
    o.StepSeconds(1.5f);
    EXPECT_FALSE(o.network.Close());
    EXPECT_EQ(o.Take(), Events{"started Rewarded"});
    o.StepSeconds(0.6f);
    EXPECT_EQ(o.Take(), Events{"finished Rewarded finished"});
    EXPECT_EQ(o.Panel(), nullptr);
}

TEST(OfflineAds, ShowingWhatIsNotReadyReportsFailedOnce) {
    Offline o;
    o.network.Show("Interstitial");  // before it is ready
    o.network.Show("Banner");        // no such placement
    o.Step();
    EXPECT_EQ(o.Take(), (Events{"finished Interstitial failed", "error no placement \"Banner\"", "finished Banner failed"}));
    EXPECT_EQ(o.Panel(), nullptr);
}

// The game started over in the same process: an ad still on screen goes
// without a report, nothing is ready, and the next start counts its delay
// again as the first did.
TEST(OfflineAds, AResetNetworkStartsOverAsBeforeItsFirstStart) {
    Offline o;
    o.StepSeconds(0.5f);
    o.network.Show("Interstitial");
    o.network.Show("Rewarded");  // fails: the interstitial is on screen
    o.network.Reset();
    EXPECT_FALSE(o.network.showing());
    EXPECT_FALSE(o.network.initialized());
    o.StepSeconds(1.0f);
    EXPECT_EQ(o.Take(), (Events{"ready Interstitial", "ready Rewarded"})) << "only what came before the reset";
    EXPECT_FALSE(o.network.IsReady("Interstitial"));
    EXPECT_EQ(o.Panel(), nullptr);
    o.network.Initialize("game-1", true);
    o.StepSeconds(0.4f);
    EXPECT_FALSE(o.network.IsReady("Interstitial"));
    o.StepSeconds(0.1f);
    EXPECT_EQ(o.Take(), (Events{"ready Interstitial", "ready Rewarded"}));
}

}  // namespace
