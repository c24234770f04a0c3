/*
 * Keeps three things in step for music, sounds and haptics: the live mute state in the audio
 * manager and the haptics, the saved flags, and the labels on the panel. The saved flags are read
 * only in ApplySaved, which runs at creation. From then on each toggle flips the live state, saves
 * the result and has Refresh redraw the labels from the live state.
 */
#include "presentation/SettingsPanel.h"

#include "core/SavedKeys.h"
#include "platform/audio/AudioManager.h"
#include "platform/object/Object.h"
#include "platform/services/Haptics.h"
#include "platform/storage/SettingsStore.h"

namespace game {

using eng::AudioManager;
using eng::Haptics;
using eng::SettingsStore;
namespace Keys = SavedKeys::Settings;

void SettingsPanel::ApplySaved() {
    AudioManager::SetMusicMuted(SettingsStore::Getbool(Keys::MusicOff));
    AudioManager::SetSoundsMuted(SettingsStore::Getbool(Keys::SoundsOff));
    Haptics::SetMuted(SettingsStore::Getbool(Keys::HapticsOff));
}

void SettingsPanel::OnCreate() { ApplySaved(); }

void SettingsPanel::OnFirstFrame() { Refresh(); }

void SettingsPanel::open() {
    // Done before the panel is activated, so it appears with current labels.
    Refresh();
    if (eng::GameObject* p = panel.get()) p->SetActive(true);
}

void SettingsPanel::close() {
    if (eng::GameObject* p = panel.get()) p->SetActive(false);
}

void SettingsPanel::toggleMusic() {
    // The live state is flipped, not the saved one: while music is on, `off` becomes true, which
    // mutes it, saves true and shows `offText`.
    const bool off = !AudioManager::IsMusicMuted();
    AudioManager::SetMusicMuted(off);
    SettingsStore::SetBool(Keys::MusicOff, off);
    Refresh();
}

void SettingsPanel::toggleSounds() {
    const bool off = !AudioManager::AreSoundsMuted();
    AudioManager::SetSoundsMuted(off);
    SettingsStore::SetBool(Keys::SoundsOff, off);
    Refresh();
}

void SettingsPanel::toggleHaptics() {
    const bool off = !Haptics::IsMuted();
    Haptics::SetMuted(off);
    SettingsStore::SetBool(Keys::HapticsOff, off);
    Refresh();
}

void SettingsPanel::Refresh() {
    // Labels are optional, so an unset one is skipped.
    auto show = [this](eng::Text* label, bool on) {
        if (!label) return;
        label->text = on ? onText : offText;
        label->color = on ? onColor : offColor;
    };
    show(musicState.get(), !AudioManager::IsMusicMuted());
    show(soundsState.get(), !AudioManager::AreSoundsMuted());
    show(hapticsState.get(), !Haptics::IsMuted());
}

}  // namespace game
