/*
 * Checks how SoundsContoller turns one key into playback on the rows that carry it. The fixture
 * fills the rows and steps the world once, so the tests start with prepared audio entries. They
 * then compare AudioManager::EntryCount() with a baseline taken after that step, which tells reuse
 * of an entry from creation of a new one.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/SoundsContoller.h"
#include "platform/audio/AudioManager.h"

using eng::AudioManager;
using game::Musics;
using game::Sounds;
using game::SoundsContoller;

namespace {

class SoundsContollerTest : public ::testing::Test {
protected:
    void SetUp() override { AudioManager::Init(true); }
    // The test framework calls this before it destroys the fixture, so the world in t still exists
    // while audio shuts down.
    void TearDown() override { AudioManager::Shutdown(); }

    SoundsContoller* Make() {
        auto* s = t.Add<SoundsContoller>(t.Create("sounds"));
        // Rows must be filled before the step below, which prepares them. Rows 0 and 2 share a key
        // on purpose, while row 1 differs to show that other keys stay silent.
        s->sounds.resize(3);
        s->sounds[0].name = Sounds::selling;
        s->sounds[0].clip = "coins";
        s->sounds[1].name = Sounds::upgrade;
        s->sounds[1].clip = "upgrade_jingle";
        s->sounds[2].name = Sounds::selling;
        s->sounds[2].clip = "chimes";
        s->musics.resize(2);
        s->musics[0].name = Musics::walking;
        s->musics[0].clip = "footsteps_loop";
        s->musics[0].loop = true;
        s->musics[1].name = Musics::boatMoving;
        s->musics[1].clip = "boat_engine_loop";
        s->musics[1].loop = true;
        t.Step();  // prepares the entries
        return s;
    }

    testsupport::TestWorld t;
};

}  // namespace

TEST_F(SoundsContollerTest, EveryRowOfAKeyPlaysOnOneRequest) {
    SoundsContoller* s = Make();
    ASSERT_TRUE(s->sounds[0].audio);
    const int entries = AudioManager::EntryCount();

    s->PlaySound(Sounds::selling);
    EXPECT_TRUE(s->sounds[0].audio.isPlaying());
    EXPECT_TRUE(s->sounds[2].audio.isPlaying());
    EXPECT_FALSE(s->sounds[1].audio.isPlaying());
    s->PlaySound(Sounds::selling);
    EXPECT_EQ(AudioManager::EntryCount(), entries) << "the same prepared entries, no new ones";

    s->StopSound(Sounds::selling);
    EXPECT_FALSE(s->sounds[0].audio.isPlaying());
    EXPECT_FALSE(s->sounds[2].audio.isPlaying());

    s->PlayMusic(Musics::boatMoving);
    EXPECT_TRUE(s->musics[1].audio.isPlaying());
    EXPECT_FALSE(s->musics[0].audio.isPlaying());
    s->StopMusic(Musics::boatMoving);  // no fade-out: stops at once
    EXPECT_FALSE(s->musics[1].audio.isPlaying());

    s->PlayMusic(Musics::background);  // no row: nothing happens
    EXPECT_EQ(AudioManager::EntryCount(), entries);
}

TEST_F(SoundsContollerTest, PlayeNewSoundOverlapsInsteadOfRestarting) {
    SoundsContoller* s = Make();
    const int entries = AudioManager::EntryCount();
    s->PlayeNewSound(Sounds::upgrade, nullptr);
    s->PlayeNewSound(Sounds::upgrade, nullptr);
    // One row matches the key, so two calls add 1 + 1 = 2 entries to the baseline.
    EXPECT_EQ(AudioManager::EntryCount(), entries + 2);
    EXPECT_GE(AudioManager::ChannelCount(), 2) << "two sounds at once";
    EXPECT_FALSE(s->sounds[1].audio.isPlaying()) << "the prepared entry is left alone";
}
