// The settings panel as the scenes place it, run in-process from a save file
// that outlives a restart: a switch acts in the click that flips it, and the
// next run (which opens on the start scene) starts with it.
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestWorld.h"
#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "core/SoundsContoller.h"
#include "platform/audio/AudioManager.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Haptics.h"
#include "platform/services/HapticsRecorder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/SettingsPanel.h"

namespace fs = std::filesystem;
using eng::AudioManager;
using eng::HapticsImpact;
using eng::SettingsStore;
namespace Keys = game::SavedKeys::Settings;

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        save_ = (fs::temp_directory_path() / ("settings_test_" + std::to_string(::getpid()) + ".db")).string();
        Remove();
        Run("Main");
    }
    void TearDown() override {
        Quit();
        eng::Haptics::SetMuted(false);
        SettingsStore::UseInMemory();
        Remove();
    }

    // A run of the game: the save opens, the audio device starts, a scene loads.
    void Run(const char* scene) {
        (void)SettingsStore::Open(save_);
        AudioManager::Init(true);
        eng::Random::InitState(1);
        t = std::make_unique<testsupport::TestWorld>();
        eng::SceneManager::LoadSceneNow(t->world(), scene);
        t->Step(0.02f, 5);
    }
    // ...and its end: what it wrote is on disk, the device is closed.
    void Quit() {
        if (!t) return;
        t->world().Shutdown();
        t.reset();
        AudioManager::Shutdown();
        (void)SettingsStore::Close();
    }
    void Restart(const char* scene) {
        Quit();
        Run(scene);
    }
    void Remove() {
        for (const char* end : {"", "-wal", "-shm", ".bak", ".events"}) fs::remove(save_ + end);
    }

    void Click(const std::string& object) {
        eng::GameObject* o = t->world().Find(object);
        ASSERT_NE(o, nullptr) << object;
        eng::Button* b = o->GetComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << object;
        ASSERT_TRUE(b->Click()) << object << " is not clickable";
    }
    // The state label of a toggle, as the panel shows it (open or not).
    std::string State(const std::string& toggle) {
        auto panels = t->world().FindObjectsOfType<game::SettingsPanel>();
        if (panels.size() != 1) return "(no panel)";
        game::SettingsPanel* p = panels[0];
        eng::Text* label = toggle == "Music" ? p->musicState.get()
                           : toggle == "Sounds" ? p->soundsState.get()
                                                : p->hapticsState.get();
        return label ? label->text : "(no label)";
    }
    eng::AudioHandle Background() {
        game::SoundsContoller* sounds = game::SoundsContoller::Instance.get();
        for (const game::MusicData& m : sounds->musics)
            if (m.name == game::Musics::background) return m.audio;
        return {};
    }

    eng::ScopedLogCapture quiet;  // no GL context here: the schools compute on the CPU
    std::string save_;
    std::unique_ptr<testsupport::TestWorld> t;
};

TEST_F(Settings, MusicOffStopsTheMusicAtOnceAndStaysOffAfterARestart) {
    t->StepSeconds(1);
    eng::AudioHandle music = Background();
    ASSERT_TRUE(music.isPlaying());
    const int channel = music.channel();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(State("Music"), "ON");

    Click("SettingsButton");
    Click("SettingsMusic");
    EXPECT_EQ(Mix_Playing(channel), 0) << "within the click, no fade";
    EXPECT_EQ(music.channel(), -1);
    EXPECT_EQ(State("Music"), "OFF");
    EXPECT_EQ(SettingsStore::GetInt(Keys::MusicOff), 1);
    t->StepSeconds(2);  // the game keeps asking for its music
    EXPECT_EQ(Mix_Playing(-1), 0);

    // The next run opens on the start scene; its panel shows the same switch.
    Restart("Start");
    EXPECT_TRUE(AudioManager::IsMusicMuted());
    EXPECT_EQ(State("Music"), "OFF");
    EXPECT_EQ(State("Sounds"), "ON");
    eng::SceneManager::LoadSceneNow(t->world(), "Main");
    t->StepSeconds(3);
    ASSERT_TRUE(Background());
    EXPECT_EQ(Background().channel(), -1);
    EXPECT_EQ(Mix_Playing(-1), 0);

    Click("SettingsButton");
    Click("SettingsMusic");
    EXPECT_GE(Background().channel(), 0) << "on again in the click";
    EXPECT_EQ(SettingsStore::GetInt(Keys::MusicOff), 0);
}

// Switching bodies plays an effect and sends a light tick: with both
// switches off it does neither, and the close button hides the panel.
TEST_F(Settings, HapticsAndSoundsOffSendNoImpactAndPlayNoEffect) {
    eng::HapticsRecorder ticks;
    game::GameController* game = game::GameController::Instance.get();
    ASSERT_NE(game, nullptr);
    game->SwitchToShip();
    EXPECT_EQ(ticks.Count(HapticsImpact::Light), 1u);

    Click("SettingsButton");
    Click("SettingsHaptics");
    Click("SettingsSounds");
    EXPECT_EQ(State("Haptics"), "OFF");
    Click("SettingsClose");
    EXPECT_EQ(t->world().Find("SettingsPanel"), nullptr) << "closed";
    t->Step();
    const int heard = Mix_Playing(-1);
    ticks.Clear();
    game->SwitchToChracter();
    EXPECT_TRUE(ticks.calls().empty());
    EXPECT_LE(Mix_Playing(-1), heard) << "no effect took a channel";

    Restart("Main");
    EXPECT_TRUE(eng::Haptics::IsMuted());
    EXPECT_TRUE(AudioManager::AreSoundsMuted());
    EXPECT_FALSE(AudioManager::IsMusicMuted());
    game::GameController::Instance->SwitchToShip();
    EXPECT_TRUE(ticks.calls().empty());
    EXPECT_EQ(SettingsStore::GetInt(Keys::HapticsOff), 1);
    EXPECT_EQ(SettingsStore::GetInt(Keys::SoundsOff), 1);
}

}  // namespace
