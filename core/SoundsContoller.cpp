#include "core/SoundsContoller.h"

#include "platform/audio/AudioManager.h"

namespace game {

using namespace eng;

namespace {
// A row without a clip name gets a silent entry rather than a warning about
// a file called "".
std::shared_ptr<AudioClip> LoadClip(const std::string& name) {
    return name.empty() ? nullptr : AudioClip::Load(name);
}
}  // namespace

void SoundsContoller::OnCreate() { Instance = this; }

void SoundsContoller::OnFirstFrame() {
    for (SoundData& s : sounds) {
        s.loadedClip = LoadClip(s.clip);
        int id = AudioManager::PrepareSound(s.loadedClip, s.volume, s.loop, nullptr);
        s.audio = AudioManager::GetAudio(id);
    }
    for (MusicData& m : musics) {
        int id = AudioManager::PrepareMusic(LoadClip(m.clip), m.volume, m.loop, m.presist, m.fadeIn, m.fadeOut);
        m.audio = AudioManager::GetAudio(id);
    }
}

void SoundsContoller::PlaySound(Sounds name) {
    for (const SoundData& s : sounds)
        if (s.name == name) s.audio.Play();
}

void SoundsContoller::StopSound(Sounds name) {
    for (const SoundData& s : sounds)
        if (s.name == name) s.audio.Stop();
}

void SoundsContoller::PlayMusic(Musics name) {
    for (const MusicData& m : musics)
        if (m.name == name) m.audio.Play();
}

void SoundsContoller::StopMusic(Musics name) {
    for (const MusicData& m : musics)
        if (m.name == name) m.audio.Stop();
}

void SoundsContoller::PlayeNewSound(Sounds name, GameObject* trans) {
    for (SoundData& s : sounds) {
        if (s.name != name) continue;
        // Rows are prepared before the first frame; a request before that
        // still gets its clip.
        if (!s.loadedClip && !s.clip.empty()) s.loadedClip = LoadClip(s.clip);
        AudioManager::PlayNewSound(s.loadedClip, s.volume, s.loop, trans);
    }
}

}  // namespace game
