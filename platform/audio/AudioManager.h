#pragma once
// The process-wide audio service: prepared entries that the game plays and
// stops by handle, one-shot sounds that overlap, and several music loops at
// once, each on its own mixer channel. Main thread only.
//
// Fades run on game time: Update(dt), called once per frame, moves every fade
// by dt and writes the channel volume, so runs with a fixed frame time sound
// the same every time and a paused game holds its fades.
//
// Without a sound device (headless runs, machines without audio) everything
// works on the dummy driver: entries keep their state and fades, nothing is
// heard.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHandle.h"

namespace eng {

class GameObject;

class AudioManager {
public:
    // Opens the device. Headless asks for the dummy driver (unless the
    // environment names another one, such as the disk writer); a device that
    // does not open falls back to the dummy driver with a warning. Calling it
    // again while open does nothing.
    static void Init(bool headless);
    // Stops and releases every entry, frees decoded clips and closes the
    // device. The close itself (tens of milliseconds in SDL, whatever the
    // driver) runs on a thread of its own, so quitting does not wait for it;
    // the next Init waits for it.
    static void Shutdown();
    static bool IsInitialized();
    // The SDL driver in use ("dummy", "pulseaudio", ...); empty when closed.
    static const char* DriverName();

    // A new sound entry, ready but not playing; returns its id. A null or
    // missing clip gives an entry that stays silent. The source object is
    // accepted for callers that attach a sound to the world; entries play
    // without position.
    static int PrepareSound(const std::shared_ptr<AudioClip>& clip, float volume, bool loop,
                            GameObject* source = nullptr);
    // A new music entry, ready but not playing. Persistent music survives
    // OnSceneUnloaded.
    static int PrepareMusic(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds);
    // The entry's handle; an empty handle for ids that are unknown or released.
    static AudioHandle GetAudio(int id);
    // Starts a new sound entry at once, overlapping any earlier ones; it is
    // released when it finishes (a looping one when stopped). Returns its id.
    static int PlayNewSound(const std::shared_ptr<AudioClip>& clip, float volume, bool loop,
                            GameObject* source = nullptr);

    // The app went to the background and came back: every channel pauses,
    // and fades hold until ResumeAll.
    static void PauseAll();
    static void ResumeAll();
    static bool IsPaused();

    // The player's switches for music entries and for sound entries (every
    // entry that is not music), applied at once. Muting a group silences its
    // entries and frees their channels; a loop asked for while muted counts
    // as playing (its fades go on, currentVolume reads 0) and is heard from
    // its start once the group is unmuted. A sound that does not loop and is
    // asked for while muted does not play at all, and one that was playing
    // stops for good. Shutdown turns both switches off.
    static void SetMusicMuted(bool muted);
    static void SetSoundsMuted(bool muted);
    static bool IsMusicMuted();
    static bool AreSoundsMuted();

    // Once per frame: releases one-shots that finished, then advances fades by
    // dt seconds of game time.
    static void Update(float dt);
    // Stops every entry except persistent music and releases it (music after
    // its fade-out): the scene that prepared them is gone.
    static void OnSceneUnloaded();

    // Entries alive, and mixer channels allocated.
    static int EntryCount();
    static int ChannelCount();

private:
    friend class AudioHandle;
    static bool Exists(int id);
    static void Play(int id);
    static void Stop(int id);
    static bool IsPlaying(int id);
    static float CurrentVolume(int id);
    static int Channel(int id);
};

}  // namespace eng
