#pragma once
// The player's settings: music, sound effects and haptics, each switched on
// and off by a toggle in a panel that a HUD button opens. The same component
// serves the start scene and "Main".
//
// A switch is applied at once (music off silences the music in the same
// click) and saved at once under its own key (SavedKeys::Settings). At
// creation the component applies what the save holds, so the choice holds
// from the first frame of every run and every scene that has the panel.
//
// Scene-file methods: open and close show and hide `panel`; toggleMusic,
// toggleSounds and toggleHaptics flip one switch, save it and relabel its
// state text (`onText` / `offText`, tinted `onColor` / `offColor`).
#include <string>

#include "platform/math/Rgba.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Text.h"

namespace game {

class SettingsPanel : public eng::Component {
    ENG_COMPONENT(SettingsPanel)
public:
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::Text> musicState;
    eng::Ref<eng::Text> soundsState;
    eng::Ref<eng::Text> hapticsState;
    std::string onText = "ON";
    std::string offText = "OFF";
    eng::Rgba onColor{0.91f, 0.77f, 0.42f, 1};
    eng::Rgba offColor{0.55f, 0.6f, 0.65f, 1};

    static void DeclareFields(eng::Fields<SettingsPanel>& f) {
        f.Field("panel", &SettingsPanel::panel).Required()
            .Field("musicState", &SettingsPanel::musicState)
            .Field("soundsState", &SettingsPanel::soundsState)
            .Field("hapticsState", &SettingsPanel::hapticsState)
            .Field("onText", &SettingsPanel::onText)
            .Field("offText", &SettingsPanel::offText)
            .Field("onColor", &SettingsPanel::onColor)
            .Field("offColor", &SettingsPanel::offColor)
            .Method("open", &SettingsPanel::open)
            .Method("close", &SettingsPanel::close)
            .Method("toggleMusic", &SettingsPanel::toggleMusic)
            .Method("toggleSounds", &SettingsPanel::toggleSounds)
            .Method("toggleHaptics", &SettingsPanel::toggleHaptics);
    }

    // Reads the three switches from the store and applies them to the audio
    // manager and the haptics.
    static void ApplySaved();

    void open();
    void close();
    void toggleMusic();
    void toggleSounds();
    void toggleHaptics();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void Refresh();
};

}  // namespace game
