#include "platform/audio/AudioClip.h"

#include <SDL2/SDL_mixer.h>

#include <filesystem>
#include <map>

#include "platform/log/Log.h"

namespace eng {

namespace {

struct ClipCache {
    std::string directory = FISHING_CONTENT_DIR "/sounds";
    // Keyed by directory and name, so a test that points the folder elsewhere
    // never gets a clip from the old one.
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
};

ClipCache& Cache() {
    static ClipCache cache;
    return cache;
}

bool HasSoundExtension(std::string_view name) {
    return name.ends_with(".wav") || name.ends_with(".ogg");
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
    ClipCache& cache = Cache();
    const std::string base = cache.directory + "/" + std::string(name);
    if (auto it = cache.clips.find(base); it != cache.clips.end()) return it->second;

    std::string path;
    std::error_code ec;
    if (HasSoundExtension(name)) {
        if (std::filesystem::is_regular_file(base, ec)) path = base;
    } else {
        for (const char* ext : {".wav", ".ogg"}) {
            if (std::filesystem::is_regular_file(base + ext, ec)) {
                path = base + ext;
                break;
            }
        }
    }
    if (path.empty()) {
        const std::string shown = HasSoundExtension(name) ? base : base + ".wav";
        Log::Warning("Audio clip '" + std::string(name) + "' not found: " + shown +
                     (HasSoundExtension(name) ? "" : " (nor .ogg)") + "; it plays as silence");
    }
    std::shared_ptr<AudioClip> clip(new AudioClip(std::string(name), path));
    cache.clips.emplace(base, clip);
    clip->Chunk();  // decode now when a device is open, so the first play has no hitch
    return clip;
}

void AudioClip::SetDirectory(std::string path) { Cache().directory = std::move(path); }

const std::string& AudioClip::Directory() { return Cache().directory; }

AudioClip::AudioClip(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

Mix_Chunk* AudioClip::Chunk() {
    if (chunk_ || path_.empty() || decodeFailed_) return chunk_;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr;
    chunk_ = Mix_LoadWAV(path_.c_str());
    if (!chunk_) {
        decodeFailed_ = true;
        Log::Warning("Audio clip '" + name_ + "' could not be read from " + path_ + ": " + Mix_GetError() +
                     "; it plays as silence");
    }
    return chunk_;
}

float AudioClip::length() {
    Mix_Chunk* chunk = Chunk();
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!chunk || Mix_QuerySpec(&frequency, &format, &channels) == 0) return 0.0f;
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (bytesPerFrame <= 0 || frequency <= 0) return 0.0f;
    return static_cast<float>(chunk->alen / static_cast<Uint32>(bytesPerFrame)) / static_cast<float>(frequency);
}

void AudioClip::ReleaseAll() {
    for (auto& [key, clip] : Cache().clips) {
        if (clip->chunk_) {
            Mix_FreeChunk(clip->chunk_);
            clip->chunk_ = nullptr;
        }
        clip->decodeFailed_ = false;
    }
}

}  // namespace eng
