#include "platform/audio/AudioClip.h"

#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/audio/AudioManager.h"
#include "platform/content/ContentRoot.h"
#include "platform/log/Log.h"
#include "platform/threads/Threads.h"

namespace eng {

namespace {

struct ClipCache {
    std::string directory;  // empty: the content root's sounds/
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

// Whether the file starts like one of the formats the mixer decodes into a
// chunk (WAV, AIFF, VOC, Ogg, FLAC, MP3), so that a file that is plainly none
// is reported when it is loaded rather than at its first play.
bool StartsLikeSound(const std::string& path) {
    char head[8] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    if (in.gcount() < 4) return false;
    for (const char* magic : {"RIFF", "RIFX", "FORM", "OggS", "fLaC", "Crea", "ID3"})
        if (std::memcmp(head, magic, std::strlen(magic)) == 0) return true;
    // An MP3 frame without a tag starts with 11 set sync bits.
    return static_cast<unsigned char>(head[0]) == 0xFF && (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
    ClipCache& cache = Cache();
    const std::string base = Directory() + "/" + std::string(name);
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
    clip->StartDecode();  // so the first play has no hitch
    return clip;
}

void AudioClip::SetDirectory(std::string path) { Cache().directory = std::move(path); }

std::string AudioClip::Directory() {
    const std::string& set = Cache().directory;
    return set.empty() ? ContentRoot::Path("sounds") : set;
}

AudioClip::AudioClip(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

AudioClip::~AudioClip() {
    if (pending_.valid()) {
        Decoded d = pending_.get();
        if (d.chunk) Mix_FreeChunk(d.chunk);
    }
    if (chunk_) Mix_FreeChunk(chunk_);
}

void AudioClip::StartDecode() {
    if (chunk_ || pending_.valid() || path_.empty() || decodeFailed_ || !AudioManager::IsInitialized()) return;
    if (!StartsLikeSound(path_)) {
        decodeFailed_ = true;
        Log::Warning("Audio clip '" + name_ + "' could not be read from " + path_ +
                     ": not a sound file; it plays as silence");
        return;
    }
    // The mixer only reads its open spec here; the device stays open until
    // ReleaseAll has collected every decode.
    // Without threads the decode waits for the clip's first use.
    pending_ = std::async(Threads::Available() ? std::launch::async : std::launch::deferred, [path = path_] {
        Decoded d;
        d.chunk = Mix_LoadWAV(path.c_str());
        if (!d.chunk) d.error = Mix_GetError();  // SDL keeps errors per thread
        return d;
    });
}

void AudioClip::Collect() {
    Decoded d = pending_.get();
    chunk_ = d.chunk;
    if (!chunk_) {
        decodeFailed_ = true;
        Log::Warning("Audio clip '" + name_ + "' could not be read from " + path_ + ": " + d.error +
                     "; it plays as silence");
    }
}

Mix_Chunk* AudioClip::Chunk() {
    if (pending_.valid()) Collect();
    if (chunk_ || path_.empty() || decodeFailed_ || !AudioManager::IsInitialized()) return chunk_;
    StartDecode();
    if (pending_.valid()) Collect();
    return chunk_;
}

float AudioClip::length() {
    Mix_Chunk* chunk = Chunk();
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!chunk || !AudioManager::IsInitialized() || Mix_QuerySpec(&frequency, &format, &channels) == 0) return 0.0f;
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (bytesPerFrame <= 0 || frequency <= 0) return 0.0f;
    return static_cast<float>(chunk->alen / static_cast<Uint32>(bytesPerFrame)) / static_cast<float>(frequency);
}

void AudioClip::ReleaseAll() {
    for (auto& [key, clip] : Cache().clips) {
        if (clip->pending_.valid()) {
            Decoded d = clip->pending_.get();
            if (d.chunk) Mix_FreeChunk(d.chunk);
        }
        if (clip->chunk_) {
            Mix_FreeChunk(clip->chunk_);
            clip->chunk_ = nullptr;
        }
        clip->decodeFailed_ = false;
    }
}

}  // namespace eng
