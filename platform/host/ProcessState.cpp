/*
 * Puts the process-wide services back to their first state for a new game and lets go of audio and
 * the store at its end. It holds no state itself: each call goes to a service's static interface.
 */
#include "platform/host/ProcessState.h"

#include "platform/audio/AudioManager.h"
#include "platform/host/Application.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/services/Advertisement.h"
#include "platform/services/Haptics.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsStore.h"

namespace eng {

void ProcessState::StartGame(const FreshGame& fresh) {
    // A default FreshGame carries an empty string, so it gets the in-memory store; only an unset
    // optional skips this block.
    if (fresh.store) {
        if (fresh.store->empty())
            SettingsStore::UseInMemory();
        else
            (void)SettingsStore::Open(*fresh.store);  // it logs what it found
    }
    Application::SetHeadless(fresh.headless);
    Application::SetPaused(false);
    Application::ClearQuitRequest();
    Services::RestartLocal();
    Advertisement::offline().Reset();
    Haptics::SetMuted(false);
    // A device left open by the last game would keep its sounds.
    AudioManager::Shutdown();
    AudioManager::Init(fresh.headless);
    Input::Reset();
    // Tests for presence, not value, so a seed of 0 still reseeds.
    if (fresh.seed) Random::InitState(*fresh.seed);
}

SettingsCommitStatus ProcessState::EndGame() {
    AudioManager::Shutdown();
    return SettingsStore::Close();
}

}  // namespace eng
