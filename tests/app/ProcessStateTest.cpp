// A game started after another in the same process (the runner's next
// autoplayed game, the next test) finds nothing of the last one in the
// process-wide state.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioManager.h"
#include "platform/host/Application.h"
#include "platform/host/ProcessState.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/services/Advertisement.h"
#include "platform/services/Haptics.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/storage/SettingsStore.h"

using namespace eng;

namespace {

std::vector<float> Draws(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::value());
    return out;
}

TEST(ProcessState, StartGameLeavesNothingOfTheLastGame) {
    // The last game: quitting with a status, paused in a window, a key and a
    // pointer held, an ad up, haptics muted, a sound playing, coins saved,
    // and the random state drawn from.
    ProcessState::StartGame({.seed = 5});
    const std::vector<float> fresh = Draws(4);

    Application::SetHeadless(false);
    Application::SetPaused(true);
    Application::Quit(3);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    Input::HandleEvent(key);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 10;
    Input::HandleEvent(press);
    Input::BeginFrame();
    ASSERT_TRUE(Input::GetKey(SDL_SCANCODE_W));
    ASSERT_TRUE(Input::pointerDown());
    Advertisement::offline().Initialize("game", true);
    ASSERT_TRUE(Advertisement::offline().initialized());
    Haptics::SetMuted(true);
    AudioManager::SetMusicMuted(true);
    AudioManager::PlayNewSound(AudioClip::Load("chimes"), 1.0f, true);
    ASSERT_GT(AudioManager::EntryCount(), 0);
    SettingsStore::SetInt("TotalCoins", 500);
    (void)Draws(3);

    ProcessState::StartGame({.seed = 5});
    EXPECT_TRUE(Application::isHeadless());
    EXPECT_FALSE(Application::isPaused());
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::exitCode(), 0);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_W));
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_FALSE(Advertisement::offline().initialized());
    EXPECT_FALSE(Haptics::IsMuted());
    EXPECT_TRUE(AudioManager::IsInitialized());
    EXPECT_FALSE(AudioManager::IsMusicMuted());
    EXPECT_EQ(AudioManager::EntryCount(), 0);
    EXPECT_FALSE(SettingsStore::HasKey("TotalCoins"));
    EXPECT_EQ(Draws(4), fresh);

    // Ending the game lets go of the device and the store.
    EXPECT_TRUE(ProcessState::EndGame());
    EXPECT_FALSE(AudioManager::IsInitialized());
}

}  // namespace
