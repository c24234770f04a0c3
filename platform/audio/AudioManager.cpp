#include "platform/audio/AudioManager.h"

// Design notes.
//
// Every entry that plays owns one mixer channel for as long as it is audible;
// entries that wait (prepared, stopped) own none, so a scene may prepare far
// more entries than there are channels. The music API of the mixer is a
// single stream, so music loops are chunks on channels like the effects.
//
// Fades are ours, not the mixer's: the mixer fades on wall-clock time inside
// the audio thread, which would make fixed-step runs differ from run to run
// and would keep fading while the game is paused. Update advances a level
// 0..1 per entry and writes level x volume with Mix_Volume.
//
// The mixer reports a channel that ends on its audio thread. That callback
// only raises a per-channel atomic flag; Update (and Play, so a request right
// after a natural end restarts the sound) turns raised flags into stopped
// entries on the main thread. The flags live in a fixed array sized for the
// most channels ever allocated, so growing the channel count never moves
// memory the audio thread may be writing. Halting a channel ourselves calls
// the callback synchronously, which is why a halt clears the flag it raised.
//
// Closing the device joins SDL's audio thread, which first sleeps out the
// buffer it is on and then two more buffers to let the sound drain: some 50
// to 70 ms at our buffer size, on every driver. Quitting should not wait for
// that, so Shutdown silences every channel and hands the close to a thread of
// its own. The process may end before that thread does (the system closes the
// device then); a later Init waits for it and finishes the tear-down (the
// mixer and SDL's audio subsystem share SDL's init counts with video and
// events, so only the main thread touches those).

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/threads/Threads.h"

namespace eng {

namespace {

constexpr int kFirstChannelCount = 32;
constexpr int kMaxChannelCount = 256;
// Fades within this of their end are done; keeps float steps that sum to
// 0.9999999 from leaving a fade one frame short of full.
constexpr double kFadeEpsilon = 1e-4;

std::array<std::atomic<bool>, kMaxChannelCount> gChannelFinished{};

void OnChannelFinished(int channel) {
    if (channel >= 0 && channel < kMaxChannelCount) gChannelFinished[channel].store(true, std::memory_order_release);
}

enum class Phase { Stopped, FadingIn, Playing, FadingOut };

struct Entry {
    int id = 0;
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool music = false;
    bool persist = false;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    // Released once it stops: one-shots, and entries of an unloaded scene.
    bool releaseWhenStopped = false;

    Phase phase = Phase::Stopped;
    double level = 0.0;
    int channel = -1;
};

struct State {
    bool initialized = false;
    bool paused = false;
    bool musicMuted = false;
    bool soundsMuted = false;
    bool warnedNoChannel = false;
    int nextId = 1;
    std::map<int, Entry> entries;
    // The entry id on each allocated channel, 0 when free.
    std::vector<int> channelOwner;
};

State& S() {
    static State state;
    return state;
}

// The close running on its own thread. Never freed: that thread may still be
// inside SDL when the process exits and the statics are torn down.
struct DeviceCloser {
    std::mutex mutex;
    std::condition_variable done;
    bool closing = false;
    // The device is closed but the mixer and SDL's audio subsystem still
    // count as initialised (the main thread ends them before the next open).
    bool quitOwed = false;
};

DeviceCloser& Closer() {
    static DeviceCloser* closer = new DeviceCloser;
    return *closer;
}

void CloseDeviceInBackground() {
    DeviceCloser& c = Closer();
    {
        std::lock_guard lock(c.mutex);
        c.closing = true;
        c.quitOwed = true;
    }
    auto close = [&c] {
        Mix_CloseAudio();
        std::lock_guard lock(c.mutex);
        c.closing = false;
        c.done.notify_all();
    };
    // Without threads (the browser, whose audio has no thread to join) it
    // closes in place.
    if (Threads::Available())
        std::thread(close).detach();
    else
        close();
}

// Waits for a close still running, then ends the mixer and SDL's audio
// subsystem on this (the main) thread.
void FinishClose() {
    DeviceCloser& c = Closer();
    std::unique_lock lock(c.mutex);
    c.done.wait(lock, [&] { return !c.closing; });
    if (!c.quitOwed) return;
    c.quitOwed = false;
    lock.unlock();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

Entry* Find(int id) {
    auto& entries = S().entries;
    auto it = entries.find(id);
    return it == entries.end() ? nullptr : &it->second;
}

bool Muted(const Entry& e) { return e.music ? S().musicMuted : S().soundsMuted; }

float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void ApplyVolume(const Entry& e) {
    if (e.channel < 0) return;
    const double v = std::clamp(e.level, 0.0, 1.0) * e.volume * MIX_MAX_VOLUME;
    Mix_Volume(e.channel, static_cast<int>(std::lround(v)));
}

void FreeChannel(Entry& e) {
    State& s = S();
    if (e.channel >= 0 && e.channel < static_cast<int>(s.channelOwner.size())) s.channelOwner[e.channel] = 0;
    e.channel = -1;
    e.phase = Phase::Stopped;
    e.level = 0.0;
}

void Halt(Entry& e) {
    if (e.channel >= 0) {
        Mix_HaltChannel(e.channel);
        gChannelFinished[e.channel].store(false, std::memory_order_relaxed);
    }
    FreeChannel(e);
}

int AcquireChannel() {
    State& s = S();
    const int count = static_cast<int>(s.channelOwner.size());
    for (int ch = 0; ch < count; ++ch)
        if (s.channelOwner[ch] == 0 && !Mix_Playing(ch)) return ch;
    if (count >= kMaxChannelCount) return -1;
    const int grown = std::min(std::max(count * 2, kFirstChannelCount), kMaxChannelCount);
    Mix_AllocateChannels(grown);
    s.channelOwner.resize(grown, 0);
    return count;
}

// The mixer marks a channel paused with the tick count of the moment and reads
// a count of 0 as "not paused", so a pause in SDL's first millisecond (or in
// the one where the 32-bit count wraps) would not take. Waiting out that
// millisecond costs at most 1 ms, and only then.
void PauseChannels(int which) {
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(which);
}

// Starts a stopped entry; false when it cannot be heard (no device, no clip,
// no channel) and so stays stopped.
// Gives a playing entry that holds no channel (a muted loop coming back)
// one, at the level its fade has reached.
bool Voice(Entry& e) {
    State& s = S();
    if (!s.initialized) return false;
    Mix_Chunk* chunk = e.clip ? e.clip->Chunk() : nullptr;
    if (!chunk) return false;
    const int ch = AcquireChannel();
    if (ch < 0) return false;
    gChannelFinished[ch].store(false, std::memory_order_relaxed);
    e.channel = ch;
    ApplyVolume(e);
    if (Mix_PlayChannel(ch, chunk, e.loop ? -1 : 0) < 0) {
        e.channel = -1;
        return false;
    }
    if (s.paused) PauseChannels(ch);
    s.channelOwner[ch] = e.id;
    return true;
}

bool Start(Entry& e) {
    State& s = S();
    if (!s.initialized || !e.clip) return false;
    Mix_Chunk* chunk = e.clip->Chunk();
    if (!chunk) return false;
    if (Muted(e)) {
        // A loop waits, silent, for the group to come back; a single shot
        // would be over before anyone could hear it.
        if (!e.loop) return false;
        e.level = (e.music && e.fadeIn > 0.0f) ? 0.0 : 1.0;
        e.phase = e.level < 1.0 ? Phase::FadingIn : Phase::Playing;
        return true;
    }
    const int ch = AcquireChannel();
    if (ch < 0) {
        if (!s.warnedNoChannel) {
            s.warnedNoChannel = true;
            Log::Warning("Audio: all " + std::to_string(kMaxChannelCount) + " channels are busy; '" + e.clip->name() +
                         "' is not played");
        }
        return false;
    }
    gChannelFinished[ch].store(false, std::memory_order_relaxed);
    e.channel = ch;
    e.level = (e.music && e.fadeIn > 0.0f) ? 0.0 : 1.0;
    ApplyVolume(e);
    if (Mix_PlayChannel(ch, chunk, e.loop ? -1 : 0) < 0) {
        Log::Warning("Audio: '" + e.clip->name() + "' could not start: " + Mix_GetError());
        FreeChannel(e);
        return false;
    }
    if (s.paused) PauseChannels(ch);
    s.channelOwner[ch] = e.id;
    e.phase = e.level < 1.0 ? Phase::FadingIn : Phase::Playing;
    return true;
}

void ReleaseIfDone(int id) {
    Entry* e = Find(id);
    if (e && e->phase == Phase::Stopped && e->releaseWhenStopped) S().entries.erase(id);
}

// Turns channels the mixer reported as ended into stopped entries.
void CollectFinished() {
    State& s = S();
    for (int ch = 0; ch < static_cast<int>(s.channelOwner.size()); ++ch) {
        const int owner = s.channelOwner[ch];
        if (owner == 0 || !gChannelFinished[ch].exchange(false, std::memory_order_acquire)) continue;
        if (Entry* e = Find(owner)) {
            FreeChannel(*e);
            ReleaseIfDone(owner);
        } else {
            s.channelOwner[ch] = 0;
        }
    }
}

void StopEntry(Entry& e) {
    if (e.phase == Phase::Stopped || e.phase == Phase::FadingOut) return;
    if (e.music && e.fadeOut > 0.0f) {
        e.phase = Phase::FadingOut;
        return;
    }
    Halt(e);
}

int AddEntry(Entry e) {
    State& s = S();
    e.id = s.nextId++;
    const int id = e.id;
    s.entries.emplace(id, std::move(e));
    return id;
}

// ALSA reports each step of a failed open on stderr through its own error
// handler, a dozen lines on a machine without a sound card, before SDL gives
// up on it. The warning below says it in one line, so ALSA's handler is
// replaced by a silent one. The library is looked up at run time (SDL loads
// it that way too, and the same copy): nothing to do where it is absent.
#if defined(__EMSCRIPTEN__)
// The browser's audio is Web Audio: no ALSA, and no dlopen.
void QuietAlsa() {}
#else
void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaHandler);
    // Kept loaded for the process: the handler must outlive SDL's use of it.
}
#endif

// The page's side of the Web Audio context SDL made (web/audio.js): it
// starts the context on the player's first tap or key, and suspends it while
// the game is paused, so a hidden tab spends nothing on mixing silence.
#if defined(__EMSCRIPTEN__)
void TellPageOpened(bool paused) {
    EM_ASM({
        if (Module.fishingAudioOpened) Module.fishingAudioOpened($0);
    }, paused);
}
void TellPagePaused(bool paused) {
    EM_ASM({
        if (Module.fishingAudioPaused) Module.fishingAudioPaused($0);
    }, paused);
}
#else
void TellPageOpened(bool) {}
void TellPagePaused(bool) {}
#endif

bool TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

void AudioManager::Init(bool headless) {
    State& s = S();
    if (s.initialized) return;
    FinishClose();
    // A normal-priority hint: an explicit SDL_AUDIODRIVER in the environment
    // (the disk writer a test measures) still wins.
    // The dummy driver mixes on an audio thread of SDL's: without threads (the
    // browser, whose Web Audio calls back on the page's own thread) the
    // browser's driver serves headless runs too.
    if (headless && Threads::Available()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_NORMAL);
    Mix_Init(MIX_INIT_OGG);
    QuietAlsa();
    if (!TryOpen()) {
        Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!TryOpen()) {
            Log::Warning(std::string("Audio: the dummy driver did not open either (") + SDL_GetError() +
                         "); sound is off");
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            Mix_Quit();
            return;
        }
    }
    // SDL picks its sample converters on first use, without a lock: have it
    // pick them here, before clips decode on threads of their own.
    SDL_AudioCVT cvt;
    (void)SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, 1, 22050, MIX_DEFAULT_FORMAT, 2, MIX_DEFAULT_FREQUENCY);
    for (auto& flag : gChannelFinished) flag.store(false, std::memory_order_relaxed);
    Mix_ChannelFinished(OnChannelFinished);
    Mix_AllocateChannels(kFirstChannelCount);
    s.channelOwner.assign(kFirstChannelCount, 0);
    s.initialized = true;
    s.warnedNoChannel = false;
    TellPageOpened(s.paused);
}

namespace {
void SetGroupMuted(bool music, bool muted) {
    State& s = S();
    bool& flag = music ? s.musicMuted : s.soundsMuted;
    if (flag == muted) return;
    flag = muted;
    std::vector<int> ended;
    for (auto& [id, e] : s.entries) {
        if (e.music != music || e.phase == Phase::Stopped) continue;
        if (muted) {
            if (e.channel < 0) continue;
            Mix_HaltChannel(e.channel);
            gChannelFinished[e.channel].store(false, std::memory_order_relaxed);
            s.channelOwner[e.channel] = 0;
            e.channel = -1;
            if (!e.loop) {
                FreeChannel(e);
                ended.push_back(id);
            }
        } else if (e.channel < 0) {
            // A loop that was fading out while muted has nothing left to say.
            if (e.phase == Phase::FadingOut || !Voice(e)) {
                FreeChannel(e);
                ended.push_back(id);
            }
        }
    }
    for (int id : ended) ReleaseIfDone(id);
}
}  // namespace

void AudioManager::SetMusicMuted(bool muted) { SetGroupMuted(true, muted); }
void AudioManager::SetSoundsMuted(bool muted) { SetGroupMuted(false, muted); }
bool AudioManager::IsMusicMuted() { return S().musicMuted; }
bool AudioManager::AreSoundsMuted() { return S().soundsMuted; }

void AudioManager::Shutdown() {
    State& s = S();
    s.musicMuted = false;
    s.soundsMuted = false;
    if (s.initialized) {
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
    }
    s.entries.clear();
    s.channelOwner.clear();
    if (!s.initialized) return;
    AudioClip::ReleaseAll();
    // Every channel is halted, so the device plays silence until it closes.
    s.initialized = false;
    s.paused = false;
    CloseDeviceInBackground();
}

bool AudioManager::IsInitialized() { return S().initialized; }

const char* AudioManager::DriverName() {
    if (!S().initialized) return "";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

int AudioManager::PrepareSound(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, GameObject*) {
    Entry e;
    e.clip = clip;
    e.volume = Clamp01(volume);
    e.loop = loop;
    return AddEntry(std::move(e));
}

int AudioManager::PrepareMusic(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, bool persist,
                               float fadeInSeconds, float fadeOutSeconds) {
    Entry e;
    e.clip = clip;
    e.volume = Clamp01(volume);
    e.loop = loop;
    e.music = true;
    e.persist = persist;
    e.fadeIn = std::isfinite(fadeInSeconds) ? std::max(0.0f, fadeInSeconds) : 0.0f;
    e.fadeOut = std::isfinite(fadeOutSeconds) ? std::max(0.0f, fadeOutSeconds) : 0.0f;
    return AddEntry(std::move(e));
}

AudioHandle AudioManager::GetAudio(int id) { return Find(id) ? AudioHandle(id) : AudioHandle(); }

int AudioManager::PlayNewSound(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, GameObject* source) {
    const int id = PrepareSound(clip, volume, loop, source);
    Entry& e = *Find(id);
    e.releaseWhenStopped = true;
    Start(e);
    ReleaseIfDone(id);
    return id;
}

void AudioManager::PauseAll() {
    State& s = S();
    if (s.paused) return;
    s.paused = true;
    if (s.initialized) PauseChannels(-1);
    TellPagePaused(true);
}

void AudioManager::ResumeAll() {
    State& s = S();
    if (!s.paused) return;
    s.paused = false;
    if (s.initialized) Mix_Resume(-1);
    TellPagePaused(false);
}

bool AudioManager::IsPaused() { return S().paused; }

void AudioManager::Update(float dt) {
    State& s = S();
    if (!s.initialized) return;
    CollectFinished();
    if (s.paused || !(dt > 0.0f)) return;
    std::vector<int> done;
    for (auto& [id, e] : s.entries) {
        if (e.phase == Phase::FadingIn) {
            e.level += dt / e.fadeIn;
            if (e.level >= 1.0 - kFadeEpsilon) {
                e.level = 1.0;
                e.phase = Phase::Playing;
            }
            ApplyVolume(e);
        } else if (e.phase == Phase::FadingOut) {
            e.level -= dt / e.fadeOut;
            if (e.level <= kFadeEpsilon) {
                Halt(e);
                done.push_back(id);
            } else {
                ApplyVolume(e);
            }
        }
    }
    for (int id : done) ReleaseIfDone(id);
}

void AudioManager::OnSceneUnloaded() {
    State& s = S();
    std::vector<int> ids;
    for (auto& [id, e] : s.entries)
        if (!(e.music && e.persist)) ids.push_back(id);
    for (int id : ids) {
        Entry& e = *Find(id);
        e.releaseWhenStopped = true;
        StopEntry(e);
        ReleaseIfDone(id);
    }
}

int AudioManager::EntryCount() { return static_cast<int>(S().entries.size()); }

int AudioManager::ChannelCount() { return static_cast<int>(S().channelOwner.size()); }

bool AudioManager::Exists(int id) { return Find(id) != nullptr; }

void AudioManager::Play(int id) {
    if (S().initialized) CollectFinished();
    Entry* e = Find(id);
    if (!e) return;
    switch (e->phase) {
        case Phase::Playing:
        case Phase::FadingIn:
            return;
        case Phase::FadingOut:
            // Turn the fade back up from where it is; the sound never broke off.
            e->phase = e->fadeIn > 0.0f ? Phase::FadingIn : Phase::Playing;
            if (e->phase == Phase::Playing) {
                e->level = 1.0;
                ApplyVolume(*e);
            }
            return;
        case Phase::Stopped:
            Start(*e);
            return;
    }
}

void AudioManager::Stop(int id) {
    Entry* e = Find(id);
    if (!e) return;
    StopEntry(*e);
    ReleaseIfDone(id);
}

bool AudioManager::IsPlaying(int id) {
    const Entry* e = Find(id);
    return e && e->phase != Phase::Stopped;
}

float AudioManager::CurrentVolume(int id) {
    const Entry* e = Find(id);
    if (!e || e->phase == Phase::Stopped || Muted(*e)) return 0.0f;
    return static_cast<float>(e->level) * e->volume;
}

int AudioManager::Channel(int id) {
    const Entry* e = Find(id);
    return e ? e->channel : -1;
}

}  // namespace eng
