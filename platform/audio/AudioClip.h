#pragma once
// A sound file from the sounds folder, loaded by name and shared: every
// request for the same name gets the same clip, so designer data that names
// a clip many times decodes it once.
//
// A missing or unreadable file is not an error that stops the game: the clip
// logs one warning naming the file and plays as silence.
//
// Loading a clip while a device is open starts decoding it on a thread of its
// own (a scene's sounds decode side by side instead of holding up its first
// frame); the first use waits for that decode.
#include <future>
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace eng {

class AudioClip {
public:
    // The clip `name`: the file `<name>.wav`, else `<name>.ogg`, in
    // Directory(); a name that already ends in .wav or .ogg is used as is.
    // Never null. Main thread only.
    static std::shared_ptr<AudioClip> Load(std::string_view name);

    // The folder Load reads from; by default the sounds folder of the content
    // root (ContentRoot). Clips loaded before a change keep their file.
    static void SetDirectory(std::string path);
    static std::string Directory();

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // The file found; empty when there was none.
    const std::string& path() const { return path_; }
    bool IsMissing() const { return path_.empty(); }

    // The samples converted to the open device's format (waiting for the
    // decode Load started, or decoding now). Null while no device is open,
    // and for a missing or undecodable file.
    Mix_Chunk* Chunk();
    // Seconds of sound; 0 until decoded.
    float length();

private:
    friend class AudioManager;
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    AudioClip(std::string name, std::string path);
    // Starts decoding when a device is open and nothing is decoded yet; a
    // file that is plainly no sound fails here, with its warning.
    void StartDecode();
    // Takes the result of the decode in flight.
    void Collect();
    // Frees every decoded clip; the device is about to close. Clips decode
    // again if a device opens later.
    static void ReleaseAll();

    std::string name_;
    std::string path_;
    Mix_Chunk* chunk_ = nullptr;
    std::future<Decoded> pending_;
    bool decodeFailed_ = false;
};

}  // namespace eng
