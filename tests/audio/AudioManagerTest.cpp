/*
 * Exercises the audio manager against SDL's dummy driver, using small WAV tones written to a
 * temporary folder, and asks SDL_mixer directly whether the channels agree with what the handles
 * say. A clip is loaded by name, an entry is made from it with a prepare or play-new call, and
 * GetAudio turns the returned id into a handle that tests false once its entry is released. Fades
 * are driven by stepping Update with a chosen dt, so most tests need no real waiting; the one that
 * waits for a clip to end must sleep, because the driver mixes in real time. The last two tests
 * work without the fixture, since one needs a driver that fails to open and the other reads the
 * shipped sounds.
 */
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/ContentDir.h"
#include "platform/audio/AudioManager.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;
using eng::AudioClip;
using eng::AudioHandle;
using eng::AudioManager;

namespace {

// Shared by the tone writer and the check of the shipped files, so changing it alters both what is
// generated and what is demanded of the content.
constexpr int kRate = 22050;

// WAV numbers are little-endian, so the lowest byte goes first whatever the host's own order:
// 22050 is 0x5622 and is written as 22 56 00 00.
void WriteU32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void WriteU16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
}

// A 16-bit mono sine of the given length.
void WriteTone(const fs::path& path, float seconds) {
    // The cast drops a partial frame: 0.05 seconds is 1102.5 frames and gives 1102. The size
    // fields below are worked out from this same count, so they match the samples written.
    const uint32_t frames = static_cast<uint32_t>(seconds * kRate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk head: 4 bytes for WAVE, 24 for the format
    // chunk and 8 for the data chunk's head make 36, plus two bytes a frame. One second gives 36 +
    // 44100 = 44136.
    WriteU32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: format 1 (PCM), one channel, the rate, bytes per second,
    // bytes per frame and bits per sample, in that order.
    WriteU32(out, 16);
    WriteU16(out, 1);
    WriteU16(out, 1);
    WriteU32(out, kRate);
    WriteU32(out, kRate * 2);
    WriteU16(out, 2);
    WriteU16(out, 16);
    out.write("data", 4);
    WriteU32(out, frames * 2);
    // The peak of 8000 stays well inside the 16-bit limit of 32767. Each sample is cast to a
    // signed value first and then to unsigned, so the negative half of the wave keeps its two's
    // complement bits.
    for (uint32_t i = 0; i < frames; ++i)
        WriteU16(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(6.2831853 * 440.0 * i / kRate))));
}

// The suite shares one folder of generated clips, while each test opens the device in SetUp and
// closes it in TearDown, so no entry is carried from one test to the next. The folder outlives
// every test of the suite because the clips are read from it by name.
class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A folder for each run of the suite: clips are cached by folder and
        // name, and one that warned in an earlier run in this process
        // (--gtest_repeat) would come back from the cache without a word.
        static int run = 0;
        dir_ = fs::temp_directory_path() / ("audio_test_" + std::to_string(::getpid()) + "_" + std::to_string(++run));
        fs::create_directories(dir_);
        WriteTone(dir_ / "tone.wav", 1.0f);
        WriteTone(dir_ / "blip.wav", 0.05f);
        // Plain text under a .wav name, with no RIFF mark at its start, so loading it has to fail.
        // The temporary stream closes at the end of the statement, before a test can read the
        // file.
        std::ofstream(dir_ / "broken.wav") << "not a sound file";
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The folder must be set before Load, which looks names up in it. Asking for the chunk at
        // the end of SetUp makes sure the tone has decoded, so a test's timing never depends on a
        // decode still running.
        AudioClip::SetDirectory(dir_.string());
        AudioManager::Init(true);
        ASSERT_TRUE(AudioManager::IsInitialized());
        tone_ = AudioClip::Load("tone");
        ASSERT_NE(tone_->Chunk(), nullptr);
    }
    void TearDown() override { AudioManager::Shutdown(); }

    // Moves game time on without waiting: at the default dt, 60 frames are one second and 30 are
    // half a second. The sums in the fade tests rest on this.
    static void Step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) AudioManager::Update(dt);
    }
    // A volume of -1 makes Mix_Volume report the channel's level without changing it. The scale
    // runs from 0 to 128, so a volume of 0.8 reads as 102.
    static int MixerVolume(int channel) { return Mix_Volume(channel, -1); }

    static inline fs::path dir_;
    std::shared_ptr<AudioClip> tone_;
};

TEST_F(AudioTest, MusicFadesInAndOutOverItsTimesOnGameTime) {
    AudioHandle music = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 0.8f, true, false, 2.0f, 1.0f));
    ASSERT_TRUE(music);
    EXPECT_FALSE(music.isPlaying());

    music.Play();
    ASSERT_TRUE(music.isPlaying());
    const int channel = music.channel();
    // Play starts the fade from silence, before any Update. With two seconds to reach 0.8, 60
    // frames give 0.4, which is 51 on the mixer's scale (0.4 * 128 = 51.2).
    EXPECT_FLOAT_EQ(music.currentVolume(), 0.0f);
    Step(60);
    EXPECT_NEAR(music.currentVolume(), 0.4f, 0.01f);
    EXPECT_NEAR(MixerVolume(channel), 51, 1);
    Step(60);
    EXPECT_FLOAT_EQ(music.currentVolume(), 0.8f);
    EXPECT_EQ(MixerVolume(channel), 102);

    // The fade-out takes one second, so 30 frames bring 0.8 down to 0.4 and the entry still counts
    // as playing. Only when the next 30 reach zero does it stop and free the mixer channel.
    music.Stop();
    Step(30);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.currentVolume(), 0.4f, 0.01f);
    Step(30);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FLOAT_EQ(music.currentVolume(), 0.0f);
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_TRUE(music) << "a prepared entry stays after it stops";
}

TEST_F(AudioTest, PausedGameHoldsFades) {
    AudioHandle music = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 1.0f, true, false, 2.0f, 1.0f));
    music.Play();
    Step(60);
    AudioManager::PauseAll();
    EXPECT_TRUE(Mix_Paused(music.channel()));
    // Two seconds of updates would finish the fade if they counted. The volume has to stay at the
    // 0.5 reached before the pause, and the 60 frames after resuming supply the missing half.
    Step(120);
    EXPECT_NEAR(music.currentVolume(), 0.5f, 0.01f);
    AudioManager::ResumeAll();
    EXPECT_FALSE(Mix_Paused(music.channel()));
    Step(60);
    EXPECT_FLOAT_EQ(music.currentVolume(), 1.0f);
}

// The device has just opened here (each test runs in its own process under
// ctest), so this pause lands in the mixer's first millisecond.
TEST_F(AudioTest, PauseRightAfterTheDeviceOpensTakes) {
    AudioHandle sound = AudioManager::GetAudio(AudioManager::PrepareSound(tone_, 1.0f, true, nullptr));
    sound.Play();
    // No Update runs between Play and PauseAll, so the pause has to reach the mixer channel by
    // itself rather than on a later frame.
    AudioManager::PauseAll();
    EXPECT_TRUE(Mix_Paused(sound.channel()));
    AudioManager::ResumeAll();
    EXPECT_FALSE(Mix_Paused(sound.channel()));
}

TEST_F(AudioTest, PlayRequestWhilePlayingContinuesTheEntry) {
    AudioHandle music = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 1.0f, true, false, 2.0f, 1.0f));
    music.Play();
    Step(60);
    const int channel = music.channel();
    // A restart would show as a new channel or as a volume back at 0. Keeping both lets game code
    // ask for its music every frame without cutting it.
    music.Play();
    EXPECT_EQ(music.channel(), channel);
    EXPECT_NEAR(music.currentVolume(), 0.5f, 0.01f);
    Step(60);
    EXPECT_FLOAT_EQ(music.currentVolume(), 1.0f);

    // Asked to play again while fading out: the same sound turns back up from
    // where the fade got to.
    music.Stop();
    // Half of the one-second fade-out leaves 0.5. The new Play climbs from there at the fade-in's
    // rate, so 30 frames of a two-second fade add 0.25 and reach 0.75.
    Step(30);
    music.Play();
    EXPECT_EQ(music.channel(), channel);
    EXPECT_NEAR(music.currentVolume(), 0.5f, 0.01f);
    Step(30);
    EXPECT_NEAR(music.currentVolume(), 0.75f, 0.01f);

    AudioHandle loop = AudioManager::GetAudio(AudioManager::PrepareSound(tone_, 1.0f, true));
    loop.Play();
    const int loopChannel = loop.channel();
    for (int frame = 0; frame < 10; ++frame) {
        loop.Play();
        AudioManager::Update(1.0f / 60.0f);
    }
    EXPECT_EQ(loop.channel(), loopChannel);
    EXPECT_TRUE(Mix_Playing(loopChannel));
}

TEST_F(AudioTest, NewSoundsOverlapAndAreReleasedWhenTheyEnd) {
    auto blip = AudioClip::Load("blip");
    AudioHandle first = AudioManager::GetAudio(AudioManager::PlayNewSound(blip, 1.0f, false));
    AudioHandle second = AudioManager::GetAudio(AudioManager::PlayNewSound(blip, 1.0f, false));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Both entries come from one clip, so the difference lies in the entries and their channels;
    // that is what lets a short sound overlap itself.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
    EXPECT_NE(first.channel(), second.channel());
    EXPECT_TRUE(Mix_Playing(first.channel()));
    EXPECT_TRUE(Mix_Playing(second.channel()));

    // The dummy driver mixes in real time; a 50 ms clip ends well within this.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Update is what notices an ended channel and releases its entry, so sleeping alone would
    // never turn the handles false. The deadline makes a sound that never ends a failed check
    // instead of a hang.
    while ((first || second) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        AudioManager::Update(0.01f);
    }
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(AudioManager::EntryCount(), 0);
}

TEST_F(AudioTest, PreparedEntriesOfOneClipAreSeparateAndSoundsStopAtOnce) {
    // Load hands back the cached clip for a name it already knows, so the two entries below really
    // share one clip and still keep their own volume, channel and playing state.
    EXPECT_EQ(AudioClip::Load("tone"), tone_);
    AudioHandle a = AudioManager::GetAudio(AudioManager::PrepareSound(tone_, 1.0f, true));
    AudioHandle b = AudioManager::GetAudio(AudioManager::PrepareSound(tone_, 0.5f, true));
    ASSERT_NE(a, b);
    a.Play();
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    b.Play();
    EXPECT_NE(a.channel(), b.channel());
    EXPECT_FLOAT_EQ(b.currentVolume(), 0.5f);

    const int channel = a.channel();
    // Nothing is stepped between Stop and the checks, so a sound must leave its channel within the
    // call itself. The channel number is saved first so that the mixer can still be asked about it
    // afterwards.
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.currentVolume(), 0.0f);
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_TRUE(b.isPlaying());

    // Music without a fade-out stops at once as well.
    AudioHandle music = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 1.0f, true, false, 0.0f, 0.0f));
    music.Play();
    EXPECT_FLOAT_EQ(music.currentVolume(), 1.0f);
    music.Stop();
    EXPECT_FALSE(music.isPlaying());

    // An id that was never handed out gives a handle that tests false. Play and Stop on it must do
    // nothing, so callers need not check a handle before each call.
    AudioHandle unknown = AudioManager::GetAudio(99999);
    EXPECT_FALSE(unknown);
    unknown.Play();
    unknown.Stop();
    EXPECT_FALSE(unknown.isPlaying());
}

// Clips decode on threads of their own once loaded. Closing the device with
// decodes in flight collects them (no chunk outlives its device), and the
// next device decodes them again.
TEST_F(AudioTest, ClipsStillDecodingWhenTheDeviceClosesDecodeAgainOnTheNextOne) {
    // Three seconds of tone make the decode longer than the other clips', and Shutdown follows
    // Load directly so that it is likely to be still running.
    WriteTone(dir_ / "long.wav", 3.0f);
    auto clip = AudioClip::Load("long");
    AudioManager::Shutdown();
    EXPECT_EQ(clip->Chunk(), nullptr);
    EXPECT_EQ(clip->length(), 0.0f);

    AudioManager::Init(true);
    ASSERT_TRUE(AudioManager::IsInitialized());
    // The same clip object is asked again after the new Init, without another Load. It has to give
    // a chunk once more, so clips held by the game survive a device being closed and reopened.
    ASSERT_NE(clip->Chunk(), nullptr);
    EXPECT_NEAR(clip->length(), 3.0f, 0.01f);
    AudioHandle sound = AudioManager::GetAudio(AudioManager::PlayNewSound(clip, 1.0f, true));
    EXPECT_TRUE(sound.isPlaying());
    sound.Stop();
}

// A file with a sound's header whose body does not decode is only found out
// by the decode: one warning at its first use, then silence.
TEST_F(AudioTest, AClipWithASoundHeaderThatDoesNotDecodeWarnsOnceAtFirstUse) {
    std::ofstream(dir_ / "cut.wav", std::ios::binary) << "RIFF\x24\x00\x00\x00WAVEfmt cut short";
    eng::ScopedLogCapture log;
    auto cut = AudioClip::Load("cut");
    EXPECT_EQ(cut->Chunk(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, (dir_ / "cut.wav").string()));
    EXPECT_FALSE(AudioManager::GetAudio(AudioManager::PlayNewSound(cut, 1.0f, false)));
    // The one warning covers the load, the request for the chunk and the attempt to play, so the
    // failure is remembered rather than reported at each use.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u);
}

TEST_F(AudioTest, MissingOrBrokenClipWarnsOnceAndStaysSilent) {
    eng::ScopedLogCapture log;
    auto missing = AudioClip::Load("no_such_sound");
    EXPECT_TRUE(missing->IsMissing());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, (dir_ / "no_such_sound.wav").string()));
    // The second Load returns the same object and adds no warning, which the count of two below
    // relies on: one for the missing file and one for the broken one.
    EXPECT_EQ(AudioClip::Load("no_such_sound"), missing);

    auto broken = AudioClip::Load("broken");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, (dir_ / "broken.wav").string()));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2u);

    // The empty pointer stands beside the two bad clips because a caller may have no clip at all.
    // For each of them a prepared entry exists but never plays, a new sound keeps no entry, and
    // nothing more is logged.
    for (const auto& clip : {missing, broken, std::shared_ptr<AudioClip>()}) {
        AudioHandle music = AudioManager::GetAudio(AudioManager::PrepareMusic(clip, 1.0f, true, false, 1.0f, 1.0f));
        ASSERT_TRUE(music);
        music.Play();
        Step(2);
        EXPECT_FALSE(music.isPlaying());
        music.Stop();
        EXPECT_FALSE(AudioManager::GetAudio(AudioManager::PlayNewSound(clip, 1.0f, false)));
    }
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2u);
}

TEST_F(AudioTest, SceneUnloadKeepsPersistentMusicAndStopsTheRest) {
    AudioHandle kept = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 1.0f, true, true, 0.0f, 1.0f));
    AudioHandle fading = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 1.0f, true, false, 0.0f, 0.5f));
    AudioHandle sound = AudioManager::GetAudio(AudioManager::PrepareSound(tone_, 1.0f, true));
    AudioHandle idle = AudioManager::GetAudio(AudioManager::PrepareSound(tone_, 1.0f, false));
    AudioHandle keptIdle = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 1.0f, true, true, 0.0f, 0.0f));
    kept.Play();
    fading.Play();
    sound.Play();
    const int soundChannel = sound.channel();

    // Unloading releases non-persistent sounds at once, played or not, but lets non-persistent
    // music finish its fade-out. Here that takes half a second, so the entry is gone after 30
    // frames.
    AudioManager::OnSceneUnloaded();
    EXPECT_FALSE(sound);
    EXPECT_EQ(Mix_Playing(soundChannel), 0);
    EXPECT_FALSE(idle);
    EXPECT_TRUE(fading.isPlaying());
    Step(30);
    EXPECT_FALSE(fading);

    EXPECT_TRUE(kept.isPlaying());
    EXPECT_FLOAT_EQ(kept.currentVolume(), 1.0f);
    EXPECT_TRUE(keptIdle);
    // The two left are the persistent entries, one playing and one never started: persistence goes
    // with the entry, not with whether it is heard.
    EXPECT_EQ(AudioManager::EntryCount(), 2);
}

// The player's switches: a muted group gives up its channels at once and
// keeps its loops waiting, the other group plays on, and a loop comes back
// when its group does.
TEST_F(AudioTest, MutingMusicSilencesItAtOnceAndLeavesSoundsPlaying) {
    AudioHandle music = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 0.5f, true, true, 0.0f, 1.0f));
    AudioHandle loop = AudioManager::GetAudio(AudioManager::PrepareSound(tone_, 1.0f, true));
    music.Play();
    loop.Play();
    const int channel = music.channel();
    ASSERT_GE(channel, 0);

    AudioManager::SetMusicMuted(true);
    // A channel of -1 means the entry holds none, while isPlaying still reports that it was asked
    // for. Code that passes channel() on to the mixer must allow for this, since the mixer takes
    // -1 to mean all channels.
    EXPECT_EQ(music.channel(), -1);
    EXPECT_EQ(Mix_Playing(channel), 0) << "stopped in the same call, not faded";
    EXPECT_FLOAT_EQ(music.currentVolume(), 0.0f);
    EXPECT_TRUE(music.isPlaying()) << "still asked for";
    EXPECT_TRUE(Mix_Playing(loop.channel()));
    music.Play();  // the game asks again every frame
    Step(30);
    EXPECT_EQ(music.channel(), -1);

    AudioManager::SetMusicMuted(false);
    // The channel comes back within the unmute call, with no Step between. There is no fade-in, so
    // the level is at once 0.5 * 128 = 64.
    ASSERT_GE(music.channel(), 0);
    EXPECT_TRUE(Mix_Playing(music.channel()));
    EXPECT_EQ(MixerVolume(music.channel()), 64);
}

TEST_F(AudioTest, MusicAskedForWhileMutedNeverTakesAChannelUntilUnmuted) {
    AudioManager::SetMusicMuted(true);
    AudioHandle music = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 1.0f, true, true, 2.0f, 1.0f));
    music.Play();
    Step(60);
    EXPECT_EQ(music.channel(), -1);
    // Given -1, Mix_Playing counts the playing channels of the whole mixer, so zero shows that no
    // channel at all was taken.
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Fades go on unheard, so unmuting joins the music where it would be.
    AudioManager::SetMusicMuted(false);
    EXPECT_NEAR(music.currentVolume(), 0.5f, 0.01f);
    // A stop while muted ends the fade-out unheard.
    AudioManager::SetMusicMuted(true);
    music.Stop();
    AudioManager::SetMusicMuted(false);
    // The entry has a one-second fade-out and no frame was stepped, so a stop while muted must
    // finish in the call and leave nothing for the unmute to bring back.
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, MutedSoundsDoNotPlayAndOneShotsAreNotKept) {
    AudioHandle blip = AudioManager::GetAudio(AudioManager::PrepareSound(tone_, 1.0f, false));
    blip.Play();
    ASSERT_TRUE(blip.isPlaying());
    AudioManager::SetSoundsMuted(true);
    EXPECT_FALSE(blip.isPlaying()) << "a single shot cut off is over";
    blip.Play();
    EXPECT_FALSE(blip.isPlaying());
    AudioHandle shot = AudioManager::GetAudio(AudioManager::PlayNewSound(tone_, 1.0f, false));
    EXPECT_FALSE(shot) << "released at once";
    AudioHandle music = AudioManager::GetAudio(AudioManager::PrepareMusic(tone_, 1.0f, true, false, 0.0f, 0.0f));
    music.Play();
    EXPECT_GE(music.channel(), 0) << "music is the other switch";
    // One busy channel in the whole mixer accounts for the music alone, so neither the cut-off
    // shot nor the refused one has left a channel running.
    EXPECT_EQ(Mix_Playing(-1), 1);

    AudioManager::SetSoundsMuted(false);
    EXPECT_FALSE(blip.isPlaying()) << "nothing replays what was missed";
    AudioManager::SetMusicMuted(true);
    AudioManager::Shutdown();
    AudioManager::Init(true);
    EXPECT_FALSE(AudioManager::IsMusicMuted() || AudioManager::AreSoundsMuted()) << "each run starts unmuted";
}

TEST_F(AudioTest, ChannelsGrowWhenAllAreBusy) {
    const int first = AudioManager::ChannelCount();
    std::set<int> channels;
    std::vector<AudioHandle> loops;
    // Looping sounds never end by themselves, so every channel stays taken and the last eight
    // requests can only be met by adding channels. The set then shows that no two loops share one
    // and that none was left with -1.
    for (int i = 0; i < first + 8; ++i) {
        loops.push_back(AudioManager::GetAudio(AudioManager::PlayNewSound(tone_, 1.0f, true)));
        channels.insert(loops.back().channel());
    }
    EXPECT_GT(AudioManager::ChannelCount(), first);
    EXPECT_EQ(channels.size(), loops.size());
    EXPECT_EQ(channels.count(-1), 0u);
    for (const AudioHandle& loop : loops) EXPECT_TRUE(Mix_Playing(loop.channel()));

    // A looping one-shot lasts until it is stopped, then it is released.
    loops.front().Stop();
    EXPECT_FALSE(loops.front());
}

TEST(AudioDevice, DeviceThatDoesNotOpenFallsBackToTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    eng::ScopedLogCapture log;
    // The driver name is read from the environment when the device opens, so the bad name must be
    // set before this call. It is set back straight after, so that a failed check cannot leave it
    // for later tests.
    AudioManager::Init(false);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(AudioManager::IsInitialized());
    EXPECT_STREQ(AudioManager::DriverName(), "dummy");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "no sound device"));
    AudioManager::Shutdown();
    EXPECT_FALSE(AudioManager::IsInitialized());
}

// The committed sounds: every clip the game's tables name decodes, and each
// file is the small mono 16-bit 22050 Hz format the generator writes.
TEST(AudioContent, ShippedSoundsDecode) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioClip::SetDirectory(std::string(FISHING_CONTENT_DIR) + "/sounds");
    AudioManager::Init(true);
    const char* names[] = {"chimes",           "upgrade_jingle",  "coins",          "splash",          "whoosh",
                           "background_music", "island_ambience", "footsteps_loop", "boat_engine_loop"};
    for (const char* name : names) {
        auto clip = AudioClip::Load(name);
        EXPECT_FALSE(clip->IsMissing()) << name;
        EXPECT_GT(clip->length(), 0.3f) << name;
        // The file is read directly, because a decoded chunk is in the device's format and would
        // not show the file's own. Bytes 0 to 35 reach just past the bits-per-sample field of a
        // plain WAV header.
        std::ifstream in(clip->path(), std::ios::binary);
        char header[36] = {};
        in.read(header, sizeof header);
        // Casting to unsigned bytes stops values of 0x80 and above from turning negative and
        // spoiling the joined number. The rate is built from two halves: 22050 is 0x5622 at offset
        // 24 and 0 at offset 26.
        auto u16 = [&](int at) { return static_cast<uint8_t>(header[at]) | static_cast<uint8_t>(header[at + 1]) << 8; };
        EXPECT_EQ(u16(22), 1) << name << " channels";
        EXPECT_EQ(u16(24) | u16(26) << 16, kRate) << name << " rate";
        EXPECT_EQ(u16(34), 16) << name << " bits";
    }
    AudioManager::Shutdown();
}

}  // namespace
