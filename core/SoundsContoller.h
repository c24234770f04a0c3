#pragma once
// The game's one way to sound. Designers list every effect and music in two
// tables keyed by Sounds / Musics; before the first frame every row gets a
// prepared audio entry, and requests then play or stop those entries.
// Several rows may share a key: a request acts on all of them, in table
// order; a key without a row is ignored.
//
// Its before-first-frame step runs before the game controller's (the
// execution-order table), which asks for the background music in its own.
#include <vector>

#include "core/MusicData.h"
#include "core/Musics.h"
#include "core/SoundData.h"
#include "core/Sounds.h"
#include "platform/runtime/Component.h"

namespace game {

class SoundsContoller : public eng::Component {
    ENG_COMPONENT(SoundsContoller)
public:
    static inline eng::Ref<SoundsContoller> Instance;

    std::vector<SoundData> sounds;
    std::vector<MusicData> musics;

    static void DeclareFields(eng::Fields<SoundsContoller>& f) {
        f.Field("sounds", &SoundsContoller::sounds).Field("musics", &SoundsContoller::musics);
    }

    // The prepared entry of every matching row. PlaySound twice addresses the
    // same entry (it goes on playing).
    void PlaySound(Sounds name);
    void StopSound(Sounds name);
    // Music fades in and out over the row's fade times.
    void PlayMusic(Musics name);
    void StopMusic(Musics name);
    // A fresh entry per matching row and per call, so quick repeats overlap.
    // `trans` may be null (every caller in the game passes none).
    void PlayeNewSound(Sounds name, eng::GameObject* trans = nullptr);

protected:
    void OnCreate() override;
    // Prepares the entries: every sound row in order, then every music row.
    void OnFirstFrame() override;
};

}  // namespace game
