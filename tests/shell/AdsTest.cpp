// The ads manager against a scripted network: what each answer does to the
// log and the save, and that the action follows the kind requested last.
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "core/SavedKeys.h"
#include "platform/log/Log.h"
#include "platform/services/DevicePlatform.h"
#include "platform/services/ScriptedAdNetwork.h"
#include "platform/storage/SettingsStore.h"
#include "shell/AdsManager.h"

namespace {

using eng::LogLevel;
using eng::ScriptedAdNetwork;
using eng::SettingsStore;
using game::AdsManager;
using Answer = ScriptedAdNetwork::Answer;

const char* kInterstitialNotReady = "Interstitial ad not ready at the moment! Please try again later!";
const char* kRewardedNotReady = "Rewarded video is not ready at the moment! Please try again later!";
const char* kFailed = "The ad did not finish due to an error.";
const std::string kCount(game::SavedKeys::interstitialCount);

// The order in the constructor matters: the store is switched to memory before the manager exists,
// and both ids are set before the first Step, in which the manager initializes the network with
// one of them.
struct Ads : testsupport::TestWorld {
    Ads() {
        SettingsStore::UseInMemory();
        ads = Add<AdsManager>(Create("AdsManager"));
        ads->androidId = "android-1";
        ads->iosId = "ios-1";
        // Committing the 5 leaves no write pending, so a later pending write can only come from
        // the code under test.
        Step();
        // Something other than 0, so that a reset shows.
        SettingsStore::SetInt(kCount, 5);
        (void)SettingsStore::Commit();
    }
    // As a member it is constructed before the constructor body runs, so it already exists when
    // the manager is created.
    ScriptedAdNetwork network;
    AdsManager* ads;
};

TEST(AdsManagerTest, EachAnswerOfTheNetworkHasItsOwnOutcome) {
    const struct {
        bool rewarded;
        Answer answer;
        const char* info;     // the information message, or null
        const char* warning;  // the warning, or null
        // True when the network recorded the show. A Failed answer counts as shown because the
        // error comes with the finish, while NotReady stops the request before that.
        bool shown;
        // Starts at 5. Only an interstitial that was skipped or finished brings it to 0; a failed
        // one keeps 5, and so does every rewarded case.
        int count;  // "interstitialCount" afterwards
    } cases[] = {
        {false, Answer::NotReady, kInterstitialNotReady, nullptr, false, 5},
        {true, Answer::NotReady, kRewardedNotReady, nullptr, false, 5},
        {false, Answer::Failed, nullptr, kFailed, true, 5},
        {true, Answer::Failed, nullptr, kFailed, true, 5},
        {false, Answer::Skipped, nullptr, nullptr, true, 0},
        {false, Answer::Finished, nullptr, nullptr, true, 0},
        {true, Answer::Skipped, nullptr, nullptr, true, 5},
        {true, Answer::Finished, nullptr, nullptr, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rewarded ? "rewarded" : "interstitial") + ", answer " +
                     std::to_string(static_cast<int>(c.answer)));
        Ads a;
        const char* placement = c.rewarded ? "Rewarded" : "Interstitial";
        a.network.SetAnswer(placement, c.answer);
        // Capturing starts after the fixture is built, so messages from its start do not enter the
        // exact counts below.
        eng::ScopedLogCapture log;
        if (c.rewarded)
            a.ads->ShowRewardedVideo();
        else
            a.ads->ShowInterstitialAd();
        // The outcome is delivered in a frame, not by the call above. The second frame lets a
        // repeated report show up as a count of 2.
        a.Step(0.02f, 2);
        EXPECT_EQ(a.network.shows().size(), c.shown ? 1u : 0u);
        EXPECT_EQ(log.Count(LogLevel::Info), c.info ? 1u : 0u);
        if (c.info) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, c.info));
        }
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        }
        EXPECT_EQ(SettingsStore::GetInt(kCount), c.count);
        // The value alone cannot tell an untouched 5 from a 5 written again, so the pending state
        // is checked too.
        if (c.count == 5) {
            EXPECT_FALSE(SettingsStore::HasPendingWrites()) << "a saved value was written";
        }
    }
}

// The finish follows adType, the kind asked for last, not the placement.
TEST(AdsManagerTest, ARewardedRequestDuringAnInterstitialKeepsTheCountFromBeingReset) {
    Ads a;
    // Keeps the interstitial open until FinishShown, which makes room for the second request.
    a.network.holdFinish = true;
    a.network.SetAnswer("Interstitial", Answer::Finished);
    a.network.SetAnswer("Rewarded", Answer::NotReady);
    a.ads->ShowInterstitialAd();
    a.Step();
    a.ads->ShowRewardedVideo();  // not ready: dropped, but the kind changed
    EXPECT_EQ(a.ads->adType, game::adTypes::Rewarded);
    // The interstitial now ends as Finished, which would normally turn 5 into 0, but adType is
    // Rewarded by then and the count stays.
    a.network.FinishShown();
    a.Step();
    EXPECT_EQ(SettingsStore::GetInt(kCount), 5);
}

TEST(AdsManagerTest, CallbacksArriveInTheFrameOnceAndTheGameIdFollowsThePlatform) {
    {
        Ads a;
        a.network.SetAnswer("Interstitial", Answer::Finished);
        a.ads->ShowInterstitialAd();
        // Not from inside Show: only the next frame's input phase delivers.
        EXPECT_EQ(SettingsStore::GetInt(kCount), 5);
        a.Step();
        EXPECT_EQ(SettingsStore::GetInt(kCount), 0);
        // Back to a nonzero value, so that a second finish in the next three frames would show as
        // 0.
        SettingsStore::SetInt(kCount, 5);
        a.Step(0.02f, 3);
        EXPECT_EQ(SettingsStore::GetInt(kCount), 5) << "one show, more than one finish";
        ASSERT_EQ(a.network.initializations().size(), 1u);
        EXPECT_EQ(a.network.initializations()[0].gameId, "android-1");
        EXPECT_EQ(a.network.listenerCount(), 1u);
        a.world().Destroy(&a.ads->gameObject());
        a.Step();
        EXPECT_EQ(a.network.listenerCount(), 0u);
    }
    // Must come before the fixture, whose constructor already runs the frame that picks the id.
    eng::DevicePlatform::Override(eng::DeviceKind::IOS);
    {
        Ads a;
        ASSERT_EQ(a.network.initializations().size(), 1u);
        EXPECT_EQ(a.network.initializations()[0].gameId, "ios-1");
    }
    // The override outlives the fixture, so it is cleared here to keep later tests from running as
    // iOS.
    eng::DevicePlatform::Override(std::nullopt);
}

}  // namespace
