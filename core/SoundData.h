#pragma once
// One sound-effect row of the sound controller. `audio` is the row's
// prepared entry, made before the first frame; it is run-time state, not
// designer data.
#include <memory>
#include <string>

#include "core/Sounds.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHandle.h"

namespace game {

struct SoundData {
    Sounds name = Sounds::islandUnlocked;
    std::string clip;  // clip name in the sounds folder
    bool loop = false;
    float volume = 1;
    eng::AudioHandle audio;
    // The clip, loaded with the entry; kept for the one-shot copies.
    std::shared_ptr<eng::AudioClip> loadedClip;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &SoundData::name)
            .Field("clip", &SoundData::clip)
            .Field("loop", &SoundData::loop)
            .Field("volume", &SoundData::volume);
    }
};

}  // namespace game
