#pragma once
// The game's reference to one audio manager entry. It holds only the entry's
// id, so it never dangles: once the manager releases the entry (a one-shot
// that finished, an entry of an unloaded scene, Shutdown) the handle reads as
// empty and every call on it does nothing. Main thread only.
namespace eng {

class AudioHandle {
public:
    AudioHandle() = default;

    int id() const { return id_; }
    // True while the entry exists.
    explicit operator bool() const;

    // Starts the entry at its volume; music fades in over its fade-in time.
    // A request for an entry that is already playing continues it unchanged,
    // and one for music that is fading out turns the fade back up from where
    // it is, so a loop asked for every frame is one unbroken sound.
    void Play() const;
    // Stops a sound at once; music fades out over its fade-out time, then
    // stops. A stop for an entry that is stopped or already fading out does
    // nothing.
    void Stop() const;

    // Audible or fading; false for entries that could not start (missing clip).
    bool isPlaying() const;
    // The volume the fade has reached: 0..1 of the entry's volume, times it;
    // 0 while its group is muted.
    float currentVolume() const;
    // The mixer channel while playing, else -1.
    int channel() const;

    friend bool operator==(const AudioHandle&, const AudioHandle&) = default;

private:
    friend class AudioManager;
    explicit AudioHandle(int id) : id_(id) {}
    int id_ = 0;
};

}  // namespace eng
