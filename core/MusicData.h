#pragma once
// One music row of the sound controller. `audio` is the row's prepared
// entry, made before the first frame; it is run-time state, not designer
// data.
#include <string>

#include "core/Musics.h"
#include "platform/audio/AudioHandle.h"

namespace game {

struct MusicData {
    Musics name = Musics::background;
    std::string clip;  // clip name in the sounds folder
    bool loop = false;
    bool presist = false;  // keeps playing across scene changes
    float volume = 1;
    eng::AudioHandle audio;
    float fadeIn = 0;   // seconds
    float fadeOut = 0;  // seconds

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &MusicData::name)
            .Field("clip", &MusicData::clip)
            .Field("loop", &MusicData::loop)
            .Field("presist", &MusicData::presist)
            .Field("volume", &MusicData::volume)
            .Field("fadeIn", &MusicData::fadeIn)
            .Field("fadeOut", &MusicData::fadeOut);
    }
};

}  // namespace game
